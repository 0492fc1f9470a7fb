// Choosing the presenter. For now only the headless presenter exists.
#include "platform/presenter.h"

namespace {
struct presenter_state {
  int kind = PRESENTER_HEADLESS;
};
presenter_state state;
}  // namespace

int presenter_start(const char*) { return state.kind; }
void presenter_stop() {}
int presenter_kind() { return state.kind; }
void presenter_set_title(const char*) {}
void presenter_suspend() {}
void presenter_resume() {}
void presenter_changed() {}
void presenter_pump() {}
