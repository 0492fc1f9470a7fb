// motarnex-batch end to end: exit codes, dump lines and standard error on
// small fixtures.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/plotter_definition.h"
#include "platform/byte_image.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using outcome = program_run;

// Runs motarnex-batch on small files in a temporary folder and compares its exit status, dump and
// standard error with exact text. Each test writes its inputs first, the binary lists, definitions
// and racks through the write_ helpers and the data files as plain strings, then calls run with
// file names relative to that folder. Dumped coordinates are in nanometres, and with no definition
// given X1 is a thousandth of an inch, 25400. The statuses expected are 0 for success, 1 when some
// file was not read or its plot was dropped, 2 for bad usage and 3 when a partly read file was
// kept.
class BatchTest : public testing::Test {
 protected:
  outcome run(const std::string& args) { return run_program(tmp_.path(), "motarnex-batch", args); }
  // An aperture list of (code, type, X in nm) rows.
  void write_apr(const std::string& name, const std::vector<std::vector<int>>& rows) {
    // Six bytes of header and 64 for each row; bytes not set below stay zero. A row is given as
    // code, type, size, but the entry starts with the type and holds the code at offset 4. For
    // {10, 1, 254000} as first row, the type is at byte 6, the code at 10 and the size at 16; the
    // second entry starts at byte 70.
    std::string b(6 + 64 * rows.size(), '\0');
    auto* p = reinterpret_cast<uint8_t*>(b.data());
    put_i16(p, 247);
    put_i16(p + 2, static_cast<int16_t>(rows.size()));
    p[4] = 1;
    for (size_t i = 0; i < rows.size(); ++i) {
      uint8_t* e = p + 6 + 64 * i;
      e[0] = static_cast<uint8_t>(rows[i][1]);
      put_i16(e + 4, static_cast<int16_t>(rows[i][0]));
      // The position in the list, counted from 0, goes in beside the code.
      put_i16(e + 8, static_cast<int16_t>(i));
      put_i32(e + 10, rows[i][2]);
    }
    tmp_.write(name, b);
  }
  // Writes a plotter definition, which is what PDF means here. The digit counts are stored
  // unchecked, so that a test can write ones the program must refuse; they are cut to a byte, so
  // 255 is the largest that survives. Units 0 is inches and 1 is millimetres.
  void write_pdf(const std::string& name, int whole, int precision, int units) {
    std::string b(942, '\0');
    auto* p = reinterpret_cast<uint8_t*>(b.data());
    put_i16(p, 431);
    p[PDF_AT_WHOLE_DIGITS] = static_cast<uint8_t>(whole);
    p[PDF_AT_PRECISION] = static_cast<uint8_t>(precision);
    p[PDF_AT_UNITS] = static_cast<uint8_t>(units);
    p[PDF_AT_MODAL_TOOL_PECK] = 1;
    tmp_.write(name, b);
  }
  // A rack of the given diameters (nm), in mm.
  void write_rck(const std::string& name, const std::vector<int32_t>& diameters) {
    // The same six-byte header shape as the aperture list, but 22 bytes for each tool, starting
    // with its diameter.
    std::string b(6 + 22 * diameters.size(), '\0');
    auto* p = reinterpret_cast<uint8_t*>(b.data());
    put_i16(p, 628);
    put_i16(p + 2, static_cast<int16_t>(diameters.size()));
    p[4] = 1;
    for (size_t i = 0; i < diameters.size(); ++i) {
      put_i32(p + 6 + 22 * i, diameters[i]);
      p[6 + 22 * i + 4] = 1;
      p[6 + 22 * i + 5] = 12;
    }
    tmp_.write(name, b);
  }
  // googletest builds a new fixture object for each test, so each test has its own temp_dir.
  temp_dir tmp_;
};

