// The toolkit's file-name prompt, directory picker and aspect calibration
// are not part of this build yet; until they are, these are the editor's
// own minimal versions: a one-line prompt that adds the default extension,
// insists on an existing file for reading and asks before overwriting; a
// prompt for several names separated by blanks; and the calibration box.
#include "apered/editor_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "core/messages.h"
#include "core/shown_name.h"
#include "gfx/graphics_device.h"
#include "gfx/world_shapes.h"
#include "platform/dos_files.h"
#include "ui/color_roles.h"
#include "ui/key_codes.h"
#include "ui/key_context.h"
#include "ui/key_reader.h"
#include "ui/pointer_mouse.h"
#include "ui/prompts.h"

namespace {

// Turns what the user types into file names the editor can open, and lets the user set the pixel
// aspect ratio by eye. Typed names go through cleaned and with_extension, are probed with
// file_exists and end up in the caller's fixed-size buffer through store. The calibration is
// separate: it borrows the whole screen and the input context, and its result goes into the three
// aspect fields of screen_state.
const char* const TXT_CANNOT_FIND = "cannot find file \"%s\"";
const char* const TXT_OVERWRITE = "\"%s\" already exists! Do you want to overwrite it? ";
const char* const TXT_MERGE_NAMES = "Files to merge (names separated by blanks)";
const char* const TXT_VGA_ASPECT = "VGA is assumed to have 1:1 aspect ratio";
const char* const TXT_ASPECT_HELP = "Use the {up-down arrow keys} until the box is square, then press {Enter}";
// All names share these 70 characters: twenty names with a blank between each would leave only 51
// for the names themselves.
constexpr int MERGE_PROMPT_LENGTH = 70;

// The name with ".EXT" added when its last part has no extension; devices
// stay as they are.
std::string with_extension(std::string name, const char* extension) {
  if (name.empty() || !extension || !*extension) return name;
  // The colon goes before the device test, so PRN: is looked up, and returned, as PRN.
  if (name.back() == ':') name.pop_back();
  if (dos_device(name.c_str()) != DOS_NO_DEVICE) return name;
  // The search for a dot starts after the last slash, so a dot in a directory does not count:
  // DIR.1\PART with extension CAT becomes DIR.1\PART.CAT. A name ending in a dot counts as having
  // an extension and stays as typed.
  const size_t cut = name.find_last_of("\\/");
  if (name.find('.', cut == std::string::npos ? 0 : cut + 1) == std::string::npos) {
    name += '.';
    for (const char* p = extension; *p; ++p) name += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  }
  return name;
}

bool file_exists(const std::string& name) {
  // A device never counts as an existing file, so writing to one brings no overwrite question and
  // no deletion.
  if (dos_device(name.c_str()) != DOS_NO_DEVICE) return false;
  std::FILE* f = dos_fopen(name.c_str(), "r");
  if (!f) return false;
  dos_fclose(f);
  return true;
}

// Blanks out, letters in upper case.
std::string cleaned(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p)
    if (*p != ' ') out += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  return out;
}

void store(char* name, const std::string& value) {
  // The target must hold EDITOR_NAME_SIZE bytes; a longer value is cut to 51 characters and still
  // gets its NUL.
  std::snprintf(name, EDITOR_NAME_SIZE, "%s", value.c_str());
}

}  // namespace

int editor_file_name_prompt(char* name, const char* title, const char* extension, int mode) {
  for (;;) {
    char buffer[EDITOR_NAME_SIZE];
    // Editing happens in a copy, so cancelling the first prompt leaves the caller's name
    // untouched.
    std::snprintf(buffer, sizeof buffer, "%s", name);
    if (prompt_text(title, buffer, EDITOR_NAME_SIZE - 1) != 1) return -1;
    const std::string typed = cleaned(buffer);
    if (typed.empty()) return -1;
    const std::string extended = with_extension(typed, extension);
    if (mode == FILE_MODE_EXISTING) {
      // The name with the extension wins when both forms exist. When neither does, the typed form
      // is stored so that the next prompt offers it for correction.
      store(name, file_exists(extended) ? extended : typed);
      if (file_exists(extended) || file_exists(typed)) return 1;
      message_error(TXT_CANNOT_FIND, shown_name(typed).c_str());
      continue;
    }
    store(name, extended);
    if (!file_exists(extended)) return 1;
    // A negative answer cancels, 1 accepts, and any other answer asks for a name again, starting
    // from the extended one just stored.
    const int answer = ask_yes_no(TXT_OVERWRITE, shown_name(extended).c_str());
    if (answer < 0) return -1;
    if (answer == 1) {
      // The old file is deleted here, before the caller has written anything.
      dos_delete(extended.c_str());
      return 1;
    }
  }
}

