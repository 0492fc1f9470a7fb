// The message window, message boxes, the pause and yes/no questions.
#include "ui/message_window.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/messages.h"
#include "gfx/graphics_device.h"
#include "ui/color_roles.h"
#include "ui/help_line.h"
#include "ui/key_codes.h"
#include "ui/key_context.h"
#include "ui/key_reader.h"
#include "ui/key_sound.h"
#include "ui/menus.h"
#include "ui/screen_text.h"
#include "ui/windows.h"

// Errors and notes collect as lines in `msg`, and the window showing them is closed and reopened
// whenever lines are added. Before another window covers it, or the whole screen changes, the user
// must press a key and the message goes away. The message window and the pause window raise
// msg.own_windows while they open, so this check does not trigger itself; questions and message
// boxes do not. When no window can be opened, messages, pauses and questions use the help line.
const char* const TXT_YES_NO_HELP = "Press {Y}es, {N}o, or {ESC} to cancel";

namespace {

// The middle button's menu of a question.
const menu_item YES_NO_MENU[] = {
    {"Yes", "OK", 'Y'},
    {"No", "Not OK", 'N'},
    {"Cancel", "Stop this action", KEY_ESC},
};

struct message_line {
  std::string text;
  // A colour role, ROLE_ERROR or ROLE_NOTE, not the MESSAGE_ kind the caller passed.
  int kind;
};

struct message_window_state {
  int message_window = -1;
  int message_row = DEFAULT_MESSAGE_ROW;
  int box_row = DEFAULT_BOX_ROW;
  bool ask_toggle = false;
  std::vector<message_line> lines;  // what the open message window shows
  int own_windows = 0;  // > 0 while the toolkit opens a window of its own
};
message_window_state msg;

int longest(const std::vector<std::string>& lines) {
  size_t n = 0;
  for (const auto& l : lines) n = std::max(n, l.size());
  return static_cast<int>(n);
}

// A window of the message kind: lines printed from column 1, ending on
// `bottom`; -1 when none could be opened.
// `own`: the message window itself, which does not make way for itself.
int open_text_window(const std::vector<std::string>& lines, int width, int bottom, int role, bool own) {
  const int n = static_cast<int>(lines.size());
  if (own) ++msg.own_windows;
  // The frame takes a row above and below the text: three lines ending on row 19 give rows 15 to
  // 19.
  const int handle = window_open_centred(bottom - n - 1, bottom, width, role);
  if (own) --msg.own_windows;
  return handle;
}

void print_lines(int handle, const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    window_goto(handle, static_cast<int>(i), 1);
    window_printf(handle, "%s", lines[i].c_str());
  }
}

std::string joined(const std::vector<message_line>& lines) {
  std::string text;
  for (const auto& l : lines) text += (text.empty() ? "" : " ") + l.text;
  return text;
}

// Expects at least one line in msg.lines, since the first one left gives the window its role; each
// line is then printed in its own.
void open_message_window() {
  // The window must fit above its last row; the oldest lines give way.
  const size_t room = static_cast<size_t>(std::max(msg.message_row - 1, 1));
  // With the message row at 19 there is room for 18 lines, which put the top of the frame on row
  // 0.
  if (msg.lines.size() > room) msg.lines.erase(msg.lines.begin(), msg.lines.end() - static_cast<long>(room));
  std::vector<std::string> texts;
  for (const auto& l : msg.lines) texts.push_back(l.text);
  cursor_push();
  color_push();
  msg.message_window = open_text_window(texts, longest(texts) + 1, msg.message_row, msg.lines.front().kind, true);
  if (msg.message_window < 0) {
    ui_help_line_show(joined(msg.lines).c_str());
    // The help line has taken the text, so the next message starts afresh instead of repeating it.
    msg.lines.clear();
  } else {
    for (size_t i = 0; i < msg.lines.size(); ++i) {
      color_role_set(msg.lines[i].kind);
      window_goto(msg.message_window, static_cast<int>(i), 1);
      window_printf(msg.message_window, "%s", msg.lines[i].text.c_str());
    }
  }
  color_pop();
  cursor_pop();
}

bool overlaps_message(int top, int left, int bottom, int right) {
  const window* m = window_get(msg.message_window);
  return m && left <= m->right && m->left <= right && top <= m->bottom && m->top <= bottom;
}

// The message stays visible while the key is awaited; pause_key counts its window as the toolkit's
// own, which keeps message_window_before_open from coming back here.
void acknowledge() {
  pause_key();
  message_window_close();
}

}  // namespace

std::vector<std::string> message_cut_lines(const std::string& text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  // Line ends count as ordinary characters here: two halves of 50 characters around a "\n" make
  // 101 and are cut once more, although each would fit.
  while (text.size() - start > MESSAGE_LINE_MAX) {
    size_t cut = std::string::npos;
    for (size_t i = start + MESSAGE_LINE_MAX;; --i) {
      if (text[i] == ' ') {
        cut = i;
        break;
      }
      // Tested inside the loop because i is unsigned: with start at 0, a further --i would wrap
      // round instead of going below it.
      if (i == start) break;
    }
    if (cut == std::string::npos) {
      pieces.push_back(text.substr(start, MESSAGE_LINE_MAX));
      start += MESSAGE_LINE_MAX;
    } else {
      pieces.push_back(text.substr(start, cut - start));
      start = cut + 1;
    }
  }
  pieces.push_back(text.substr(start));
  std::vector<std::string> lines;
  for (const auto& piece : pieces) {
    size_t from = 0;
    for (size_t nl; (nl = piece.find('\n', from)) != std::string::npos; from = nl + 1)
      lines.push_back(piece.substr(from, nl - from));
    // Runs even when nothing is left, so empty text gives one empty line; callers rely on the
    // result having a first and a last line.
    lines.push_back(piece.substr(from));
  }
  return lines;
}