TEST_F(BatchTest, ReadsRs274dIntoRecords) {
  write_apr("LIST.APR", {{10, 1, 254000}, {11, 0, 127000}});
  tmp_.write("board.gbr",
             "G90*\nD10*\nX1000Y1000D03*\nD11*\nX0Y0D02*\nX2000Y0D01*\n"
             "G03X3000Y1000I0J1000D01*\nM02*\n");
  outcome o = run("--apr LIST.APR board.gbr --dump -");
  EXPECT_EQ(o.status, 0);
  // The dump lists traces and arcs before pads, though the pad was flashed first. The number after
  // 00 is the aperture's place in the list, not its D code: D10 is 0 and D11 is 1. The arc line
  // gives centre, start and end; the centre is the start (2000,0) plus I0 J1000, so (2000,1000),
  // or 50800000 25400000.
  EXPECT_EQ(o.out,
            "L1 trace 00 1 0 0 50800000 0\n"
            "L1 arc 00 1 50800000 25400000 50800000 0 76200000 25400000 ccw\n"
            "L1 pad 00 0 25400000 25400000\n");
  EXPECT_EQ(o.err, "");
}

TEST_F(BatchTest, Rs274xWithTheCodesInTheList) {
  write_apr("LIST.APR", {{10, 1, 254000}, {11, 0, 127000}});
  tmp_.write("x.gbr",
             "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.0100*%\n%ADD11C,0.0050*%\n"
             "D10*\nX10000Y10000D03*\nD11*\nX0Y0D02*\nX20000Y0D01*\nM02*\n");
  // The list is named in lower case and without its extension, and LIST.APR must still be found.
  // This dump goes to a file, where the other tests use - for standard output.
  outcome o = run("--apr list x.gbr --dump out.txt");
  EXPECT_EQ(o.status, 0);
  // The same picture as in the test above, now with four decimals: X10000 is one inch, 25400000.
  EXPECT_EQ(tmp_.read("out.txt"),
            "L1 trace 00 1 0 0 50800000 0\nL1 pad 00 0 25400000 25400000\n");
  // The parameter blocks are read: %MOIN agrees with the definition, and
  // the definitions agree with the list's entries (a Draw entry is round).
  EXPECT_EQ(o.err, "x.gbr block 1: %FSLAX24Y24* - switching to embedded data format\n");
}

TEST_F(BatchTest, QuestionsAndAnswers) {
  tmp_.write("a.gbr", "D10*X1Y1D03*D11*X2Y2D01*");
  // No list is given and no option answers the question, so the answer is No and nothing is read.
  outcome no = run("a.gbr --dump -");
  EXPECT_EQ(no.status, 1);
  EXPECT_EQ(no.out, "");
  EXPECT_EQ(no.err,
            "Aperture List A is not loaded\n"
            "Do you want to generate it from the input data? No\n");

  outcome yes = run("--add a.gbr --dump -");
  EXPECT_EQ(yes.status, 0);
  // The list is made from the codes as they turn up, D10 first and D11 second. The trace starts at
  // the flashed pad, since a flash also moves the current point.
  EXPECT_EQ(yes.out, "L1 trace 00 1 25400 25400 50800 50800\nL1 pad 00 0 25400 25400\n");
}

TEST_F(BatchTest, FormatOptionsApplyToTheFilesAfterThem) {
  write_apr("L.APR", {{10, 1, 1000}});
  write_pdf("MM.PDF", 2, 6, 1);
  tmp_.write("1.gbr", "D10*X1Y1D03*");
  tmp_.write("2.gbr", "D10*X1Y1D03*");
  // The definition stands between the two files, so it governs 2.gbr alone, while the list given
  // first serves both. With six decimals of a millimetre, X1 is a single nanometre there, against
  // 25400 in 1.gbr.
  outcome o = run("--apr L.APR 1.gbr --pdf mm 2.gbr --dump -");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "L1 pad 00 0 25400 25400\nL2 pad 00 0 1 1\n");
}

