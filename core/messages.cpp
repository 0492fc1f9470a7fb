// The message seam: formatting, the default sink and the fatal exit.
#include "core/messages.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Turns printf-style calls into finished strings and passes them to callbacks held in one
// file-wide state, with fallbacks where a callback is null. Errors and notes go through show(),
// questions return the callback's answer, and progress text is dropped when no callback takes it.
// The same state remembers the last percentage shown and the turning mark's position, so progress
// calls depend on the ones before them. A fatal stop delivers its text first, then lets a callback
// unwind, and otherwise exits.
const char* const TXT_PAUSE = "** press any key to continue **";
const char* const TXT_OUT_OF_MEMORY = "out of memory";
const char* const TXT_READ_FAILURE = "error reading \"%s\"";
const char* const TXT_WRITE_FAILURE = "disk full or other error writing \"%s\"";
const char* const TXT_HELP_EMPHASIS = ">> {%s} <<";
const char* const TXT_WRONG_FILE_TYPE = "\"%s\" is not a valid %s file";
const char* const TXT_INTERNAL_ERROR = "Internal error %d - Contact Tesmarin Technical Support";
const char* const TXT_WORKING = "working...";
const char* const TXT_NOTHING_LOADED = "Nothing loaded";
const char* const TXT_UNTITLED = "UNTITLED";
const char* const TXT_QUIT = "Do you really want to quit %s?";

namespace {

struct messages_state {
  message_sink sink{};
  int64_t working_last = 0;
  bool turning_mark = false;
  unsigned turns = 0;
};

messages_state state;

}  // namespace

// Formats in two passes: the first only measures, the second writes into a string of that size.
// The first pass uses up its argument list, so it works on a copy and leaves args for the second.
// If measuring fails, the raw format string is returned.
std::string message_vformat(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n < 0) return std::string(format);
  // One extra byte for the terminator vsnprintf writes; the resize below drops it again.
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(n));
  return text;
}

std::string message_format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = message_vformat(format, args);
  va_end(args);
  return text;
}

namespace {

void show(int kind, const std::string& text) {
  if (state.sink.show) {
    state.sink.show(kind, text.c_str());
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

}  // namespace

void message_sink_set_hook(const message_sink* sink) {
  state.sink = sink ? *sink : message_sink{};
}

const message_sink& message_sink_current() { return state.sink; }

int message_sink_hook_is_set() {
  const message_sink& s = state.sink;
  return s.show || s.ask || s.yield || s.progress || s.fatal_text || s.close || s.progress_mark ||
                 s.fatal_end
             ? 1
             : 0;
}

int message_verror(const char* format, va_list args) {
  show(MESSAGE_ERROR, message_vformat(format, args));
  return 1;
}

int message_vnote(const char* format, va_list args) {
  show(MESSAGE_NOTE, message_vformat(format, args));
  return 1;
}

int message_error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  message_verror(format, args);
  va_end(args);
  return 1;
}

int message_note(const char* format, ...) {
  va_list args;
  va_start(args, format);
  message_vnote(format, args);
  va_end(args);
  return 1;
}

// Passes the sink's answer through unchanged, including -1 for Esc, so callers must not treat
// every nonzero result as yes.
int ask_yes_no(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string question = message_vformat(format, args);
  va_end(args);
  if (state.sink.ask) return state.sink.ask(question.c_str());
  std::fprintf(stderr, "%s  N\n", question.c_str());
  return 0;
}

void message_yield(int window) {
  if (state.sink.yield) state.sink.yield(window);
}

void message_close() {
  if (state.sink.close) state.sink.close();
}

void help_line(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = message_vformat(format, args);
  va_end(args);
  if (state.sink.progress) state.sink.progress(text.c_str());
}

namespace {

void working_with_mark(long done, int64_t percent) {
  static const char MARKS[] = "-\\|/";
  // The counter is unsigned, so it wraps without harm, and it advances even on calls that redraw
  // only the mark.
  const char mark = MARKS[state.turns++ % 4];
  std::string text = std::string(TXT_WORKING) + " " + mark;
  if (done == 0) {
    state.working_last = 0;
  } else if (percent != 0 && percent != state.working_last) {
    state.working_last = percent;
    text += " " + std::to_string(percent) + "%";
  } else {
    if (state.sink.progress_mark) state.sink.progress_mark(mark);
    return;
  }
  if (state.sink.progress) state.sink.progress(text.c_str());
}

}  // namespace

// The + 1 avoids division by zero for an empty total and keeps the result below 100 when done
// equals total: 200 of 200 gives 20000 / 201 = 99.
void working(long done, long total) {
  // 64-bit: done * 100 passes 32 bits for files above 21 MB.
  int64_t percent = static_cast<int64_t>(done) * 100 / (static_cast<int64_t>(total) + 1);
  if (state.turning_mark) {
    working_with_mark(done, percent);
    return;
  }
  std::string text;
  // Only a changed, nonzero percentage is sent. With a total of 1000, done 10 gives 0 and shows
  // nothing, while done 11 gives 1100 / 1001 = 1 and shows 1%.
  if (percent != 0 && percent != state.working_last) {
    state.working_last = percent;
    text = std::string(TXT_WORKING) + " " + std::to_string(percent) + "%";
  } else if (percent == 0 && done == 0) {
    state.working_last = 0;
    text = TXT_WORKING;
  } else {
    return;
  }
  if (state.sink.progress) state.sink.progress(text.c_str());
}

void working_reset() { state.working_last = 0; }

void working_turning_mark(int on) {
  state.turning_mark = on != 0;
  state.turns = 0;
}

void fatal(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = message_vformat(format, args);
  va_end(args);
  if (state.sink.fatal_text) {
    state.sink.fatal_text(text.c_str());
  } else {
    std::fprintf(stdout, "%s\n", text.c_str());
    // Flushed here because fatal_end may leave by unwinding, and the exit that would flush stdout
    // is then not reached.
    std::fflush(stdout);
  }
  if (state.sink.fatal_end) state.sink.fatal_end();
  // Reached also when fatal_end returns, which keeps the noreturn promise.
  std::exit(1);
}

void internal_error(int number) { fatal(TXT_INTERNAL_ERROR, number); }

void messages_reset() {
  state.sink = message_sink{};
  state.working_last = 0;
  state.turning_mark = false;
  state.turns = 0;
}
