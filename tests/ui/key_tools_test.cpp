// As processes: tarn-keys both ways, and headless playback into a small
// program that reads keys until the input runs out.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/key_fixture.h"

namespace {

// Runs tarn-keys and a key reading probe as separate processes in a temporary directory and judges
// them by exit status, output and the files they leave. Scripts are compiled to keystroke files,
// shown as text again, or played into the probe, which prints the code of each key it gets.
TEST(TarnKeys, ShowThenCompileGivesBackTheBytes) {
  temp_dir dir;
  // Codes with arguments take the words after them: 134, 3, -2 is a move and 137, 36 a pause. The
  // caption after 135 is bytes up to a zero, here 12 + 1 = 13, so the word 128 starts at an odd
  // offset. The zero is appended apart because a string built from a literal stops at the first
  // one.
  const std::string bytes = key_words({'D', 'I', 'R', 13, -72, 134, 3, -2, 137, 36, 136, 27, -133, 159}) +
                            key_words({135}) + std::string("Now \"quoted\"") + std::string(1, '\0') +
                            key_words({128});
  dir.write("IN.KEY", bytes);
  program_run shown = run_program(dir.path(), "tarn-keys", "show IN.KEY");
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.out,
            "\"DIR\" Enter\nUp move 3 -2 pause 36\nsnapshot\nEsc\nF11 CtrlEnter\n"
            "caption \"Now \\\"quoted\\\"\"\nkey 128\n");
  dir.write("script.txt", shown.out);
  program_run compiled = run_program(dir.path(), "tarn-keys", "compile script.txt OUT.KEY");
  ASSERT_EQ(compiled.status, 0) << compiled.err;
  EXPECT_EQ(dir.read("OUT.KEY"), bytes);
}

TEST(TarnKeys, BadScriptsAndUsage) {
  temp_dir dir;
  dir.write("bad.txt", "\"ok\" Enter\n# fine\npause ten\n");
  struct Case {
    const char* args;
    const char* err;
  } cases[] = {
      {"compile bad.txt OUT.KEY", "bad.txt:3: pause needs a whole number, not \"ten\"\n"},
      {"compile missing.txt OUT.KEY", "tarn-keys: cannot read \"missing.txt\"\n"},
      {"show missing.key", "tarn-keys: cannot read \"missing.key\"\n"},
      {"frobnicate", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    program_run r = run_program(dir.path(), "tarn-keys", c.args);
    EXPECT_EQ(r.status, 2);
    // A null err stands for the usage text, of which only the first form is looked for.
    if (c.err)
      EXPECT_EQ(r.err, c.err);
    else
      EXPECT_NE(r.err.find("usage: tarn-keys compile SCRIPT OUT.KEY"), std::string::npos);
  }
  // The valid first line of bad.txt must not reach the output file either.
  EXPECT_TRUE(dir.read("OUT.KEY").empty());
}

constexpr const char* PROBE = "../tests/key_loop_probe";

TEST(HeadlessPlayback, AnUnfinishedScriptEndsWithStatus3AndASnapshot) {
  temp_dir dir;
  dir.write("run.txt", "\"ab\" pause 100 Enter\n");
  ASSERT_EQ(run_program(dir.path(), "tarn-keys", "compile run.txt RUN.KEY").status, 0);
  dir.write("SCRN0001.PNG", "taken");  // the snapshot takes the next free name
  program_run r = run_program(dir.path(), PROBE, "-P!run");
  // The other scripts end in q, on which the probe stops with status 0. This one has no q, so the
  // probe asks for a key after the 13 and finds none. The pause gives no key of its own.
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "97\n98\n13\n");
  EXPECT_EQ(r.err, "no more input\n");
  EXPECT_FALSE(dir.read("SCRN0002.PNG").empty());
  const std::string text = dir.read("SCRN0002.TXT");
  ASSERT_FALSE(text.empty());
  // The symbol takes three bytes in UTF-8, hence the length 3.
  EXPECT_EQ(text.substr(0, 3), "\u266A");  // the last key shown, 13, as its CP437 symbol
}

TEST(HeadlessPlayback, AFinishedScriptEndsTheProgramItself) {
  temp_dir dir;
  dir.write("run.txt", "\"xq\"\n");
  ASSERT_EQ(run_program(dir.path(), "tarn-keys", "compile run.txt RUN.KEY").status, 0);
  program_run r = run_program(dir.path(), PROBE, "-S!RUN.KEY motarnex");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "120\n113\n");
  // A run that ends by its own q takes no closing snapshot.
  EXPECT_TRUE(dir.read("SCRN0001.PNG").empty());
}

TEST(HeadlessPlayback, SnapshotsOfAScript) {
  temp_dir dir;
  dir.write("run.txt", "\"A\" snapshot \"B\" snapshot \"q\"\n");
  ASSERT_EQ(run_program(dir.path(), "tarn-keys", "compile run.txt RUN.KEY").status, 0);
  program_run r = run_program(dir.path(), PROBE, "/p!run");
  EXPECT_EQ(r.status, 0) << r.err;
  // Each snapshot shows the screen at its place in the script: the first is taken after A and
  // before B, and the next one gets the next number.
  EXPECT_EQ(dir.read("SCRN0001.TXT").substr(0, 1), "A");
  EXPECT_EQ(dir.read("SCRN0002.TXT").substr(0, 1), "B");
  EXPECT_FALSE(dir.read("SCRN0002.PNG").empty());
}

TEST(HeadlessPlayback, RecordingAScriptAndPlayingItBack) {
  temp_dir dir;
  dir.write("run.txt", "\"hi\" F1 move 2 -1 \"q\"\n");
  ASSERT_EQ(run_program(dir.path(), "tarn-keys", "compile run.txt RUN.KEY").status, 0);
  program_run r = run_program(dir.path(), PROBE, "-P!run -R!again");
  ASSERT_EQ(r.status, 0) << r.err;
  // Playback and recording run together, so the recorded file has to match byte for byte, with the
  // mouse move and the final q in it.
  EXPECT_EQ(dir.read("again.KEY"), dir.read("RUN.KEY"));
}

}  // namespace