// Without --format, and with --format auto, each file is read as its first
// blocks tell; --format auto refuses a file they tell nothing of, no
// --format reads it as Gerber (as before formats were told).
TEST_F(BatchTest, FormatsToldByTheFiles) {
  write_apr("L.APR", {{10, 1, 1000}, {1, 1, 1000}});
  tmp_.write("d.gbr", "D10*X1Y1D03*X2Y2D03*");
  tmp_.write("x.gbr", "%FSLAX23Y23*%\n%MOIN*%\nD10*X1Y1D03*\n");
  tmp_.write("h.plt", "IN;SP1;PU0,0;PD1000,0;PU;");
  tmp_.write("e.drl", "M48\nMETRIC,TZ\nT1C0.8\n%\nT1\nX1000Y2000\nM30\n");
  tmp_.write("note.txt", "A note, not data.\n");
  struct Case {
    const char* args;
    int status;
    std::string out;
    std::string err;
  };
  // In the fifth row the refused note.txt still uses up layer 1, so d.gbr lands on layer 2. Units
  // differ by format: 1000 HPGL steps of 0.025 mm make 25000000, and X1000 in the metric drill
  // file is 1 mm, 1000000.
  const Case cases[] = {
      {"d.gbr", 0, "L1 pad 00 0 25400 25400\nL1 pad 00 0 50800 50800\n", ""},
      {"--format auto d.gbr x.gbr", 0,
       "L1 pad 00 0 25400 25400\nL1 pad 00 0 50800 50800\nL2 pad 00 0 25400 25400\n", ""},
      {"h.plt", 0, "L1 trace 00 0 0 0 25000000 0\n", ""},
      {"e.drl", 0, "L1 pad 00 0 1000000 2000000\n",
       "setting this layer to use aperture list T\n"
       "e.drl block 4: % - switching to embedded data format\n"},
      {"--format auto note.txt d.gbr", 1, "L2 pad 00 0 25400 25400\nL2 pad 00 0 50800 50800\n",
       "not reading \"note.txt\": not Gerber, Excellon or HPGL data\n"},
      {"note.txt", 0, "",
       "note.txt block 1: A note, not data.  - Syntax error - proceeding\n"},
      {"--format auto missing.gbr", 1, "", "cannot find file \"missing.gbr\"\n"},
      // A format given is a format kept.
      {"--format gerber h.plt", 1, "", "h.plt block 2: SP1; - Syntax error - proceeding\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    outcome o = run(std::string("--apr L.APR ") + c.args + " --dump -");
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.out, c.out);
    // Compares just the beginning of standard error, as long as the expected text. Further
    // messages do not fail a row, and an empty err puts no condition on the output.
    EXPECT_EQ(o.err.substr(0, c.err.size()), c.err);
  }
}

TEST_F(BatchTest, PartialReadsStillDump) {
  write_apr("L.APR", {{10, 1, 1000}});
  // Each * ends a block, so the coordinate that is out of range is in block 3, after one good pad.
  tmp_.write("bad.gbr", "D10*X1Y1D03*X99999999999Y0D03*");
  tmp_.write("good.gbr", "D10*X2Y2D03*");
  // --yes keeps what was read and goes on with the next file.
  outcome o = run("--apr L.APR --yes bad.gbr good.gbr --errors E --dump -");
  EXPECT_EQ(o.status, 3);  // every file read, one not completely
  EXPECT_EQ(o.out, "L1 pad 00 0 25400 25400\nL2 pad 00 0 50800 50800\n");
  EXPECT_EQ(o.err,
            "bad.gbr block 3: X99999999999Y0D03* - X value out of range\n"
            "Do partial plot? Yes\n"
            "Quit reading? No\n");
  // The error file takes the message but not the questions and their answers.
  EXPECT_EQ(tmp_.read("E.ERR"), "bad.gbr block 3: X99999999999Y0D03* - X value out of range\n");

  // --stop-on-error stops after it.
  outcome stop = run("--apr L.APR --yes --stop-on-error bad.gbr good.gbr --dump -");
  // 1 and not 3, although the partial plot was kept: good.gbr was left unread.
  EXPECT_EQ(stop.status, 1);
  EXPECT_EQ(stop.out, "L1 pad 00 0 25400 25400\n");
  EXPECT_EQ(stop.err,
            "bad.gbr block 3: X99999999999Y0D03* - X value out of range\n"
            "Do partial plot? Yes\n"
            "Quit reading? Yes\n");

  outcome on = run("--apr L.APR bad.gbr good.gbr --dump -");
  EXPECT_EQ(on.status, 1);
  // Without --yes the first file's pad is dropped, yet reading goes on, and good.gbr keeps layer
  // 2.
  EXPECT_EQ(on.out, "L2 pad 00 0 50800 50800\n");  // partial plot No, quit No
}

