// The script codec of keystroke files: names, compiling, showing, errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/key_fixture.h"
#include "ui/keyfile_codec.h"

namespace {

// Checks the codec in both directions: script text is compiled to file bytes, and file bytes are
// shown as a script. Expected bytes are built by key_words() from plain integers and turned into
// vectors here, so a table can list codes instead of raw bytes. The round-trip test joins the two
// directions by showing bytes and compiling the result. Refused input must return 0 together with
// an exact message, and for scripts also the line.
std::vector<uint8_t> bytes_of(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Uses EXPECT, so after a failed compile the caller still gets whatever is in `out` and its own
// comparison runs too; the message then carries the line and the error text.
std::vector<uint8_t> compiled(const std::string& script) {
  std::vector<uint8_t> out;
  int line = 0;
  std::string error;
  EXPECT_EQ(keyfile_compile(script, &out, &line, &error), 1) << "line " << line << ": " << error;
  return out;
}

// Ctrl-H, Ctrl-I and Ctrl-M have codes of their own (132, 131, 133) because 8, 9 and 13 already
// mean Backspace, Tab and Enter; Ctrl-J stays 10. The word for pause is 16 bits wide, so 65535 is
// stored as -1. The byte \x80 must become 128, not -128, which is Alt-9.
TEST(KeyfileCodec, ItemsCompileToTheirWords) {
  struct Case {
    const char* script;
    std::vector<int> words;
  } cases[] = {
      {"\"ab\"", {'a', 'b'}},
      {"\"say \\\"hi\\\" \\\\\"", {'s', 'a', 'y', ' ', '"', 'h', 'i', '"', ' ', '\\'}},
      {"Enter Esc Tab Backspace CtrlEnter Space", {13, 27, 9, 8, 159, 32}},
      {"Up Down Left Right Home End PgUp PgDn Ins Del", {-72, -80, -75, -77, -71, -79, -73, -81, -82, -83}},
      {"F1 F10 F11 F12", {-59, -68, -133, -134}},
      {"Shift-F1 Shift-F12 Ctrl-F1 Ctrl-F11 Alt-F1 Alt-F12", {-84, -136, -94, -137, -104, -140}},
      {"Ctrl-A Ctrl-C Ctrl-H Ctrl-I Ctrl-J Ctrl-M Ctrl-Z", {1, 3, 132, 131, 10, 133, 26}},
      {"Alt-A Alt-J Alt-Z Alt-1 Alt-9 Alt-0 Alt-Minus", {-30, -36, -44, -120, -128, -129, -130}},
      {"enter ESC alt-x", {13, 27, -45}},
      {"key 128 key -15 key 0", {128, -15, 0}},
      {"move 3 -2", {134, 3, -2}},
      {"pause 36 snapshot", {137, 36, 136}},
      {"pause 65535", {137, -1}},
      {"\"a\" # a comment \"b\"\nEnter", {'a', 13}},
      {"\"\\x80\"", {0x80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(compiled(c.script), bytes_of(key_words(c.words)));
  }
}

// Caption text takes one byte per character, not a word. "Hi" and its NUL are three bytes, so the
// Enter after them starts at an odd offset and the whole file has seven bytes.
TEST(KeyfileCodec, CaptionsAreNulTerminatedText) {
  EXPECT_EQ(compiled("caption \"Hi\" Enter"),
            bytes_of(key_words({135}) + std::string("Hi") + std::string(1, '\0') + key_words({13})));
  EXPECT_EQ(compiled("caption \"a\\xE9\""),
            bytes_of(key_words({135}) + std::string("a\xE9") + std::string(1, '\0')));
}

TEST(KeyfileCodec, InvalidScriptsSayWhereAndWhat) {
  struct Case {
    const char* script;
    int line;
    const char* error;
  } cases[] = {
      {"Enter\nBogus", 2, "unknown key name \"Bogus\""},
      {"\"open", 1, "the text has no closing quote"},
      {"\n\nmove 3", 3, "move needs a whole number"},
      {"move 3\n4", 1, "move needs a whole number"},
      {"key x1", 1, "key needs a whole number, not \"x1\""},
      {"key 40000", 1, "key 40000 is out of range -32768 to 32767"},
      {"pause -1", 1, "pause -1 is out of range 0 to 65535"},
      {"key 135", 1, "key 135 is a command: write it with move, caption or pause"},
      {"caption Enter", 1, "caption needs a quoted text"},
      {"\"\\q\"", 1, "unknown escape \\q (use \\\", \\\\ or \\xHH)"},
      {"\"\\x00\"", 1, "\\x00 cannot be in a text"},
      {"\"\xC3\xA9\"", 1, "only printable ASCII in quotes; write other characters as \\xHH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::vector<uint8_t> out;
    int line = 0;
    std::string error;
    EXPECT_EQ(keyfile_compile(c.script, &out, &line, &error), 0);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(error, c.error);
  }
}

TEST(KeyfileCodec, ShowWritesTheNames) {
  // 132 has a name and is shown as Ctrl-H, while 128 and -15 have none and fall back to `key`. The
  // quote inside the text comes out escaped.
  const std::string bytes = key_words({'h', 'i', ' ', '"', 13, -59, 132, 134, 3, -2, 137, 36, 136, 128, -15});
  std::string script, error;
  ASSERT_EQ(keyfile_show(bytes_of(bytes), &script, &error), 1) << error;
  EXPECT_EQ(script, "\"hi \\\"\" Enter\nF1 Ctrl-H move 3 -2 pause 36\nsnapshot\nkey 128 key -15\n");
}

TEST(KeyfileCodec, ShowThenCompileGivesTheSameBytes) {
  std::vector<int> every;
  // These three codes take what follows them as arguments and would swallow the next codes of the
  // run. 136 takes none and can stay.
  for (int code = -300; code <= 300; ++code)
    if (code != 134 && code != 135 && code != 137) every.push_back(code);
  std::string bytes = key_words(every) + key_words({134, -32768, 32767, 137, 65535}) + key_words({135}) +
                      std::string("odd \"\\\x01\xFF text") + std::string(1, '\0') + key_words({27});
  for (int i = 0; i < 100; ++i) bytes += key_words({'a' + i % 26});
  std::string script, error;
  ASSERT_EQ(keyfile_show(bytes_of(bytes), &script, &error), 1) << error;
  EXPECT_EQ(compiled(script), bytes_of(bytes)) << script;
}

TEST(KeyfileCodec, ShowRefusesWhatIsNoKeystrokeFile) {
  struct Case {
    std::string bytes;
    const char* error;
  } cases[] = {
      {key_words({'a'}) + "b", "the file has an odd number of bytes: it is no keystroke file"},
      {key_words({134, 1}), "the file ends inside a mouse motion (134)"},
      {key_words({137}), "the file ends inside a pause (137)"},
      {key_words({135}) + "no end", "the file ends inside a caption (135) without its NUL"},
  };
  // The unfinished caption has eight bytes, an even number, so it is refused for its missing NUL
  // and not for its size.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    std::string script, error;
    EXPECT_EQ(keyfile_show(bytes_of(c.bytes), &script, &error), 0);
    EXPECT_EQ(error, c.error);
  }
}

// Two codes sharing a name would fail here, since the name leads back to only one of them. Codes
// without a name are skipped.
TEST(KeyfileCodec, EveryNameMeansOneCode) {
  for (int code = -32768; code <= 32767; ++code) {
    const std::string name = keyfile_key_name(code);
    if (name.empty()) continue;
    int back = 0;
    ASSERT_EQ(keyfile_name_code(name, &back), 1) << name;
    EXPECT_EQ(back, code) << name;
  }
}

}  // namespace
