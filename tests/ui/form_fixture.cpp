#include "tests/ui/form_fixture.h"

#include "ui/forms.h"
#include "ui/key_context.h"
#include "ui/key_reader.h"
#include "ui/key_screen.h"
#include "ui/key_sound.h"
#include "ui/line_edit.h"
#include "ui/list_view.h"
#include "ui/pointer_mouse.h"

namespace {

void reset_form_modules() {
  input_context_reset();
  key_reader_reset();
  key_screen_reset();
  key_sound_reset();
  pointer_reset();
  line_edit_reset();
  list_view_reset();
  forms_reset();
}

}  // namespace

void FormTest::SetUp() {
  UiTest::SetUp();
  reset_form_modules();
}

void FormTest::TearDown() {
  reset_form_modules();
  UiTest::TearDown();
}

void FormTest::push(const std::vector<int>& keys) {
  ASSERT_LE(keys.size() + static_cast<size_t>(key_queue_count()), 25u) << "the push-back queue holds 25 keys";
  for (int k : keys) key_push(k);
}

int FormTest::pushed_left() const { return key_queue_count(); }
