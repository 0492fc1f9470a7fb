// shapewright-batch run as a process: the bytes it writes, its messages on
// standard error and its exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/aper/aper_test_util.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs the batch program through the shell in a temporary directory and checks its exit status,
// its two output streams and the file it leaves. Each test writes its input files, calls run_batch
// and compares the result either with bytes spelled out in hex or with compile_text run on the
// same text in this process. The cases expect status 0 for success, 1 when a description does not
// compile or gives nothing to show, and 2 for bad usage or a file that cannot be used.
struct run_result {
  int status;
  std::string errors;
  std::string output;
};

run_result run_batch(const temp_dir& dir, const std::string& arguments) {
  // The cd makes relative names resolve in the test's directory. The arguments go in unquoted so
  // that the shell splits them; a caller quotes what the shell must leave alone.
  std::string command = "cd '" + dir.path() + "' && '" + TARN_BIN_DIR +
                        "/shapewright-batch' " + arguments + " > stdout.txt 2> stderr.txt";
  int raw = std::system(command.c_str());
  run_result r;
  // std::system returns a wait status, not the exit code. A run that did not exit normally becomes
  // -1, which matches no expected status.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.errors = dir.read("stderr.txt");
  r.output = dir.read("stdout.txt");
  return r;
}

// The range constructor keeps the zero bytes that a CAP image is full of.
std::string bytes_of(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

struct batch_case {
  const char* name;
  std::string cat;
  int status;
  std::string cap_hex;  // expected OUT.CAP; empty: no file written
  std::string errors;
};

TEST(ShapewrightBatch, CompilesDescriptionFiles) {
  const batch_case cases[] = {
      {"one line", "MM PD 1,0",
       0, "89 00 00 00 00 00 00 00 00 00 40 42 0f 00 00 00 00 00 32 00 03 40 42 0f 00 00 00 00 00 00",
       ""},
      {"two lines become one", "MM:\r\nPT 0.2 PD 1,1;\r\n",
       0, "89 00 60 79 fe ff 60 79 fe ff e0 c8 10 00 e0 c8 10 00 37 00 01 40 0d 03 00 03 40 42 0f 00 "
          "40 42 0f 00 00",
       ""},
      {"tabs and high bytes are blanks", "MM\tPD\xe9" "1,0\x01",
       0, "89 00 00 00 00 00 00 00 00 00 40 42 0f 00 00 00 00 00 32 00 03 40 42 0f 00 00 00 00 00 00",
       ""},
      {"not upper-cased", "mm pd 1,0", 1, "",
       "unexpected character 'm' (must declare units at start)\n"
       "Syntax error (must declare units at start)\n"},
      {"syntax error", "MM PA 0,0 MX", 1, "", "Syntax error\n"},
      {"macro check", "MM OCTAGON 0", 1, "",
       "A zero value for outside diameter is NOT ALLOWED\nFor correct format, press <ESC> H\n"},
      {"draws nothing", "MM", 1, "", "Nothing loaded\n"},
      {"blank file", "   \n", 1, "", "Syntax error (must declare units at start)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp_dir dir;
    dir.write("IN.CAT", c.cat);
    run_result r = run_batch(dir, "compile IN.CAT OUT.CAP");
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.errors, c.errors);
    EXPECT_EQ(r.output, "");
    // A failed compile must leave no output file behind.
    EXPECT_EQ(std::filesystem::exists(dir.file("OUT.CAP")), !c.cap_hex.empty());
    if (!c.cap_hex.empty()) {
      EXPECT_EQ(dir.read("OUT.CAP"), bytes_of(hex_bytes(c.cap_hex)));
    }
  }
}

TEST(ShapewrightBatch, WritesWhatTheCompilerCompiled) {
  const char* text = "INCH,MX,MY,RT90: THERMAL50,40,10,4,1,45,360;";
  temp_dir dir;
  dir.write("HELP.CAT", text);
  run_result r = run_batch(dir, "compile HELP.CAT HELP.CAP");
  // Stops here on failure, since there would be no output file to compare.
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(dir.read("HELP.CAP"), bytes_of(compile_text(text).file));
}

TEST(ShapewrightBatch, ReadsAtMost8000Characters) {
  // What lies past character 8000 is not read. Long numbers fill the text
  // without a separator run the scanner would refuse.
  std::string number = std::string(78, '0') + "1";
  std::string text = "MM PU";
  // One pair adds 1 + 79 + 1 + 79 + 6 = 166 characters, so 48 pairs after the 5-character head
  // give 7973, and the resize below adds 27 blanks.
  for (int pair = 0; pair < 48; ++pair) text += " " + number + "," + number + "      ";
  ASSERT_LT(text.size(), 8000u);
  text.resize(8000, ' ');
  temp_dir dir;
  // A '$' is an unexpected character to the scanner, so the compile would fail if anything past
  // the cut were read.
  dir.write("LONG.CAT", text + "$$$");
  run_result r = run_batch(dir, "compile LONG.CAT LONG.CAP");
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(dir.read("LONG.CAP"), bytes_of(compile_text(text).file));
  // The cut is said on standard error; the exit status stays the compile's.
  EXPECT_EQ(r.errors, "\"LONG.CAT\" is longer than 8000 characters - the rest is not read\n");
}

// `head` followed by pen-up moves to long numbers and blanks up to exactly
// `length` characters (blank runs stay short of the scanner's token buffer).
std::string filled(const std::string& head, size_t length) {
  const std::string number = std::string(78, '0') + "1";
  std::string text = head;
  while (text.size() + 166 < length) text += " PU " + number + "," + number + "  ";
  // Each round above adds 165 characters and stops before reaching the length, so this pads and
  // does not cut. With a 9-character head and length 8000, 48 rounds give 7929 and 71 blanks
  // follow.
  text.resize(length, ' ');
  return text;
}

TEST(ShapewrightBatch, SaysWhenTheDescriptionIsCut) {
  const std::string cut = "\"IN.CAT\" is longer than 8000 characters - the rest is not read\n";
  const std::string fits = filled("MM PD 1,0", 8000);
  // Cut in the middle of a number: what is left is still read and compiled.
  const std::string in_a_number = filled("MM PD 1,0", 7992) + " PD 2,123";
  struct cut_case {
    const char* name;
    std::string cat;
    int status;
    std::string errors;
  };
  // The warning depends on what lies past character 8000: blanks and line ends there are silent,
  // anything else is reported. In the last case 7997 + 4 characters lose the ';', and the MX left
  // after PA is a syntax error, so both messages appear in that order.
  const cut_case cases[] = {
      {"exactly 8000", fits, 0, ""},
      {"one more", fits + ";", 0, cut},
      {"a command more", fits + " PD 2,2", 0, cut},
      // Trailing blanks and line ends would have become blanks anyway.
      {"blanks and line ends more", fits + "  \r\n\t\n", 0, ""},
      {"a letter after blanks", fits + "\n\nX", 0, cut},
      {"cut in a number", in_a_number, 0, cut},
      {"cut and not compiled", filled("MM PA 0,0", 7997) + " MX;", 1, cut + "Syntax error\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp_dir dir;
    dir.write("IN.CAT", c.cat);
    run_result r = run_batch(dir, "compile IN.CAT OUT.CAP");
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.errors, c.errors);
    EXPECT_EQ(std::filesystem::exists(dir.file("OUT.CAP")), c.status == 0);
    if (c.status == 0) {
      // The expected bytes come from the first 8000 characters alone, the part the program should
      // have read.
      EXPECT_EQ(dir.read("OUT.CAP"), bytes_of(compile_text(c.cat.substr(0, 8000)).file));
    }
  }
}

TEST(ShapewrightBatch, FindsFilesAsDosDoes) {
  temp_dir dir;
  std::filesystem::create_directory(dir.file("Shapes"));
  dir.write("Shapes/pad.cat", "MM PD 1,0");
  // The single quotes keep the shell from eating the backslashes. Directory and input file are
  // found whatever their case, and the new file gets its name as typed.
  run_result r = run_batch(dir, "compile 'SHAPES\\PAD.CAT' 'shapes\\PAD.CAP'");
  EXPECT_EQ(r.status, 0) << r.errors;
  // Header 20, one line record 9 and the end byte 1.
  EXPECT_EQ(dir.read("Shapes/PAD.CAP").size(), 30u);
}

TEST(ShapewrightBatch, OverlongTokenEndsWithStatus1) {
  temp_dir dir;
  // The 100 line ends form one run of separators, too long for the scanner's token buffer.
  dir.write("GAP.CAT", "MM" + std::string(100, '\n') + "PD 1,1");
  run_result r = run_batch(dir, "compile GAP.CAT GAP.CAP");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.errors, "yylex: Token buffer overflow\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("GAP.CAP")));
}

TEST(ShapewrightBatch, BadUsageAndUnreadableFiles) {
  temp_dir dir;
  dir.write("EMPTY.CAT", "");
  dir.write("OK.CAT", "MM PD 1,1");
  std::filesystem::create_directory(dir.file("sub"));
  struct usage_case {
    const char* arguments;
    const char* errors;
  };
  const char* const usage =
      "usage: shapewright-batch compile IN.CAT OUT.CAP\n"
      "       shapewright-batch render IN.CAT|IN.CAP OUT.PNG [--display N] [--window X1,Y1,X2,Y2]\n";
  // An empty file and a directory get the same message as a missing file. No case creates OUT.CAP,
  // so they can share one directory.
  const usage_case cases[] = {
      {"", usage},
      {"compile OK.CAT", usage},
      {"build OK.CAT OUT.CAP", usage},
      {"compile OK.CAT OUT.CAP extra", usage},
      {"compile MISSING.CAT OUT.CAP", "error reading \"MISSING.CAT\"\n"},
      {"compile EMPTY.CAT OUT.CAP", "error reading \"EMPTY.CAT\"\n"},
      {"compile sub OUT.CAP", "error reading \"sub\"\n"},
      {"compile OK.CAT nodir/OUT.CAP",
       "disk full or other error writing \"nodir/OUT.CAP\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    run_result r = run_batch(dir, c.arguments);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.errors, c.errors);
    EXPECT_FALSE(std::filesystem::exists(dir.file("OUT.CAP")));
  }
}

// render: its usage, unreadable inputs and outputs, failed compiles and
// shapes without height; a drawn picture is checked against the editor's
// view in the editor's own tests.
TEST(ShapewrightBatch, RenderOutcomes) {
  temp_dir dir;
  dir.write("OK.CAT", "MM PT 0.1 PA 1,1 PD 2,2");
  dir.write("FLAT.CAT", "MM PD 1,0");
  dir.write("BAD.CAT", "MM PA 1,2 $;");
  dir.write("BAD.CAP", "not an aperture at all");
  const char* const render_usage =
      "usage: shapewright-batch render IN.CAT|IN.CAP OUT.PNG [--display N] [--window X1,Y1,X2,Y2]\n";
  struct render_case {
    const char* arguments;
    int status;
    const char* errors;  // null: not compared
  };
  // FLAT.CAT is a horizontal line of zero width, so its own box has no height and the render
  // fails; a window given by hand supplies the height and the same shape is drawn. A window
  // without width, such as 1,1,1,2, is refused as bad usage.
  const render_case cases[] = {
      {"render OK.CAT", 2, render_usage},
      {"render OK.CAT OUT.PNG --display 0", 2, render_usage},
      {"render OK.CAT OUT.PNG --display 15", 2, render_usage},
      {"render OK.CAT OUT.PNG --window 1,1,1,2", 2, render_usage},
      {"render OK.CAT OUT.PNG --window 1,1,2", 2, render_usage},
      {"render OK.CAT OUT.PNG --colour 3", 2, render_usage},
      {"render MISSING.CAT OUT.PNG", 2, "error reading \"MISSING.CAT\"\n"},
      {"render BAD.CAP OUT.PNG", 2, "\"BAD.CAP\" is not a valid CAP file\n"},
      {"render OK.CAT nodir/OUT.PNG", 2, "disk full or other error writing \"nodir/OUT.PNG\"\n"},
      {"render BAD.CAT OUT.PNG", 1, "unexpected character '$'\n"},
      {"render FLAT.CAT OUT.PNG", 1, "the shape has no height - the view shows nothing\n"},
      {"render FLAT.CAT OUT.PNG --window -1,-1,2,1", 0, ""},
      {"render OK.CAT OUT.PNG --display 3", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    // The cases share a directory, so a picture from an earlier one must not pass for this one's.
    std::filesystem::remove(dir.file("OUT.PNG"));
    run_result r = run_batch(dir, c.arguments);
    EXPECT_EQ(r.status, c.status);
    if (c.errors) {
      EXPECT_EQ(r.errors, c.errors);
    }
    EXPECT_EQ(std::filesystem::exists(dir.file("OUT.PNG")), c.status == 0);
  }
}

}  // namespace
