// The Files menu of shapewright and its commands: the DEDU help list, Load,
// Merge, Save, Generate and Edit, over the one description text and the
// current file name. Owns the menu table and the help list.
#include "apered/files_menu.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "aper/generator.h"
#include "apered/edit_loop.h"
#include "apered/editor_screen.h"
#include "apered/editor_state.h"
#include "core/messages.h"
#include "ui/color_roles.h"
#include "ui/dir_pick.h"
#include "ui/file_name_edit.h"
#include "ui/file_overwrite.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/list_view.h"
#include "ui/menus.h"
#include "ui/screen_text.h"
#include "ui/windows.h"

namespace {

// Runs a loop that shows the menu, closes its window and then carries out the chosen command,
// until the user leaves with Esc or a side arrow. Load and merge put new text into the shared
// editor state and go on into the editor through `edit_from_start`. Save writes that text, while
// generate writes the compiled aperture from the last compile. Both settle the file on disk by the
// result of the write, so a failed write does not cost the old file.
const char* const CAT_EXTENSION = "CAT";
const char* const CAP_EXTENSION = "CAP";
const char* const TXT_LOAD_PROMPT = "File containing aperture description text";
const char* const TXT_SAVE_PROMPT = "File for saving aperture description text";
const char* const TXT_GENERATE_PROMPT = "File for generated custom aperture description";
const char* const TXT_HELP_TITLE = "DEDU Commands";
constexpr int MERGE_MAX_FILES = 20;

// A name of the Files commands as the file-name prompt edits it.
int ask_file_name(char* name, const char* title, const char* extension, int mode) {
  // The prompt edits the caller's buffer in place, so the buffer must hold CURRENT_FILE_SIZE
  // bytes. Callers go on only when the result is 1.
  return file_name_prompt(name, CURRENT_FILE_SIZE, title, extension, mode);
}

// An agreed overwrite of `name` settled by how its write went: the old file
// is deleted after a good write and put back after a failed one.
int settle_overwrite(const char* name, int written) {
  if (written)
    file_overwrite_commit(name);
  else
    file_overwrite_abandon(name);
  // Handed back so that `files_save` can clear the edited flag after a good write only.
  return written;
}

// Callback of the list view with two uses: with `copy` it fills in the row as plain text and draws
// nothing, without it the row is drawn at the screen cursor.
void help_draw(int entry, char* copy) {
  // An entry outside the table counts as an empty row, so the table is not read past its ends.
  const char* text = entry >= 0 && entry < DEDU_HELP_COUNT ? DEDU_HELP_ROWS[entry] : "";
  if (copy) {
    std::string plain;
    // The braces only mark highlighting, so the copy drops them: "{Mirror:}" becomes "Mirror:".
    for (const char* p = text; *p; ++p)
      if (*p != '{' && *p != '}') plain += *p;
    std::snprintf(copy, LIST_COPY_SIZE, "%s", plain.c_str());
    return;
  }
  const int top = window_top();
  const int width = top >= 0 ? window_interior_columns(top) - 1 : 60;
  menu_draw_text(text, width, ROLE_VALUE, ROLE_SELECTED);
}

// Starts the edit loop on a freshly read text, its cursor at the start.
void edit_from_start() {
  // The old position belongs to the text just replaced, so it is reset before the editor starts.
  editor_state.edit_cursor = 0;
  files_edit();
}

// Replaces the text, cut to the buffer and always NUL-terminated. The undo buffer and the edited
// flag stay as they are.
void set_text(const std::string& text) {
  std::snprintf(editor_state.description_text, sizeof editor_state.description_text, "%s", text.c_str());
}

}  // namespace

// `files_menu` dispatches on the last column, so a new row also needs a case in its switch;
// without one, choosing it does nothing.
const menu_item FILES_MENU[] = {
    {"{H}elp", "Lists Dedu command formats for defining custom apertures", 'H'},
    {"{L}oad", "Read a custom aperture text file", 'L'},
    {"{M}erge", "Merge a custom aperture text file", 'M'},
    {"{S}ave", "Write a custom aperture text file", 'S'},
    {"{G}enerate", "Generate a custom aperture definition (.CAP) file from current text", 'G'},
    {"{E}dit", "Change current custom aperture text, or start a new one", 'E'},
};
const int FILES_MENU_COUNT = static_cast<int>(sizeof FILES_MENU / sizeof FILES_MENU[0]);

