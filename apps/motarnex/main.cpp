// motarnex: the photoplot and drill data viewer.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/block_store.h"
#include "core/core_library.h"
#include "data/data_library.h"
#include "readers/readers_library.h"
#include "frame/program_start.h"
#include "frame/viewer_services.h"
#include "gfx/graphics_device.h"
#include "platform/presenter.h"
#include "ui/pointer_mouse.h"

namespace {

void on_fpe(int signal_number) { fp_error(signal_number); }

// At every end of the process (the exit sequence, the end of playback
// headless, a fatal stop) the lists, the rack and the layers' blocks are
// given back.
void release_data() {
  readers_reset();
  data_reset();
  core_reset();
}

// The display and keystroke options ("/VGA!", "-P!NAME" ...) all hold a "!".
// Only those go to the option scanner, so that a Linux path such as
// "/home/board/TOP.GBR" stays a data file and is not turned into a "-"
// configuration argument; the scanner blanks the options it takes.
void parse_options(int argc, char** argv) {
  std::vector<char*> options = {argv[0]};
  for (int i = 1; i < argc; ++i)
    if ((argv[i][0] == '/' || argv[i][0] == '-') && std::strchr(argv[i], '!')) options.push_back(argv[i]);
  display_parse_options(static_cast<int>(options.size()), options.data());
}

}  // namespace

int main(int argc, char** argv) {
  install_viewer_services();
  // A window when there is a display (headless otherwise, or with
  // TARN_HEADLESS set).
  presenter_start("MO-TARNEX - Tarnscope  Version 5.0");
  pointer_init();
  parse_options(argc, argv);
  block_store_init();
  std::atexit(release_data);
  std::signal(SIGFPE, on_fpe);
  start_up(argc, argv);
  main_menu();
}