// One missing file does not keep the later ones from being read, whatever
// --yes answers; --stop-on-error stops there.
TEST_F(BatchTest, AMissingFileStopsOnlyWithStopOnError) {
  write_apr("L.APR", {{10, 1, 1000}});
  tmp_.write("good.gbr", "D10*X2Y2D03*");
  // The last row is the one that matters for precedence: --yes does not turn the answer to the
  // second question back to No. Where reading goes on, the missing file has still taken layer 1.
  struct Case {
    const char* options;
    const char* out;
    const char* quit;
  } cases[] = {
      {"--yes", "L2 pad 00 0 50800 50800\n", "No"},
      {"", "L2 pad 00 0 50800 50800\n", "No"},
      {"--stop-on-error", "", "Yes"},
      {"--yes --stop-on-error", "", "Yes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    outcome o = run(std::string("--apr L.APR ") + c.options + " missing.gbr good.gbr --dump -");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.err, std::string("cannot find file \"missing.gbr\"\nQuit reading? ") + c.quit + "\n");
  }
}

TEST_F(BatchTest, TheUsageTextSaysWhichQuestionsEachOptionAnswers) {
  // No arguments at all is bad usage, which prints the text searched below on standard error.
  outcome o = run("");
  EXPECT_EQ(o.status, 2);
  for (const char* text : {"--yes", "\"Do partial plot?\"", "--stop-on-error", "\"Quit reading?\"",
                           "--add", "\"Do you want to automatically add to the list?\""}) {
    SCOPED_TRACE(text);
    EXPECT_NE(o.err.find(text), std::string::npos);
  }
}

TEST_F(BatchTest, APartialPlotKeptIsReadButNotCompletely) {
  write_apr("L.APR", {{10, 1, 1000}});
  tmp_.write("bad.gbr", "D10*X1Y1D03*X99999999999Y0D03*");
  outcome kept = run("--apr L.APR --yes bad.gbr --dump -");
  // The same broken file gives 3 when its first pad is kept and 1 when it is thrown away, so a
  // caller can tell the two apart.
  EXPECT_EQ(kept.status, 3);
  EXPECT_EQ(kept.out, "L1 pad 00 0 25400 25400\n");
  outcome dropped = run("--apr L.APR bad.gbr --dump -");  // partial plot No: nothing kept
  EXPECT_EQ(dropped.status, 1);
  EXPECT_EQ(dropped.out, "");
}

TEST_F(BatchTest, BadDefinitionFilesAreMessagesNotCrashes) {
  write_apr("L.APR", {{10, 1, 1000}});
  tmp_.write("a.gbr", "D10*X1Y1D03*");
  // One byte, so the file ends inside the two-byte number that write_pdf puts first. WRONG.PDF has
  // the full 942 bytes but the wrong contents, which leads to the other message.
  tmp_.write("SHORT.PDF", std::string("\xAF", 1));
  tmp_.write("WRONG.PDF", std::string(942, 'x'));
  outcome s = run("--apr L.APR --pdf SHORT a.gbr --dump -");
  EXPECT_EQ(s.status, 1);
  // The first line names the file with the extension added, the second repeats the name as typed
  // on the command line.
  EXPECT_EQ(s.err,
            "error reading \"SHORT.PDF\"\n"
            "not reading \"a.gbr\": the plotter definition was not loaded from \"SHORT\"\n");
  outcome w = run("--apr L.APR --pdf WRONG.PDF a.gbr --dump -");
  EXPECT_EQ(w.status, 1);
  EXPECT_EQ(w.err,
            "\"WRONG.PDF\" is not a valid PDF file\n"
            "not reading \"a.gbr\": the plotter definition was not loaded from \"WRONG.PDF\"\n");
  outcome m = run("--apr L.APR --pdf NONE a.gbr");
  EXPECT_EQ(m.status, 1);
  // A definition that does not exist gets the same message as one that is too short.
  EXPECT_EQ(m.err,
            "error reading \"NONE.PDF\"\n"
            "not reading \"a.gbr\": the plotter definition was not loaded from \"NONE\"\n");
}

