// Keystroke files: playback with motion, captions, pauses and snapshots
// under the virtual clock, the pacing of each program, and recording.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/messages.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "tests/support/message_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/key_fixture.h"
#include "ui/key_break.h"
#include "ui/key_codes.h"
#include "ui/key_context.h"
#include "ui/key_reader.h"
#include "ui/key_screen.h"
#include "ui/keyfile_record.h"
#include "ui/pointer_mouse.h"

namespace {

// Plays keystroke files through key_read() and records keys into them, with a virtual clock that
// makes each wait an exact number of ticks. A test writes its bytes to PLAY.KEY with play(), which
// also opens the file, and then reads keys as a program would. The fixture works inside a
// temporary folder, because playback and recording use the current one. Tests that go through
// several programs reset the key modules first, then choose the program, then open the file, since
// pacing and the handling of pushed keys depend on the program.
class KeyfileTest : public KeyTest {
 protected:
  void SetUp() override {
    KeyTest::SetUp();
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    home_ = cwd;
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);  // snapshots go to the current folder
  }
  // Leaves the temporary folder before dir_ is destroyed, which happens only after TearDown.
  void TearDown() override {
    KeyTest::TearDown();
    ASSERT_EQ(chdir(home_.c_str()), 0);
  }
  // Opened as "play" but written as PLAY.KEY: the extension is added and the case of the name does
  // not matter.
  void play(const std::string& bytes, int pace = KEYFILE_PLAY) {
    dir_.write("PLAY.KEY", bytes);
    record_open("play", pace);
  }
  // Each key read and the ticks the clock moved for it.
  std::vector<std::pair<int, int>> read_all(int keys) {
    std::vector<std::pair<int, int>> got;
    for (int i = 0; i < keys; ++i) {
      // The clock is read around a single key_read(), so the ticks of pauses and captions passed
      // on the way count for the key that follows them.
      const uint32_t before = clock_ticks();
      const int code = key_read();
      got.push_back({code, static_cast<int>(clock_ticks() - before)});
    }
    return got;
  }
  temp_dir dir_;
  std::string home_;
};

// The text must hold no NUL of its own, because the first one ends the caption.
std::string caption(const std::string& text) { return key_words({KEY_CAPTION}) + text + std::string(1, '\0'); }

TEST_F(KeyfileTest, PlaybackOfMotionCaptionPauseAndSnapshot) {
  message_capture capture;
  play(key_words({'a', KEY_MOTION, 3, -2}) + caption("Look here") +
       key_words({KEY_PAUSE, 36, KEY_SNAPSHOT, KEY_ENTER}));
  // Three reads cover the whole file: caption, pause and snapshot return no key. The pause of 36
  // is added to the 9 ticks of Enter, which makes 45, and the caption adds nothing.
  const std::vector<std::pair<int, int>> want = {{'a', 4}, {KEY_MOTION, 4}, {KEY_ENTER, 36 + 9}};
  EXPECT_EQ(read_all(3), want);
  // A motion comes back as one key; its two numbers are left in these variables.
  EXPECT_EQ(pointer_dx, 3);
  EXPECT_EQ(pointer_dy, -2);
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"Look here"});  // no window: a note
  // One snapshot writes a picture and a text file under the same number.
  EXPECT_FALSE(dir_.read("SCRN0001.PNG").empty());
  EXPECT_FALSE(dir_.read("SCRN0001.TXT").empty());
  // The file ends: the keys come from the keyboard again.
  keyboard_press(PC_KEY_B, 0);
  EXPECT_EQ(read_all(1), (std::vector<std::pair<int, int>>{{'b', 0}}));
}

