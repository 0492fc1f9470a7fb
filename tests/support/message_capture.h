// Test helper: captures every message and answers questions from a script.
#pragma once

#include <string>
#include <vector>

struct captured_message {
  int kind;  // MESSAGE_ERROR, MESSAGE_NOTE, or 'Q' for a question
  std::string text;
};

// While alive, installs a sink that records messages; questions take their
// answers from `answers` in order (1 yes, 0 no, -1 Esc), then `fallback`.
class message_capture {
 public:
  explicit message_capture(std::vector<int> answers = {}, int fallback = 0);
  ~message_capture();
  message_capture(const message_capture&) = delete;
  message_capture& operator=(const message_capture&) = delete;

  const std::vector<captured_message>& all() const;
  std::vector<std::string> texts() const;      // errors and notes only
  std::vector<std::string> questions() const;  // questions only
  std::vector<std::string> progress() const;
  void clear();
  // Installs the sink again after a reset removed it (a fixture member is
  // made before the fixture's SetUp resets everything).
  void attach();
};