void message_window_show(int kind, const char* text) {
  const int role = kind == MESSAGE_ERROR ? ROLE_ERROR : ROLE_NOTE;
  if (kind == MESSAGE_ERROR) beep(1);
  const bool open = msg.message_window >= 0;
  if (open) {
    ++msg.own_windows;
    window_close(msg.message_window);
    --msg.own_windows;
    // msg.lines is kept, so the reopened window holds the old lines and the new: two lines on rows
    // 16 to 19 become three on rows 15 to 19.
    msg.message_window = -1;
  }
  for (auto& line : message_cut_lines(text ? text : "")) msg.lines.push_back({line, role});
  open_message_window();
}

void message_window_close() {
  if (msg.message_window >= 0) {
    ++msg.own_windows;
    window_close(msg.message_window);
    --msg.own_windows;
  }
  msg.message_window = -1;
  msg.lines.clear();
}

int message_window_handle() { return msg.message_window; }

void message_window_yield(int window) {
  if (msg.message_window < 0 || window == msg.message_window) return;
  const struct window* w = window_get(window);
  // A negative handle, or one without a window behind it, counts as overlapping.
  if (window >= 0 && w && !overlaps_message(w->top, w->left, w->bottom, w->right)) return;
  acknowledge();
}

void message_window_before_open(int top, int left, int bottom, int right) {
  if (msg.own_windows > 0 || msg.message_window < 0) return;
  if (overlaps_message(top, left, bottom, right)) acknowledge();
}

void message_rows_set(int message_row, int box_row) {
  msg.message_row = message_row;
  msg.box_row = box_row;
}

int message_box(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::vector<std::string> lines = message_cut_lines(message_vformat(format, args));
  va_end(args);
  const int handle = window_open_centred(msg.box_row - static_cast<int>(lines.size()) - 1, msg.box_row,
                                         longest(lines) + 1, ROLE_VALUE);
  if (handle >= 0) print_lines(handle, lines);
  return handle;
}

int pause_key() {
  cursor_push();
  color_push();
  ++msg.own_windows;
  const int handle = window_open_centred(10, 12, static_cast<int>(std::strlen(TXT_PAUSE)) + 1, ROLE_VALUE);
  --msg.own_windows;
  // Copied now because the fallback below overwrites the help line, which must be put back after
  // the key.
  const std::string help = ui_help_line_text();
  if (handle >= 0)
    window_printf(handle, "%s", TXT_PAUSE);
  else
    ui_help_line_show(TXT_PAUSE);
  const int key = key_read();
  if (handle >= 0)
    window_close(handle);
  else
    ui_help_line_show(help.c_str());
  color_pop();
  cursor_pop();
  return key;
}

int ui_ask_yes_no(const char* question) {
  const std::string text = std::string(question ? question : "") + "  ";
  input_context saved;
  input_context_save(&saved);
  msg.ask_toggle = !msg.ask_toggle;
  const int bottom = msg.ask_toggle ? 7 : 5;
  const std::vector<std::string> lines = message_cut_lines(text);
  const int last = static_cast<int>(lines.back().size());
  // For "Quit?" the text is 7 characters with its two blanks, so the width is 9: an empty first
  // column, the text and a cell for the answer, which lands at w->left + 9.
  const int width = std::max(longest(lines), last + 1) + 1;
  const int handle = open_text_window(lines, width, bottom, ROLE_QUESTION, false);
  int answer_row, answer_column;
  if (handle >= 0) {
    print_lines(handle, lines);
    const window* w = window_get(handle);
    answer_row = w->top + static_cast<int>(lines.size());
    answer_column = w->left + 2 + last;
    input_context_help("%s", TXT_YES_NO_HELP);
  } else {
    // No window to be had: the question takes the help line.
    std::string flat = text;
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    ui_help_line_show(flat.c_str());
    answer_row = help_row_get();
    answer_column = std::min(static_cast<int>(flat.size()), screen_columns() - 1);
  }
  menu_attach(YES_NO_MENU, static_cast<int>(sizeof YES_NO_MENU / sizeof YES_NO_MENU[0]));
  beep(2);
  int shown = 'Y';
  int answer = -2;
  while (answer == -2) {
    screen_put_char(answer_row, answer_column, shown, color_role_color(ROLE_QUESTION));
    cursor_set(answer_row, answer_column);
    const int key = key_read();
    if (key == KEY_ENTER) {
      // Enter accepts only the default still on show; once another character has replaced the "Y",
      // only Y, N or Esc ends the loop.
      if (shown == 'Y') answer = 1;
    } else if (key == KEY_ESC) {
      answer = -1;
    } else if (key > 0 && key < 256 && key >= ' ') {
      shown = std::toupper(key);
      if (shown == 'Y') answer = 1;
      if (shown == 'N') answer = 0;
      // The loop ends before its own redraw, so the deciding letter is put up here.
      if (answer != -2) screen_put_char(answer_row, answer_column, shown, color_role_color(ROLE_QUESTION));
    }
  }
  if (handle >= 0) window_close(handle);
  input_context_restore(&saved);
  return answer;
}

void message_window_reset() { msg = message_window_state{}; }
