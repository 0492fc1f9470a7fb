// Recording and playback of keystroke files.
#include "ui/keyfile_record.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/messages.h"
#include "gfx/graphics_device.h"
#include "platform/byte_image.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/presenter.h"
#include "platform/video.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/key_screen.h"
#include "ui/pointer_mouse.h"

namespace {

// With the most caption_lines allows, 16 lines of 70 characters, the window ends at row 6 + 16 + 1
// = 23 and column 8 + 70 + 1 = 79. The column limit follows CAPTION_COLUMN by itself; the 16 lines
// do not follow CAPTION_ROW.
constexpr int CAPTION_ROW = 6;
constexpr int CAPTION_COLUMN = 8;
constexpr size_t CAPTION_LIMIT = 4000;  // a caption longer than a screen is cut here

// The two files are independent and may be open together. Each is closed before its pointer is
// replaced or cleared, and a null pointer is what "not recording" or "not playing" means.
struct keyfile_state {
  FILE* record = nullptr;
  FILE* play = nullptr;
  int pace = KEYFILE_PLAY;
  bool started = false;           // the first key of the file was played
  bool captions_pass = false;     // motarnex: Esc at a caption, later ones do not wait
  bool exit_registered = false;
};

keyfile_state state;

// Only a dot after the last separator counts as an extension: "a.b\demo" becomes "a.b\demo.KEY",
// while "demo." already has its dot and stays as it is.
std::string file_name_of(const char* name) {
  std::string n = name && *name ? name : "record.key";
  const size_t part = n.find_last_of("\\/:");
  const size_t dot = n.find('.', part == std::string::npos ? 0 : part + 1);
  if (dot == std::string::npos) n += ".KEY";
  return n;
}

// Needs an open playback file. False means fewer than two bytes were left, and *value is then
// unchanged; callers take that as the end of playback.
bool read_word(int* value) {
  uint8_t bytes[2];
  if (std::fread(bytes, 1, 2, state.play) != 2) return false;
  *value = get_i16(bytes);
  return true;
}

void end_playback() {
  if (state.play) std::fclose(state.play);
  state.play = nullptr;
}

bool motarnex() { return key_program() == KEY_PROGRAM_MOTARNEX; }

// A pause of the file or of the pacing: in shapewright a key ends it early;
// motarnex's "P!" waits it out; "S!" has none.
void pause_ticks(int ticks) {
  // The fast pace drops the pauses written in the file as well as those between keys.
  if (state.pace == KEYFILE_PLAY_FAST) return;
  if (motarnex())
    clock_wait_ticks(ticks);
  else
    clock_wait_ticks_or_key(ticks);
}

// Codes 127 to 159 lie outside both ranges, so a mouse motion (134) gets the short 3 tick pause in
// motarnex and 4 ticks in the other programs.
bool printable(int code) { return (code >= 32 && code <= 126) || (code >= 160 && code <= 255); }

void pace_after(int code) {
  if (code == KEY_ENTER || code == KEY_ESC)
    pause_ticks(9);
  else if (motarnex() && !printable(code))
    pause_ticks(3);
  else
    pause_ticks(4);
}

// The caption's lines, each padded to the width of the window's title.
std::vector<std::string> caption_lines(const std::string& text) {
  const size_t width = std::strlen(TXT_PAUSE) + (motarnex() ? 4 : 2);
  // 80 columns less the left offset of 8 and the two borders leaves 70 characters for a line.
  const size_t most = static_cast<size_t>(80 - CAPTION_COLUMN - 2);
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (line.size() < width) line.resize(width, ' ');
    if (line.size() > most) line.resize(most);
    lines.push_back(line);
    // The test comes after the push, so even an empty caption gives one line and show_caption can
    // use lines[0]. Text after the 16th line is dropped.
    if (end == std::string::npos || lines.size() >= 16) break;
    start = end + 1;
  }
  return lines;
}

void show_caption(const std::string& text) {
  const std::vector<std::string> lines = caption_lines(text);
  const int rows = static_cast<int>(lines.size());
  const int columns = static_cast<int>(lines[0].size());
  const int window = key_screen_window_open(CAPTION_ROW, CAPTION_COLUMN, CAPTION_ROW + rows + 1,
                                            CAPTION_COLUMN + columns + 1, 3);
  if (window < 0) {
    // Without a window the caption still goes out as a message, and the wait below applies to it
    // too.
    message_note("%s", text.c_str());
  } else {
    key_screen_window_title(window, TXT_PAUSE);
    for (int i = 0; i < rows; ++i) key_screen_window_text(window, i, 0, 3, lines[i].c_str());
  }
  // Headless nobody can press the key the caption waits for.
  if (presenter_kind() != PRESENTER_HEADLESS && !state.captions_pass) {
    // Waits on the keyboard itself, since the keys of the file are not meant to answer a caption.
    const int code = key_keyboard_wait();
    if (motarnex() && code == KEY_ESC) state.captions_pass = true;
  }
  key_screen_window_close(window);
}

