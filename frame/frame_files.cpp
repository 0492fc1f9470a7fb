// The frame's file-name entry, directory picker, list printer and display
// menu. For now each is a one-line prompt (ui/prompts.h) with the checks
// the full screens make; the toolkit's file-name editor, directory picker,
// list printer and display menu take their places here when they are in.
#include "frame/frame_files.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/messages.h"
#include "data/aperture_list.h"
#include "platform/dos_files.h"
#include "ui/prompts.h"
#include "ui/windows.h"

namespace {

// Asks for file names, search patterns, display types and colours by one-line prompts, and prints
// list windows to a file whose name comes from frame_file_prompt. A cancelled number prompt gives
// back the current value. frame_dir_pick needs the folder split off here because a search finds
// bare names: "C:\JOBS\*.PED" gives "C:\JOBS\", "C:*.PED" gives "C:", and a pattern without a
// separator gives an empty string.
std::string folder_of(const std::string& pattern) {
  const size_t slash = pattern.find_last_of("\\/:");
  return slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
}

}  // namespace

int frame_file_prompt(char* name, int size, const char* title, const char* extension, int mode) {
  std::string old = name;
  for (;;) {
    // Editing happens in a copy made afresh from `name` on each round, so after a refusal the
    // prompt starts from the caller's name again.
    char buffer[256] = {};
    std::snprintf(buffer, sizeof buffer, "%s", name);
    // One byte is kept for the NUL: a size of 51 allows 50 characters, and large sizes stop at the
    // 255 that `buffer` can hold.
    const int length = size - 1 < 255 ? size - 1 : 255;
    if (prompt_text(title, buffer, length) != 1) {
      std::snprintf(name, static_cast<size_t>(size), "%s", old.c_str());
      return -1;
    }
    // Tested before the extension is added, which would make an empty answer look like a name.
    if (buffer[0] == '\0') continue;
    add_default_extension(buffer, sizeof buffer, extension);
    if (mode == FRAME_FILE_EXISTING) {
      char host[1024];
      if (dos_resolve_path(buffer, host, sizeof host) != 1) {
        message_error("cannot find file \"%s\"", buffer);
        continue;
      }
    }
    std::snprintf(name, static_cast<size_t>(size), "%s", buffer);
    return 1;
  }
}

int frame_dir_pick(char* results, int stride, int size, int max_count, const char* extension) {
  char pattern[256] = "*";
  add_default_extension(pattern, sizeof pattern, extension);
  if (prompt_text("Files to pick (wildcards allowed)", pattern, 79) != 1) return 0;
  dos_find_data found{};
  const int first = dos_find_first(pattern, 0, &found);
  if (first != 1) {
    message_error("No match for \"%s\"", pattern);
    return 0;
  }
  const std::string folder = folder_of(pattern);
  int count = 0;
  // The loop stores the first match before it tests the count, so `results` needs room for one
  // entry even when `max_count` is 0.
  const int limit = max_count < 1 ? 1 : max_count;
  do {
    std::snprintf(results + static_cast<long>(stride) * count, static_cast<size_t>(size), "%s%s",
                  folder.c_str(), found.name);
    ++count;
  } while (count < limit && dos_find_next(&found) == 1);
  // Only a search stopped by the limit is still open. With a limit of 3, five matches end here
  // with a close, while two matches run the search to its end.
  if (count == limit) dos_find_close(&found);
  return count;
}

int frame_list_print(int window, list_draw_function draw, char* name, int size) {
  const struct window* w = window_get(window);
  if (!w) return -1;
  if (frame_file_prompt(name, size, "Print list to file (PRN for printer)", "LST", FRAME_FILE_NEW) != 1) return 0;
  FILE* out = dos_fopen(name, "w");
  if (!out) {
    message_error(TXT_WRITE_FAILURE, name);
    return -1;
  }
  bool ok = true;
  for (int entry = 0; entry < w->entry_count; ++entry) {
    char line[LIST_COPY_SIZE] = {};
    draw(entry, line);
    // The print stands before `ok`, so later entries are still written after one has failed; the
    // close below is arranged the same way.
    ok = std::fprintf(out, "%s\n", line) >= 0 && ok;
  }
  ok = dos_fclose(out) == 0 && ok;
  if (!ok) {
    message_error(TXT_WRITE_FAILURE, name);
    return -1;
  }
  return 1;
}

int frame_display_menu(int, int, int current) {
  const long chosen = prompt_number("Graphics display type (0 AutoSense, 1-14)", nullptr, 2, current);
  if (chosen < 0) return current;
  // Two digits can be typed, so 15 to 99 have to be refused here.
  if (chosen > 14) {
    message_error("display type %ld is not one of 0-14", chosen);
    return current;
  }
  return static_cast<int>(chosen);
}

int frame_color_pick(int, int, int current) {
  const long chosen = prompt_number("set color... (0-15)", nullptr, 2, current);
  if (chosen < 0) return current;
  if (chosen > 15) {
    message_error("colour %ld is not one of 0-15", chosen);
    return current;
  }
  return static_cast<int>(chosen);
}
