// The message capture: every message kept, questions answered from a script.
#include "tests/support/message_capture.h"

#include "core/messages.h"

namespace {
// The sink's callbacks receive no object to work on, so the records and the script live here at
// file scope. All captures share them: constructing a second one wipes what the first recorded.
std::vector<captured_message> captured;
std::vector<std::string> progress_texts;
std::vector<int> scripted;
size_t next_answer = 0;
int fallback_answer = 0;

void on_show(int kind, const char* text) { captured.push_back({kind, text}); }
void on_progress(const char* text) { progress_texts.emplace_back(text); }
int on_ask(const char* question) {
  captured.push_back({'Q', question});
  // With answers {1, 0} and fallback -1, the third question gets -1, and so does each one after
  // it.
  return next_answer < scripted.size() ? scripted[next_answer++] : fallback_answer;
}
}  // namespace

message_capture::message_capture(std::vector<int> answers, int fallback) {
  captured.clear();
  progress_texts.clear();
  scripted = std::move(answers);
  next_answer = 0;
  fallback_answer = fallback;
  attach();
}

void message_capture::attach() {
  message_sink sink{};
  sink.show = on_show;
  sink.ask = on_ask;
  sink.progress = on_progress;
  message_sink_set_hook(&sink);
}

// Sets null, not the sink that was in force before the constructor ran.
message_capture::~message_capture() { message_sink_set_hook(nullptr); }

const std::vector<captured_message>& message_capture::all() const { return captured; }

std::vector<std::string> message_capture::texts() const {
  std::vector<std::string> out;
  for (auto& m : captured)
    if (m.kind != 'Q') out.push_back(m.text);
  return out;
}

std::vector<std::string> message_capture::questions() const {
  std::vector<std::string> out;
  for (auto& m : captured)
    if (m.kind == 'Q') out.push_back(m.text);
  return out;
}

std::vector<std::string> message_capture::progress() const { return progress_texts; }

// Only the records go; the script keeps its place, so the next question takes the next unused
// answer.
void message_capture::clear() {
  captured.clear();
  progress_texts.clear();
}