// Precision 70 used to divide by zero at the first coordinate, precision 25
// to store the pad at (0,0).
TEST_F(BatchTest, DefinitionsWhoseDigitsCannotBeReadAreRefused) {
  write_apr("L.APR", {{10, 1, 1000}});
  tmp_.write("a.gbr", "D10*X1Y1D03*");
  struct Case {
    int whole;
    int precision;
    const char* err;
  };
  const Case cases[] = {
      {2, 70,
       "\"P.PDF\": Whole Digits 2 and Precision 70 cannot be read - Precision must be 0-9\n"},
      {2, 25,
       "\"P.PDF\": Whole Digits 2 and Precision 25 cannot be read - Precision must be 0-9\n"},
      {255, 255,
       "\"P.PDF\": Whole Digits 255 and Precision 255 cannot be read - Precision must be 0-9\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.precision);
    // Written again under one name in each round, so the command line stays the same and just the
    // digits differ.
    write_pdf("P.PDF", c.whole, c.precision, 0);
    outcome o = run("--apr L.APR --pdf P a.gbr --dump -");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, std::string(c.err) +
                         "not reading \"a.gbr\": the plotter definition was not loaded from \"P\"\n");
  }
}

TEST_F(BatchTest, BadUsage) {
  // In order: nothing to do, an option without its value, an unknown format, an unknown option,
  // and --dump without a name.
  const char* cases[] = {"", "--format", "--format gif a.gbr", "--frobnicate a.gbr",
                         "--dump"};
  for (const char* args : cases) {
    SCOPED_TRACE(args);
    outcome o = run(args);
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("usage: motarnex-batch"), std::string::npos);
  }
}

TEST_F(BatchTest, MissingDataFile) {
  outcome o = run("--add nothing.gbr");
  EXPECT_EQ(o.status, 1);
  // The question about the list is asked and answered before the data file is looked for, so its
  // lines come first.
  EXPECT_EQ(o.err,
            "Aperture List A is not loaded\n"
            "Do you want to generate it from the input data? Yes\n"
            "cannot find file \"nothing.gbr\"\n");
}

TEST_F(BatchTest, BadListFile) {
  tmp_.write("BAD.APR", "garbage");
  tmp_.write("a.gbr", "D10*");
  outcome o = run("--apr BAD a.gbr");
  EXPECT_EQ(o.status, 1);
  // Standard error is compared whole, so a failed list must not also bring up the question about
  // generating one.
  EXPECT_EQ(o.err,
            "\"BAD.APR\" is not a valid APR file\n"
            "not reading \"a.gbr\": aperture list A was not loaded from \"BAD\"\n");
}