const char* const DEDU_HELP_ROWS[] = {
    "{This list contains DEDU code formats used to define custom}",
    "{apertures.  The aperture description contains two parts,}",
    "{the DEDU description header and DEDU command(s).}",
    " ",
    "{Example:}    INCH,MX,MY,RT90: THERMAL50,40,10,4,1,45,360;",
    "{                   \x18                       \x18}",
    "                 Header            DEDU Macro Command",
    " ",
    "{Before entering commands, the environment must be initialized}",
    "{in the aperture description header.  Variables include units,}",
    "{mirrorX, mirrorY, and rotation angle.}",
    " ",
    "{DEDU description header:}",
    "  {Units:}      MM        millimeters",
    "              MICRON    microns",
    "              INCH      inches",
    "              MIL       mils",
    "  {Mirror:}     MX        Mirror X",
    "              MY        Mirror Y",
    "  {Rotation:}   RT<degrees>",
    " ",
    "{DEDU HPGL-like Command Formats:}",
    "  - PT<pen thickness>                - LT<linetype>",
    "  - AA<xa,ya,sweep>                  - AR<xr,yr,sweep>",
    "  - RA<xa,ya>                        - RR<xr,yr>",
    "  - CI<radius>                       - PA<xa,ya[,xa,ya[...]]>",
    "  - PR<xr,yr[,xa,ya[...]]>           - PU<x,y[,x,y[...]]>",
    "  - PD<x,y[,x,y[...]]>",
    " ",
    "{DEDU Macro Command Formats:}",
    "  - ANNULUS<outside diameter,inside diameter,shape>",
    "  - CROSSHAIR<diameter,thickness>",
    "  - MOIRE<outside diameter,inside diameter,thickness,distance,",
    "          shape>",
    "  - OCTAGON<diameter,ratio>",
    "  - OVAL<major,minor>",
    "  - QUAD<diameter,gap,rotation>",
    "  - DQUAD<outside diameter,thickness,gap,rotation>",
    "  - THERMAL<outside diameter,inside diameter,gap,spokes,shape,",
    "            rotation,arclimit>",
};
// Taken from the table itself, so added rows reach both the list view and the range check in
// `help_draw`.
const int DEDU_HELP_COUNT = static_cast<int>(sizeof DEDU_HELP_ROWS / sizeof DEDU_HELP_ROWS[0]);

void files_help() {
  const int handle = window_open_centred(3, screen_rows() - 3, 66, ROLE_VALUE);
  if (handle < 0) return;
  window_title(handle, "%s", TXT_HELP_TITLE);
  list_view_start(handle, 0, DEDU_HELP_COUNT, help_draw);
  // Esc ends the loop before it reaches the list view; other keys go to the list.
  for (int key; (key = key_read()) != KEY_ESC;) list_view_key(key, handle, help_draw);
  window_close(handle);
}

void files_load() {
  if (ask_file_name(editor_state.current_file, TXT_LOAD_PROMPT, CAT_EXTENSION, FILE_MUST_EXIST) != 1) return;
  editor_title_show(editor_state.current_file);
  // Emptied before the read, so after a failed read the old text does not stand under the new
  // file's name.
  editor_state.description_text[0] = '\0';
  std::string text;
  if (!read_description(editor_state.current_file, text)) {
    message_error(TXT_READ_FAILURE, editor_state.current_file);
    return;
  }
  set_text(text);
  edit_from_start();
}