// 135: the NUL-terminated text; the end of the file ends it too.
void play_caption() {
  // Reading goes on to the NUL even when the text is full; stopping at the limit would leave
  // caption bytes to be taken as key codes.
  std::string text;
  for (int c = std::fgetc(state.play); c != EOF && c != 0; c = std::fgetc(state.play))
    if (text.size() < CAPTION_LIMIT) text += static_cast<char>(c);
  show_caption(text);
}

bool file_exists(const char* name) {
  FILE* f = std::fopen(name, "rb");
  if (f) std::fclose(f);
  return f != nullptr;
}

void write_word(int value) {
  uint8_t bytes[2];
  // Only 16 bits are kept, the same size read_word takes back.
  put_i16(bytes, static_cast<int16_t>(value));
  std::fwrite(bytes, 1, 2, state.record);
}

}  // namespace

void record_open(const char* file_name, int playing) {
  const std::string name = file_name_of(file_name);
  FILE* f = dos_fopen(name.c_str(), playing ? "rb" : "wb");
  if (!f) fatal("Cannot open keystroke record file \"%s\"", name.c_str());
  if (playing) {
    // The file played before is closed here, before its pointer is overwritten, and the flags
    // below start afresh for the new one.
    end_playback();
    state.play = f;
    // Any nonzero value other than KEYFILE_PLAY_FAST plays at the normal pace.
    state.pace = playing == KEYFILE_PLAY_FAST ? KEYFILE_PLAY_FAST : KEYFILE_PLAY;
    state.started = false;
    state.captions_pass = false;
  } else {
    if (state.record) std::fclose(state.record);
    state.record = f;
  }
  // One registration serves all files opened later, because keyfile_close looks at the state as it
  // is at exit.
  if (!state.exit_registered) {
    state.exit_registered = true;
    std::atexit(keyfile_close);
  }
}

int keyfile_recording() { return state.record ? 1 : 0; }
int keyfile_playing() { return state.play ? 1 : 0; }

// Loops over the commands until a word is a real key. Inside the switch, "continue" goes on to the
// next word, while "break" means a command lacked its operands and leads to the end of playback.
int keyfile_play_key() {
  if (!state.play) return 0;
  if (!state.started) {
    state.started = true;
    // Unlike the later pauses of motarnex, this wait before the first key can be cut short by a
    // key.
    if (motarnex() && state.pace == KEYFILE_PLAY) clock_wait_ticks_or_key(18);
  }
  for (;;) {
    int code = 0;
    if (!read_word(&code)) break;
    switch (code) {
      case KEY_NONE:
        continue;  // nothing the reader could have returned
      case KEY_CAPTION:
        play_caption();
        continue;
      case KEY_PAUSE: {
        int ticks = 0;
        if (!read_word(&ticks)) break;
        // Words are read as signed, so a long pause arrives negative: 40000 ticks come in as
        // -25536 and the cast makes them 40000 again.
        pause_ticks(static_cast<uint16_t>(ticks));
        continue;
      }
      case KEY_SNAPSHOT:
        keyfile_snapshot();
        continue;
      case KEY_MOTION: {
        int dx = 0, dy = 0;
        // Both counts are read before either global is set, so a cut-off motion leaves the pointer
        // values alone.
        if (!read_word(&dx) || !read_word(&dy)) break;
        pointer_dx = dx;
        pointer_dy = dy;
        pace_after(code);
        return code;
      }
      default:
        pace_after(code);
        return code;
    }
    break;  // the file ended inside a command
  }
  end_playback();
  return 0;
}

void keyfile_record_key(int code) {
  // The commands of hand-written files never come from a recording.
  if (!state.record || code == KEY_CAPTION || code == KEY_SNAPSHOT || code == KEY_PAUSE) return;
  write_word(code);
  if (code == KEY_MOTION) {
    write_word(pointer_dx);
    write_word(pointer_dy);
  }
  // Flushed once a key and its counts are complete, so the file holds the keys up to this one even
  // if the program ends abnormally.
  std::fflush(state.record);
}

void keyfile_break_end() {
  end_playback();
  if (screen_state.graphics_on) graphics_leave();
  const message_sink& sink = message_sink_current();
  if (sink.fatal_text) {
    sink.fatal_text("** BREAK **");
  } else {
    std::fputs("** BREAK **\n", stdout);
    std::fflush(stdout);
  }
  // The exit handler set by record_open still runs here and closes a recording that is open.
  std::exit(0);
}

int keyfile_snapshot() {
  char name[16];
  // The name is asked for before the picture is taken, as afterwards the next free name would be a
  // different one.
  if (!video_next_print_screen_name(name, sizeof name)) return 0;
  video_print_screen_key();  // the picture and the screen text beside it
  return file_exists(name) ? 1 : 0;
}

void keyfile_close() {
  if (state.record) std::fclose(state.record);
  state.record = nullptr;
  end_playback();
}

void keyfile_reset() {
  // An exit handler cannot be withdrawn, so this flag outlives the reset; otherwise the next
  // record_open would register keyfile_close again.
  const bool registered = state.exit_registered;
  keyfile_close();
  state = keyfile_state{};
  state.exit_registered = registered;
}