// A list or rack that cannot be loaded keeps only the files that need it
// from being read.
TEST_F(BatchTest, ABadListOrRackStopsOnlyTheFilesThatNeedIt) {
  write_apr("L.APR", {{10, 1, 1000}});
  write_rck("R.RCK", {1000000});
  tmp_.write("BAD.APR", "garbage");
  tmp_.write("BAD.RCK", "garbage");
  tmp_.write("a.gbr", "D10*X1Y1D03*");
  tmp_.write("d.drl", "T1\nX1Y1\n");
  // The Gerber file needs the aperture list and the drill file needs the rack. With a bad list the
  // drill file is still read, as layer 2; with a bad rack the Gerber file is still read, as layer
  // 1.
  struct Case {
    const char* list;
    const char* rack;
    const char* out;
    const char* err;
  } cases[] = {
      {"BAD", "R.RCK", "L2 pad 00 0 25400 25400\n",
       "\"BAD.APR\" is not a valid APR file\n"
       "not reading \"a.gbr\": aperture list A was not loaded from \"BAD\"\n"
       "setting this layer to use aperture list T\n"},
      {"L.APR", "BAD", "L1 pad 00 0 25400 25400\n",
       "\"BAD.RCK\" is not a valid RCK file\n"
       "not reading \"d.drl\": the drill rack was not loaded from \"BAD\"\n"},
      {"NONE", "R.RCK", "L2 pad 00 0 25400 25400\n",
       "cannot find file \"NONE.APR\"\n"
       "not reading \"a.gbr\": aperture list A was not loaded from \"NONE\"\n"
       "setting this layer to use aperture list T\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " " + c.rack);
    // --format drill comes after a.gbr and so applies to d.drl alone.
    outcome o = run(std::string("--apr ") + c.list + " --rck " + c.rack +
                    " a.gbr --format drill d.drl --dump -");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.err, c.err);
  }
  // --stop-on-error: nothing after the first file that cannot be read.
  outcome o = run("--stop-on-error --apr BAD --rck R.RCK a.gbr --format drill d.drl --dump -");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  // The rack is good and d.drl could have been read, but the run ends first. Unlike with a missing
  // data file, no "Quit reading?" line is printed.
  EXPECT_EQ(o.err,
            "\"BAD.APR\" is not a valid APR file\n"
            "not reading \"a.gbr\": aperture list A was not loaded from \"BAD\"\n");
}

// Paths longer than the layer record's file-name field (51 characters) are
// read all the same, and messages name them in full.
TEST_F(BatchTest, PathsLongerThanTheLayersFileNameField) {
  write_apr("L.APR", {{10, 1, 1000}});
  const std::string folder(60, 'f');
  const std::string deep = folder + "/" + folder + "/" + folder + "/" + folder + "/" + folder;
  // Makes the outer folders on the way, so the first one is there for the shorter path as well.
  std::filesystem::create_directories(tmp_.file(deep));
  // The unknown G99 is there to draw a message naming the file; the read still succeeds with
  // status 0.
  const std::string data = "D10*X1Y1D03*G99*";
  tmp_.write(folder + "/a.gbr", data);
  tmp_.write(deep + "/a.gbr", data);
  const std::string paths[] = {
      folder + "/a.gbr",               // relative, too long for the field
      tmp_.file(folder + "/a.gbr"),    // absolute
      deep + "/a.gbr",                 // over 300 characters
      "./" + folder + "/../" + folder + "/a.gbr",
  };
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    outcome o = run("--apr L.APR '" + path + "' --dump -");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "L1 pad 00 0 25400 25400\n");
    // The error window's lines are at most 75 characters.
    std::string unwrapped;
    for (char ch : o.err) {
      if (ch != '\n') unwrapped += ch;
    }
    // Taking out the line breaks gives back the message whole, whatever the path's length; this
    // holds because wrapping adds nothing but the breaks.
    EXPECT_EQ(unwrapped, path + " block 3: G99* - ignoring code G99");

    // One letter more gives a name that does not exist in the same folder. This message is
    // expected on a single line, however long, so it is compared without joining.
    const std::string missing = path + "x";
    o = run("--apr L.APR '" + missing + "' --dump -");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "cannot find file \"" + missing + "\"\n");
  }
  // The HPGL reader names the file the same way.
  tmp_.write(deep + "/p.plt", "IN;ZZ;");
  outcome o = run("--apr L.APR --format hpgl '" + deep + "/p.plt' --dump -");
  EXPECT_EQ(o.status, 0);
  // The HPGL message is not broken into lines either, and gives its position in brackets after the
  // path.
  EXPECT_EQ(o.err, deep + "/p.plt(1): Ignoring \"ZZ\"\n");
}

}  // namespace