void files_merge() {
  char names[MERGE_MAX_FILES][CURRENT_FILE_SIZE] = {};
  // The rows of `names` lie one after another, so the picker can fill them as one block of 20
  // names of 52 bytes.
  const int count = dir_pick(names[0], CURRENT_FILE_SIZE, MERGE_MAX_FILES, nullptr, CAT_EXTENSION);
  if (count <= 0) return;
  std::vector<std::string> chosen(names, names + count);
  // The merge works on a copy; when nothing is added, the editor's text is left untouched.
  std::string text = editor_state.description_text;
  // Must be noted before the merge, which fills `text`.
  const bool into_empty = text.empty();
  const int merged = merge_descriptions(text, chosen, &editor_state.merge_length);
  if (merged == 0) return;  // nothing was added to the text
  set_text(text);
  // One file merged into an empty text amounts to a load, so the text takes its name. With two
  // files, or with text already present, the current name stays.
  if (into_empty && count == 1) editor_set_current_file(chosen[0].c_str());
  edit_from_start();
}

void files_save() {
  if (ask_file_name(editor_state.current_file, TXT_SAVE_PROMPT, CAT_EXTENSION, FILE_TO_WRITE) != 1) return;
  const int written =
      write_description(editor_state.current_file, editor_state.description_text, description_length());
  // After a failed write the flag keeps its value, so unsaved changes still count as unsaved.
  if (settle_overwrite(editor_state.current_file, written)) editor_state.text_edited = 0;
  editor_title_show(editor_state.current_file);
}

void files_generate() {
  // A length of 0 means there is no compiled aperture to write, so no file name is asked for.
  if (cap_length() == 0) {
    message_error("%s", TXT_NOTHING_LOADED);
    return;
  }
  char name[CURRENT_FILE_SIZE];
  // The proposal is built in a copy, so the description keeps its own file name whatever is
  // entered for the output.
  std::snprintf(name, sizeof name, "%s", editor_state.current_file);
  // Only a dot of the last part of the name starts its extension.
  char* last_part = name;
  // Finds the start of the last path part. In "A.B\PART" it is "PART", so the dot in the directory
  // name is not taken for an extension.
  for (char* p = name; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') last_part = p + 1;
  if (char* dot = std::strrchr(last_part, '.')) {
    // The extension replaced; a name too long for it stays cut.
    *dot = '\0';
    // The size passed is the room left, NUL included. "PLATE.V2.CAT" becomes "PLATE.V2.CAP"; a
    // stem of 50 characters leaves 2 bytes, so only the dot is added.
    std::snprintf(name + std::strlen(name), sizeof name - std::strlen(name), ".%s", CAP_EXTENSION);
  }
  if (ask_file_name(name, TXT_GENERATE_PROMPT, CAP_EXTENSION, FILE_TO_WRITE) != 1) return;
  settle_overwrite(name, write_compiled_aperture(name, compiled_aperture(), cap_length()));
}

void files_edit() {
  // A text without a name gets the untitled one before the title strip is drawn. The cursor is not
  // touched here, so Edit from the menu resumes at the stored position.
  if (editor_state.current_file[0] == '\0') editor_set_current_file(TXT_UNTITLED);
  editor_title_show(editor_state.current_file);
  edit_description();
}

int files_menu(int row, int column) {
  int selected = 0;
  for (;;) {
    int window = -1;
    const int choice = menu_choose(FILES_MENU, FILES_MENU_COUNT, &window, selected, row, column, 0);
    // Closed before the result is looked at, so every return leaves no menu window behind and
    // commands run without it on the screen.
    if (window >= 0) window_close(window);
    if (choice == MENU_CANCELLED) return 0;
    if (choice == MENU_LEFT) return KEY_LEFT;
    if (choice == MENU_RIGHT) return KEY_RIGHT;
    // Past the three special results, `choice` is an index into the table; keeping it reopens the
    // menu on the command last used.
    selected = choice;
    switch (FILES_MENU[choice].key) {
      case 'H': files_help(); break;
      case 'L': files_load(); break;
      case 'M': files_merge(); break;
      case 'S': files_save(); break;
      case 'G': files_generate(); break;
      case 'E': files_edit(); break;
      default: break;
    }
    help_line("%s", "");
  }
}
