// key_loop_probe [R!name | P!name | S!name]... [motarnex]: sets up the key
// reader as a program does, then prints every key it reads as a number on a
// line until a key "q" ends it with exit status 0. Headless, input that runs
// out ends it through the reader (status 3).
#include <cstdio>
#include <cstring>

#include "gfx/graphics_device.h"
#include "platform/video.h"
#include "ui/key_break.h"
#include "ui/key_reader.h"
#include "ui/keyfile_record.h"
#include "ui/pointer_mouse.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "motarnex") == 0) key_program_set(KEY_PROGRAM_MOTARNEX);
  pointer_init();
  break_install();
  display_keystroke_set_hook(record_open, key_program() == KEY_PROGRAM_MOTARNEX);
  display_parse_options(argc, argv);
  video_set_text(25);
  for (;;) {
    const int code = key_read();
    std::printf("%d\n", code);
    std::fflush(stdout);
    // The text page shows the last key, so that snapshots have something to show.
    video_text_page()[0].ch = static_cast<uint8_t>(code & 0xFF);
    if (code == 'q') return 0;
  }
}