// The plain keys here take 4 ticks in shapewright, while Enter and Esc take 9 in both programs. In
// motarnex the first key takes 18 + 4 and the motion and F1 take 3. The pause of 5 is added to
// Esc, giving 14. The fast pace drops the pause as well as the waits between keys.
TEST_F(KeyfileTest, PacingOfEachProgram) {
  const std::string file = key_words({'a', KEY_MOTION, 1, 1, KEY_ENTER, KEY_F1, KEY_PAUSE, 5, KEY_ESC});
  struct Case {
    const char* what;
    int program, pace;
    std::vector<std::pair<int, int>> want;
  } cases[] = {
      {"shapewright", KEY_PROGRAM_SHAPEWRIGHT, KEYFILE_PLAY,
       {{'a', 4}, {KEY_MOTION, 4}, {KEY_ENTER, 9}, {KEY_F1, 4}, {KEY_ESC, 5 + 9}}},
      {"motarnex P!", KEY_PROGRAM_MOTARNEX, KEYFILE_PLAY,
       {{'a', 18 + 4}, {KEY_MOTION, 3}, {KEY_ENTER, 9}, {KEY_F1, 3}, {KEY_ESC, 5 + 9}}},
      {"motarnex S!", KEY_PROGRAM_MOTARNEX, KEYFILE_PLAY_FAST,
       {{'a', 0}, {KEY_MOTION, 0}, {KEY_ENTER, 0}, {KEY_F1, 0}, {KEY_ESC, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The reset comes before the program is set and the file opened, so that neither is lost and
    // nothing of the previous case is left.
    key_modules_reset();
    key_program_set(c.program);
    play(file, c.pace);
    EXPECT_EQ(read_all(5), c.want);
  }
}

// Z is already waiting when playback starts. In shapewright it cuts the pause of 100 and also the
// usual 4 ticks of 'a', so the total is 0; in motarnex the full 104 pass. The key read is 'a' both
// times, not Z.
TEST_F(KeyfileTest, AKeyEndsShapewrightsPausesButNotMotarnexs) {
  const std::string file = key_words({KEY_PAUSE, 100, 'a'});
  keyboard_press(PC_KEY_Z, 0);
  play(file);
  EXPECT_EQ(read_all(1), (std::vector<std::pair<int, int>>{{'a', 0}}));
  key_modules_reset();
  key_program_set(KEY_PROGRAM_MOTARNEX);
  keyboard_press(PC_KEY_Z, 0);
  play(file);
  EXPECT_EQ(read_all(1), (std::vector<std::pair<int, int>>{{'a', 100 + 4}}));
}

struct window_call {
  int top, left, bottom, right, role;
  std::string title;
  std::vector<std::string> lines;
  bool closed = false;
};
// The handle given out by open_window() is an index into this list. It is cleared for each case so
// that the first caption is again windows[0].
std::vector<window_call> windows;
int open_window(int top, int left, int bottom, int right, int role) {
  windows.push_back({top, left, bottom, right, role, "", {}});
  return static_cast<int>(windows.size()) - 1;
}
void close_window(int handle) { windows[handle].closed = true; }
void title_window(int handle, const char* text) { windows[handle].title = text; }
void text_window(int handle, int, int, int, const char* text) { windows[handle].lines.push_back(text); }

TEST_F(KeyfileTest, CaptionWindows) {
  // The braces set the hooks that are not assigned below to null.
  key_screen_hooks hooks{};
  hooks.window_open = open_window;
  hooks.window_close = close_window;
  hooks.window_title = title_window;
  hooks.window_text = text_window;
  const std::string file = caption("Hi") + caption("two\nlines") + key_words({'x'});
  struct Case {
    int program;
    int width;  // "** press any key to continue **" plus 2, or plus 4
  } cases[] = {{KEY_PROGRAM_SHAPEWRIGHT, 33}, {KEY_PROGRAM_MOTARNEX, 35}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    key_modules_reset();
    // Set after the reset and before play(), so the hooks are in place when key_read() reaches the
    // first caption.
    key_screen_set_hook(&hooks);
    key_program_set(c.program);
    windows.clear();
    play(file);
    // One read passes both captions and returns the key behind them, with no key press supplied by
    // the test.
    EXPECT_EQ(key_read(), 'x');
    ASSERT_EQ(windows.size(), 2u);
    const window_call& w = windows[0];
    EXPECT_EQ(w.top, 6);
    EXPECT_EQ(w.left, 8);
    EXPECT_EQ(w.bottom, 8);
    // The frame lies outside the text: from column 8 to 42 there are 33 columns between the
    // borders, and from row 6 to 8 one row. A second line of text moves the bottom to 9.
    EXPECT_EQ(w.right, 8 + c.width + 1);
    EXPECT_EQ(w.title, TXT_PAUSE);
    // The line is padded to the full width, so "Hi" is followed by 31 blanks in shapewright and 33
    // in motarnex.
    EXPECT_EQ(w.lines, std::vector<std::string>{"Hi" + std::string(c.width - 2, ' ')});
    EXPECT_TRUE(w.closed);
    EXPECT_EQ(windows[1].bottom, 9);
    EXPECT_EQ(windows[1].lines.size(), 2u);
  }
}

// No key is waiting on the keyboard when the file ends, so the next read ends the process with
// code 3. EXPECT_EXIT runs that read in a child process, and the test itself goes on.
TEST_F(KeyfileTest, HeadlessThePlaybackEndingEndsTheInput) {
  play(key_words({'a'}));
  EXPECT_EQ(key_read(), 'a');
  EXPECT_EXIT(key_read(), ::testing::ExitedWithCode(3), "no more input");
}

void fatal_to_stderr(const char* text) { std::fprintf(stderr, "%s\n", text); }

TEST_F(KeyfileTest, ABreakDuringPlaybackEndsTheProgram) {
  message_sink sink{};
  // EXPECT_EXIT compares its pattern with stderr, so the fatal text has to be sent there.
  sink.fatal_text = fatal_to_stderr;
  message_sink_set_hook(&sink);
  play(key_words({'a', 'b'}));
  EXPECT_EQ(key_read(), 'a');
  // The break takes effect at the next key_read(), which ends the program with code 0 instead of
  // returning 'b'.
  break_signal();
  EXPECT_EXIT(key_read(), ::testing::ExitedWithCode(0), "\\*\\* BREAK \\*\\*");
}

TEST_F(KeyfileTest, AFileThatCannotBeOpenedEndsTheProgram) {
  message_sink sink{};
  sink.fatal_text = fatal_to_stderr;
  message_sink_set_hook(&sink);
  EXPECT_EXIT(record_open("missing", KEYFILE_PLAY), ::testing::ExitedWithCode(1),
              "Cannot open keystroke record file \"missing.KEY\"");
}

// An empty name gives record.key, a name without an extension gets .KEY, and keys.rec stays as it
// is. The pushed 'q' is in the file only for shapewright.
TEST_F(KeyfileTest, RecordingNamesAndWhatIsRecorded) {
  struct Case {
    const char* what;
    int program;
    std::string name, file;
    std::string want;
  } cases[] = {
      {"shapewright records the queue too", KEY_PROGRAM_SHAPEWRIGHT, "", "record.key",
       key_words({'q', 'k', KEY_MOTION, -1, 0})},
      {"motarnex records keyboard and mouse only", KEY_PROGRAM_MOTARNEX, "MINE", "MINE.KEY",
       key_words({'k', KEY_MOTION, -1, 0})},
      {"a name with an extension keeps it", KEY_PROGRAM_MOTARNEX, "keys.rec", "keys.rec",
       key_words({'k', KEY_MOTION, -1, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    key_modules_reset();
    key_program_set(c.program);
    ASSERT_EQ(pointer_init(), 3);
    // Makes a movement to the left arrive as KEY_MOTION; the injected -64 then counts as one step
    // and is recorded as -1, 0.
    input_context_current.motion_keys[MOTION_LEFT] = KEY_MOTION;
    record_open(c.name.c_str(), KEYFILE_RECORD);
    key_push('q');
    EXPECT_EQ(key_read(), 'q');
    keyboard_press(PC_KEY_K, 0);
    EXPECT_EQ(key_read(), 'k');
    mouse_inject_motion(-64, 0);
    EXPECT_EQ(key_read(), KEY_MOTION);
    key_push(KEY_SNAPSHOT);  // never written
    EXPECT_EQ(key_read(), KEY_SNAPSHOT);
    // Closed before the file is read back, so that the comparison sees the finished recording.
    keyfile_close();
    EXPECT_EQ(dir_.read(c.file), c.want);
  }
}

// Recording and playback are open at the same time. The motion is written with its numbers, but
// the pause is not, so the new file is shorter than the one played.
TEST_F(KeyfileTest, ShapewrightRecordsWhatItPlays) {
  record_open("out", KEYFILE_RECORD);
  play(key_words({'a', KEY_PAUSE, 2, KEY_MOTION, 5, 6}));
  EXPECT_EQ(key_read(), 'a');
  EXPECT_EQ(key_read(), KEY_MOTION);
  keyfile_close();
  EXPECT_EQ(dir_.read("out.KEY"), key_words({'a', KEY_MOTION, 5, 6}));
}

// A key the program pushes while a file plays (a menu's choice) comes next
// in motarnex, whose files hold no pushed keys; shapewright's files hold
// them, so there the file goes on first.
TEST_F(KeyfileTest, PushedKeysDuringPlayback) {
  struct Case {
    int program;
    std::vector<int> want;
  } cases[] = {
      {KEY_PROGRAM_MOTARNEX, {'a', 'x', 'b'}},
      {KEY_PROGRAM_SHAPEWRIGHT, {'a', 'b', 'x'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    key_modules_reset();
    key_program_set(c.program);
    play(key_words({'a', 'b'}), KEYFILE_PLAY_FAST);
    std::vector<int> got = {key_read()};
    // Pushed while 'b' is still unread in the file, so the next two reads show which source goes
    // first.
    key_push('x');
    got.push_back(key_read());
    got.push_back(key_read());
    EXPECT_EQ(got, c.want);
  }
}

// The motion lacks its second number. Playback stops there without returning KEY_MOTION, and the
// read goes on to the keyboard.
TEST_F(KeyfileTest, ATruncatedCommandEndsPlayback) {
  play(key_words({'a', KEY_MOTION, 5}));
  EXPECT_EQ(key_read(), 'a');
  // B must be waiting before the second read; with playback over and no key there, the read would
  // end the process.
  keyboard_press(PC_KEY_B, 0);
  EXPECT_EQ(key_read(), 'b');
  EXPECT_EQ(keyfile_playing(), 0);
}

}  // namespace
