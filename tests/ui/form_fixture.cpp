/*
 * Puts the input and form modules back to their start around each test and, on request, records
 * what the screen showed each time a key was read. The recording replaces the close function of
 * the message sink, which runs at every key read, so snapshot n shows the screen before key n
 * takes effect. The snapshots outlive the form's window and last until the next reset.
 */
#include "tests/ui/form_fixture.h"

#include <sstream>

#include "core/messages.h"
#include "platform/video.h"
#include "ui/forms.h"
#include "ui/ui_services.h"
#include "ui/key_context.h"
#include "ui/key_reader.h"
#include "ui/key_screen.h"
#include "ui/key_sound.h"
#include "ui/line_edit.h"
#include "ui/list_view.h"
#include "ui/pointer_mouse.h"

namespace {

struct seen_screen {
  std::vector<std::string> text;
  std::vector<uint16_t> cells;
};
std::vector<seen_screen> seen;

void keep_screen() {
  seen_screen s;
  std::istringstream in(video_screen_text_utf8());
  for (std::string line; std::getline(in, line);) s.text.push_back(line);
  const video_text_cell* p = video_text_page();
  // The character goes in the low byte and the colour in the high byte, so tests get the colour
  // with a shift by 8.
  for (int i = 0; i < video_text_rows() * video_text_columns(); ++i)
    s.cells.push_back(static_cast<uint16_t>(p[i].ch | p[i].attr << 8));
  seen.push_back(std::move(s));
  // The normal close runs last, after the screen with its message has been copied.
  ui_message_sink().close();
}

void reset_form_modules() {
  seen.clear();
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

void FormTest::watch_screen() {
  message_sink sink = ui_message_sink();
  sink.close = keep_screen;
  message_sink_set_hook(&sink);
}

std::vector<std::string> FormTest::seen_text(size_t index) {
  return index < seen.size() ? seen[index].text : std::vector<std::string>{};
}
std::vector<uint16_t> FormTest::seen_cells(size_t index) {
  return index < seen.size() ? seen[index].cells : std::vector<uint16_t>{};
}
size_t FormTest::seen_count() { return seen.size(); }
