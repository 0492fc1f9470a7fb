// Messages, questions and the fatal exit: the one seam through which every
// module talks to the user. The functions format their text (printf rules)
// and hand it to the installed message sink: the message window of the
// interactive programs, the standard error of the batch tools, or a test's
// capture. Nothing else in the system writes messages to the screen.
#pragma once

#include <cstdarg>
#include <string>

// Standard texts of the toolkit, exact wording.
extern const char* const TXT_PAUSE;           // "** press any key to continue **"
extern const char* const TXT_OUT_OF_MEMORY;   // "out of memory"
extern const char* const TXT_READ_FAILURE;    // "error reading \"%s\""
extern const char* const TXT_WRITE_FAILURE;   // "disk full or other error writing \"%s\""
extern const char* const TXT_HELP_EMPHASIS;   // ">> {%s} <<"
extern const char* const TXT_WRONG_FILE_TYPE; // "\"%s\" is not a valid %s file"
extern const char* const TXT_INTERNAL_ERROR;  // "Internal error %d - Contact Tesmarin Technical Support"
extern const char* const TXT_WORKING;         // "working..."
extern const char* const TXT_NOTHING_LOADED;  // "Nothing loaded"
extern const char* const TXT_UNTITLED;        // "UNTITLED"
extern const char* const TXT_QUIT;            // "Do you really want to quit %s?"

enum message_kind {
  MESSAGE_ERROR = 1,  // colour role 1, low beep
  MESSAGE_NOTE = 6,   // colour role 6, no beep
};

// Where messages go. Every member may be null; a null member falls back to
// the default behaviour (standard error, questions answered No, fatal text on
// standard output, and the end of the process after it).
struct message_sink {
  void (*show)(int kind, const char* text);  // an error or a note
  int (*ask)(const char* question);          // 1 yes, 0 no, -1 Esc
  void (*yield)(int window);                 // see message_yield
  void (*progress)(const char* text);        // the help line's text (help_line, working)
  void (*fatal_text)(const char* text);      // the console line of fatal()
  void (*close)();                           // see message_close
  void (*progress_mark)(int mark);           // redraw only the turning mark of working()
  // What happens after the fatal text: null ends the process (exit code 1).
  // A harness that runs a program again and again in one process installs a
  // function that does not return but unwinds to the harness (for example by
  // throwing a type of its own, caught where it called the program), then
  // resets every module. Should it return, the process ends as without it.
  void (*fatal_end)();
};

// Installs `sink` (copied); null restores the default sink.
void message_sink_set_hook(const message_sink* sink);
// Whether a sink with any member set is installed.
int message_sink_hook_is_set();
const message_sink& message_sink_current();

// printf formatting into a string, for modules that compose message texts.
std::string message_vformat(const char* format, va_list args);
std::string message_format(const char* format, ...) __attribute__((format(printf, 1, 2)));

int message_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
int message_note(const char* format, ...) __attribute__((format(printf, 1, 2)));
int message_verror(const char* format, va_list args);
int message_vnote(const char* format, va_list args);

// 1 yes, 0 no, -1 Esc.
int ask_yes_no(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Before a window is drawn over the screen (or, with -1, before a whole-screen
// change) an open message window must be acknowledged.
void message_yield(int window);

// Closes an open message window, restoring what it covered; the key reader
// calls it after every key it returns. Nothing happens when none is open.
void message_close();

// The help line: one row that says what is going on or what the current item
// does.
void help_line(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Progress in the help line: percent = done * 100 / (total + 1), in integer
// arithmetic wide enough for any file size.
void working(long done, long total);
void working_reset();
// motarnex's turning mark: with it on, every call of working() advances a
// counter that picks the next of "-\|/"; the help line then reads
// "working... %c" (done 0), "working... %c %d%%" (a new percentage), and
// otherwise only the mark is redrawn (the sink's progress_mark).
void working_turning_mark(int on);

// Shows the text as plain console output (the sink's fatal_text) and ends
// the process with exit code 1, the handlers registered with std::atexit
// running (swap file removal ...), unless the sink's fatal_end unwinds to a
// harness instead. The internal-error stops come through here too.
[[noreturn]] void fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void internal_error(int number);

// Test support: forget the progress state and the installed sink.
void messages_reset();
