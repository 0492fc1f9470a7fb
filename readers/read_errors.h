// The reading error list: every problem found in a data file is shown with
// the file name, block number and block text, repeats of the same kind are
// counted instead of shown, and the lines go to the error window and the
// optional error file. Owns the pending kind, the repeat counter, the error
// window's open state and the error file.
#pragma once

#include <cstdarg>
#include <cstdint>

enum read_error_kind {
  READ_ERROR_ORDINARY = 1,      // every occurrence is shown
  READ_ERROR_DASHED = 2,        // ignored dashed lines
  READ_ERROR_G_CODE = 3,        // ignored G code
  READ_ERROR_M_CODE = 4,        // ignored M code
  READ_ERROR_FLASH_TYPE = 5,    // drawing with a flash-type aperture
  READ_ERROR_DRAW_TYPE = 6,     // flashing with a draw-type aperture
};

enum { READ_ERROR_KIND_COUNT = 6 };

enum { READ_ERROR_LINE_WIDTH = 75, READ_ERROR_BLOCK_TEXT = 30 };

// The lines one file may give of each kind (HPGL's messages are all of kind
// 1): the message that reaches the bound is shown whole and followed by
// TXT_TOO_MANY_MESSAGES; later messages of that kind are only counted, and
// the count goes out as one "Error repeated %d time%c" line at the end of
// the file. So a file gives at most about this many lines per kind, however
// long it is, in the window, on standard error and in the error file.
enum { READ_ERROR_LINES_PER_KIND = 100 };
extern const char* const TXT_TOO_MANY_MESSAGES;

// Where the error window's lines go. Without installed hooks each line is
// shown through message_error(), which the batch program writes to its
// standard error; the viewer installs its bottom window.
struct error_window_hooks {
  void (*open)();
  void (*line)(const char* text);
  void (*close)();
};
void error_window_set_hook(const error_window_hooks* hooks);
// Whether any member is set.
int error_window_hook_is_set();

// A reading run (the dialog's confirmation to its last layer): the error
// file named in the dialog ("" for none, extension "ERR" added). When the
// error file cannot be opened, written or closed, "disk full or other error
// writing "%s"" is shown once and the list goes on in the window only.
void read_errors_begin_run(const char* error_file);
// Closes the error window and the error file.
void read_errors_end_run();
// One file: the layer's file name for the messages and the characters that
// end its blocks; clears the pending kind and the repeat counter.
void read_errors_begin_file(const char* file_name, const char* block_ends);
// The file's last repeat count, if any, to the window and the error file.
void read_errors_end_file();
// Whether any message was shown in this run.
int read_errors_shown();
// A line of a reader with its own message format (HPGL): `window_text` to
// the error window, `file_text` as it is to the error file; both are opened
// at the run's first message. No repeat counting; the lines count as kind 1
// towards READ_ERROR_LINES_PER_KIND (the file's begin and end bracket them).
void read_errors_show_line(const char* window_text, const char* file_text);

// The block counter of the current file (the parsers count, the messages
// show it).
extern int32_t read_block_number;
inline void read_errors_set_block(int32_t block) { read_block_number = block; }
inline int32_t read_errors_block() { return read_block_number; }

// Always 1. Kinds 2-6 repeating the previous message's kind are counted.
int report_read_error(int kind, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Kinds 5 and 6: a repeat also needs the same aperture code as last time.
int report_aperture_error(int kind, int code, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int report_read_verror(int kind, int code, const char* format, va_list args);

// Splits a message into the window's lines of at most `width` characters:
// at line breaks, else after the last blank that fits, else hard.
int wrap_error_text(const char* text, int width, void (*emit)(const char* line, void* data),
                    void* data);

void read_errors_reset();
