// The message window and the questions of the toolkit: errors and notes in
// a window near the bottom of the screen that grows with further messages
// and closes with the next key, message boxes, the "press any key" pause
// and yes/no questions. Owns `message_window`, `message_row`, `box_row`
// and `ask_toggle`.
#pragma once

#include <string>
#include <vector>

enum {
  MESSAGE_LINE_MAX = 72,     // message text is cut into lines of at most this
  DEFAULT_MESSAGE_ROW = 19,  // message windows end on this row
  DEFAULT_BOX_ROW = 10,      // message boxes end on this row
};

// The lines a message is shown on: while the rest of the text (from the
// start or the last cut, "\n" included) is longer than 72 characters it is
// cut at its last blank at or before its position 72 (the blank dropped),
// or at 72 when it has no blank there; then every "\n" ends a line.
std::vector<std::string> message_cut_lines(const std::string& text);

// An error (kind 1, role 1, with a low beep) or a note (kind 6, role 6):
// shown in the message window, which is opened, or grows by the new lines
// when it is open already. Without a free window the text goes to the help
// line.
void message_window_show(int kind, const char* text);
// Closes the message window if one is open.
void message_window_close();
// The handle of the open message window, or -1.
int message_window_handle();
// With the message window open and `window` overlapping it (or -1, a
// whole-screen change), the user acknowledges it first (pause_key) and it
// is closed.
void message_window_yield(int window);
// What window_open calls before it draws over the frame rectangle.
void message_window_before_open(int top, int left, int bottom, int right);
// Rows the message windows and boxes end on.
void message_rows_set(int message_row, int box_row);

// A window in role 3 ending on the box row with the text; it stays open
// until the caller closes it. The handle, or -1.
int message_box(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "** press any key to continue **" in a window of rows 10-12, centred,
// role 3; waits for a key, closes the window and returns the key.
int pause_key();
// The yes/no question in role 13, ending on row 7 or 5 by turns, with the
// default answer "Y": 1 yes, 0 no, -1 Esc. It has an input context of its
// own, with the Yes / No / Cancel menu on the middle button and Ctrl M.
int ui_ask_yes_no(const char* question);
// Its help line: "Press {Y}es, {N}o, or {ESC} to cancel".
extern const char* const TXT_YES_NO_HELP;

// Test support.
void message_window_reset();