int editor_pick_files(char (*names)[EDITOR_NAME_SIZE], int max_count, const char* extension) {
  char buffer[MERGE_PROMPT_LENGTH + 1] = {};
  if (prompt_text(TXT_MERGE_NAMES, buffer, MERGE_PROMPT_LENGTH) != 1) return 0;
  std::istringstream words(buffer);
  int count = 0;
  for (std::string word; words >> word;) {
    // Tested before the store, so names[max_count] is never written; the names already taken are
    // kept and returned.
    if (count == max_count) {
      message_error("list is full");
      break;
    }
    const std::string typed = cleaned(word.c_str());
    const std::string extended = with_extension(typed, extension);
    if (!file_exists(extended) && !file_exists(typed)) {
      message_error(TXT_CANNOT_FIND, shown_name(typed).c_str());
      // One missing file drops the whole choice: the count is 0 even if earlier slots are already
      // filled.
      return 0;
    }
    store(names[count++], file_exists(extended) ? extended : typed);
  }
  return count;
}

int editor_aspect_calibrate() {
  if (screen_state.display_type >= DISPLAY_VGA) {
    message_error("%s", TXT_VGA_ASPECT);
    screen_state.aspect_ratio = screen_state.inverse_aspect = 1.0;
    screen_state.half_aspect = 0.5;
    message_yield(-1);
    return 1;
  }
  input_context saved;
  input_context_save(&saved);
  full_screen_push();
  color_set(0, 0);
  gfx_fill_rect(0, 0, screen_state.screen_width - 1, screen_state.screen_height - 1);
  input_context_current.speed_base = 1;
  // Up and down movements both arrive as KEY_MOTION; the loop takes direction and size from
  // pointer_dy.
  input_context_current.motion_keys[MOTION_UP] = KEY_MOTION;
  input_context_current.motion_keys[MOTION_DOWN] = KEY_MOTION;
  color_role_set(ROLE_VALUE);
  input_context_help("%s", TXT_ASPECT_HELP);
  const int w = screen_state.screen_width / 2;
  // The box starts at the present ratio: a 640 pixel wide screen with ratio 0.8 gives w 320 and h
  // 256.
  int h = static_cast<int>(w * screen_state.aspect_ratio);
  int result = -1;
  while (result < 0) {
    gfx_xor_rect(5, 5, 5 + w, 5 + h);
    const int key = key_read();
    // Drawing the same rectangle a second time in XOR removes it, so h may change only after this
    // call.
    gfx_xor_rect(5, 5, 5 + w, 5 + h);
    const int step = key == KEY_MOTION ? std::abs(pointer_dy) : 1;
    const bool up = key == KEY_UP || (key == KEY_MOTION && pointer_dy > 0);
    const bool down = key == KEY_DOWN || (key == KEY_MOTION && pointer_dy < 0);
    if (up && h + step < w + step) h += step;
    if (down && h - step >= 1) h -= step;
    if (key == KEY_ENTER) {
      // Both end pixels count, hence the added 1: w 319 and h 239 give 240 / 320 = 0.75. The
      // inverse and the half must follow at once to agree with it.
      screen_state.aspect_ratio = (h + 1.0) / (w + 1.0);
      screen_state.inverse_aspect = 1.0 / screen_state.aspect_ratio;
      screen_state.half_aspect = screen_state.aspect_ratio * 0.5;
      world_shapes_invalidate();
      result = 1;
    } else if (key == KEY_ESC) {
      result = 0;
    }
  }
  full_screen_pop();
  input_context_restore(&saved);
  return result;
}
