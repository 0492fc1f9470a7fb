// shapewright end to end: scripted sessions run headless, their snapshots,
// the files they save and generate, and the batch tool as the oracle of the
// compiled aperture and of the shape view's picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/byte_image.h"
#include "tests/apered/session.h"

namespace {

// Edit, type the text, leave the editor, and save it as NAME.
std::string edit_and_save(const std::string& typed, const std::string& name) {
  return "\"F\" \"E\" \"" + typed + "\" Esc \"S\" \"" + name + "\" Enter\n";
}

TEST(EditorSession, TypedLettersAreStoredInUpperCase) {
  temp_dir dir;
  auto r = run_session(dir, edit_and_save("mm pa 1,1", "T") + QUIT_FROM_FILES);
  EXPECT_EQ(r.run.status, 0) << r.run.err;
  EXPECT_EQ(dir.read("T.CAT"), "MM PA 1,1");
}

TEST(EditorSession, LoadMakesOneLineOfATwoLineFile) {
  temp_dir dir;
  dir.write("TWO.CAT", "MM:\nPD 1,1;");
  auto r = run_session(dir, std::string("\"F\" \"L\" \"two\" Enter Esc \"S\" \"ONE\" Enter\n") + QUIT_FROM_FILES);
  EXPECT_EQ(r.run.status, 0) << r.run.err;
  EXPECT_EQ(dir.read("ONE.CAT"), "MM: PD 1,1;");
}

TEST(EditorSession, MergeJoinsCommandsAfterTheHeader) {
  struct merge_case {
    const char* name;
    const char* script;  // from the start, ending in the Files menu
    const char* expected;
  };
  const merge_case cases[] = {
      // Into a text that ends without ";": ";" and B's commands.
      {"into text", "\"F\" \"L\" \"A\" Enter Esc \"M\" Enter \"B\" Enter Esc", "MM PD 1,1; PD 2,2;"},
      // Into a text that ends with ";": no second ";".
      {"after semicolon", "\"F\" \"L\" \"C\" Enter Esc \"M\" Enter \"B\" Enter Esc", "MM PD 1,1; PD 2,2;"},
      // A file without ":" comes whole.
      {"no header", "\"F\" \"L\" \"A\" Enter Esc \"M\" Enter \"D\" Enter Esc", "MM PD 1,1;PD 3,3"},
      // Two files into an empty text: the first whole, the second's commands.
      {"two into empty", "\"F\" \"M\" Enter \"B\" Space \"A\" Space Enter Esc", "INCH: PD 2,2;MM PD 1,1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp_dir dir;
    dir.write("A.CAT", "MM PD 1,1");
    dir.write("B.CAT", "INCH: PD 2,2;");
    dir.write("C.CAT", "MM PD 1,1;");
    dir.write("D.CAT", "PD 3,3");
    auto r = run_session(dir, std::string(c.script) + " \"S\" \"OUT\" Enter\n" + QUIT_FROM_FILES);
    EXPECT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_EQ(dir.read("OUT.CAT"), c.expected);
  }
}

TEST(EditorSession, MergeOfOneFileIntoAnEmptyTextNamesIt) {
  temp_dir dir;
  dir.write("B.CAT", "INCH: PD 2,2;");
  auto r = run_session(dir, "\"F\" \"M\" Enter snapshot Esc snapshot\n");
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_NE(r.screens[0].find("─ B.CAT ─"), std::string::npos) << r.screens[0];
}

TEST(EditorSession, GenerateAfterAFailedCompileSaysNothingLoaded) {
  temp_dir dir;
  auto r = run_session(dir, "\"F\" \"E\" \"PD 1,1\" Enter Esc \"G\" snapshot\n");
  ASSERT_FALSE(r.screens.empty());
  EXPECT_NE(r.screens[0].find("Nothing loaded"), std::string::npos) << r.screens[0];
  EXPECT_FALSE(std::filesystem::exists(dir.file("UNTITLED.CAP")));
}

TEST(EditorSession, QuitAfterOnlyOpeningTheEditorAsksToSave) {
  temp_dir dir;
  auto r = run_session(dir, "\"F\" \"E\" Esc Esc Esc \"Y\" snapshot \"N\"\n");
  EXPECT_EQ(r.run.status, 0) << r.run.err;
  ASSERT_FALSE(r.screens.empty());
  EXPECT_NE(r.screens[0].find("The CAT description has been edited.  Save it?"), std::string::npos)
      << r.screens[0];
}

TEST(EditorSession, QuitWithoutEditingAsksNothingMore) {
  temp_dir dir;
  auto r = run_session(dir, "Esc \"Y\"\n");
  EXPECT_EQ(r.run.status, 0) << r.run.err;
  EXPECT_TRUE(r.screens.empty());
}

// A configuration record of `version` with an inverted y axis flag, `size`
// bytes long.
std::string config_bytes(int version, int display_type, size_t size) {
  std::string bytes(size, '\0');
  auto* p = reinterpret_cast<uint8_t*>(bytes.data());
  put_u16(p, static_cast<uint16_t>(version));
  if (size > 134) put_u16(p + 132, static_cast<uint16_t>(display_type));
  if (size > 152) put_f64(p + 144, 1.0);
  return bytes;
}

TEST(EditorSession, DashArgumentNamesTheConfiguration) {
  struct config_case {
    const char* name;
    std::string myset;       // MYSET.PED ("" for none)
    std::string default_ped; // DEFAULT.PED ("" for none)
    const char* args;
    const char* message;     // expected on the first screen, or ""
    int page_height;         // of the snapshot
  };
  const config_case cases[] = {
      {"default read", "", config_bytes(821, 3, 1080), "", "", 350},
      {"dash wins", config_bytes(821, 4, 1080), config_bytes(821, 3, 1080), "-MYSET", "", 480},
      {"dash with extension", config_bytes(822, 3, 1080), "", "-MYSET.PED", "", 350},
      {"wrong version", config_bytes(820, 3, 1080), "", "-MYSET", "\"MYSET.PED\" is not a valid PED file", 480},
      {"short 821", config_bytes(821, 3, 600), "", "-MYSET", "error reading \"MYSET.PED\"", 480},
      {"missing", "", "", "-MYSET", "error reading \"MYSET.PED\"", 480},
      {"823 types above VGA", config_bytes(823, 9, 1080), "", "-MYSET", "", 480},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp_dir dir;
    if (!c.myset.empty()) dir.write("MYSET.PED", c.myset);
    if (!c.default_ped.empty()) dir.write("DEFAULT.PED", c.default_ped);
    auto r = run_session(dir, "snapshot\n", c.args);
    ASSERT_FALSE(r.screens.empty());
    if (*c.message)
      EXPECT_NE(r.screens[0].find(c.message), std::string::npos) << r.screens[0];
    else
      EXPECT_EQ(r.screens[0].find("error"), std::string::npos) << r.screens[0];
    EXPECT_EQ(read_png(dir.file("SCRN0001.PNG")).height, c.page_height);
  }
}

TEST(EditorSession, FailedCompilePutsTheCursorOnTheError) {
  temp_dir dir;
  // The compile stops at the "$"; Del then removes the character under the cursor.
  auto r = run_session(dir, std::string("\"F\" \"E\" \"MM PA 1,2 $;\" Enter Del Esc \"S\" \"T\" Enter\n") +
                                QUIT_FROM_FILES);
  EXPECT_EQ(r.run.status, 0) << r.run.err;
  EXPECT_EQ(dir.read("T.CAT"), "MM PA 1,2 ;");
}

TEST(EditorSession, OverlongTokenIsAnErrorAndTheTextStays) {
  temp_dir dir;
  const std::string text = "MM" + std::string(100, ' ') + "PD 1,1";
  auto r = run_session(dir, "\"F\" \"E\" \"" + text + "\" CtrlEnter snapshot Esc \"S\" \"T\" Enter\n" + QUIT_FROM_FILES);
  EXPECT_EQ(r.run.status, 0) << r.run.err;
  ASSERT_FALSE(r.screens.empty());
  EXPECT_NE(r.screens[0].find("yylex: Token buffer overflow"), std::string::npos) << r.screens[0];
  EXPECT_EQ(dir.read("T.CAT"), text);
}

TEST(EditorSession, QueryOnALineAfterAnOctagonLandsOnTheLinesCommand) {
  temp_dir dir;
  const std::string text = "MM OCTAGON 2,0.4142135 PT 0.1 PA 5,0 PD 8,0";
  const size_t command = text.find("PD");
  // Into the view, jump onto the line, Query, and delete the character the
  // editor cursor is on. Query leaves the view through an Esc it pushes
  // back; shapewright records such keys, so a script carries it too (the
  // file is played before the queue).
  auto r = run_session(dir, "\"F\" \"E\" \"" + text + "\" Enter \"J\" \"6.5\" Down \"0\" Enter \"Q\" Esc Del Esc \"S\" \"T\" Enter\n" + QUIT_FROM_FILES);
  EXPECT_EQ(r.run.status, 0) << r.run.err;
  const std::string saved = dir.read("T.CAT");
  ASSERT_EQ(saved.size(), text.size() - 1) << saved;
  size_t changed = 0;
  while (changed < saved.size() && saved[changed] == text[changed]) ++changed;
  EXPECT_GE(changed, command) << saved;
  EXPECT_LE(changed, command + 2) << saved;
}

TEST(EditorSession, QueryOnNothingStaysInTheView) {
  temp_dir dir;
  auto r = run_session(dir, "\"F\" \"E\" \"MM PT 0.1 PA 0,0 PD 8,0\" Enter \"J\" \"4\" Down \"3\" Enter \"Q\" snapshot\n");
  ASSERT_FALSE(r.screens.empty());
  EXPECT_NE(r.screens[0].find("CLickCenter or Ctrl M for menu"), std::string::npos) << r.screens[0];
}

TEST(EditorSession, GeneratedCapEqualsTheBatchCompileOfTheSavedText) {
  temp_dir dir;
  const std::string text = "INCH,RT45: THERMAL 0.1,0.06,0.01,4,1,45,360; PT 0.005 PA 0,0 PD 0.2,0.1";
  // Ctrl Enter compiles what Generate writes; Esc alone would not.
  auto r = run_session(dir, "\"F\" \"E\" \"" + text + "\" CtrlEnter Esc \"S\" \"X\" Enter \"G\" Enter\n" + QUIT_FROM_FILES);
  EXPECT_EQ(r.run.status, 0) << r.run.err;
  ASSERT_TRUE(std::filesystem::exists(dir.file("X.CAP")));
  auto batch = run_program(dir.path(), "shapewright-batch", "compile X.CAT B.CAP");
  ASSERT_EQ(batch.status, 0) << batch.err;
  EXPECT_EQ(dir.read("X.CAP"), dir.read("B.CAP"));
}

TEST(EditorSession, ShapeViewPictureEqualsTheBatchRender) {
  const char* texts[] = {
      "MM PT 0.2 PA 1,1 PD 2,2",
      "MM: OCTAGON 2,0.4142135; PT 0.1 PA 0,0 AA 1,1,270",
      "INCH,MX,MY,RT90: THERMAL50,40,10,4,1,45,360;",
      "MIL: ANNULUS 100,60,0; PA -40,-40 RA 40,40",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    temp_dir dir;
    dir.write("R.CAT", text);
    auto r = run_session(dir, std::string("\"F\" \"E\" \"") + text + "\" CtrlEnter snapshot\n");
    auto batch = run_program(dir.path(), "shapewright-batch", "render R.CAT R.PNG");
    ASSERT_EQ(batch.status, 0) << batch.err;
    const rgb_image screen = read_png(dir.file("SCRN0001.PNG"));
    const rgb_image rendered = read_png(dir.file("R.PNG"));
    ASSERT_GT(rendered.width, 0);
    // The drawing area is the lower left of the page.
    const rgb_image area = crop(screen, 0, screen.height - rendered.height, rendered.width, rendered.height);
    EXPECT_EQ(area.rgb, rendered.rgb);
  }
}

}  // namespace

namespace {

TEST(EditorSession, EscKeepsThePreviousCompileForGenerate) {
  temp_dir dir;
  dir.write("OLD.CAT", "MM PD 1,1");
  auto r = run_session(dir, "\"F\" \"E\" \"MM PD 1,1\" CtrlEnter \" PD 5,5\" Esc \"G\" Enter\n" + std::string(QUIT_FROM_FILES));
  EXPECT_EQ(r.run.status, 0) << r.run.err;
  auto batch = run_program(dir.path(), "shapewright-batch", "compile OLD.CAT OLD.CAP");
  ASSERT_EQ(batch.status, 0) << batch.err;
  EXPECT_EQ(dir.read("UNTITLED.CAP"), dir.read("OLD.CAP"));
}

TEST(EditorSession, HelpListAndViewHelpShowTheirTexts) {
  temp_dir dir;
  auto r = run_session(dir, "\"F\" \"H\" snapshot End snapshot Esc \"E\" \"MM PD 1,1\" Enter \"?\" snapshot Esc "
                            "Ctrl-M snapshot Esc\n");
  ASSERT_GE(r.screens.size(), 4u);
  EXPECT_NE(r.screens[0].find("This list contains DEDU code formats used to define custom"), std::string::npos)
      << r.screens[0];
  EXPECT_NE(r.screens[0].find("DEDU Commands"), std::string::npos) << r.screens[0];
  EXPECT_NE(r.screens[1].find("rotation,arclimit>"), std::string::npos) << r.screens[1];
  EXPECT_NE(r.screens[2].find("only be performed directly:"), std::string::npos) << r.screens[2];
  EXPECT_NE(r.screens[2].find(" CtrlM/ClickCenter  pop up menu"), std::string::npos) << r.screens[2];
  EXPECT_NE(r.screens[3].find("Jump relative (Alt J)"), std::string::npos) << r.screens[3];
}

}  // namespace

namespace {

TEST(EditorSession, LoadOfAnEmptyFileSaysSoAndLeavesTheTextEmpty) {
  temp_dir dir;
  dir.write("EMPTY.CAT", "");
  auto r = run_session(dir, std::string("\"F\" \"E\" \"MM PD 1,1\" Esc \"L\" \"EMPTY\" Enter snapshot \"E\" Esc \"S\" \"T\" Enter\n") + QUIT_FROM_FILES);
  EXPECT_EQ(r.run.status, 0) << r.run.err;
  ASSERT_FALSE(r.screens.empty());
  EXPECT_NE(r.screens[0].find("error reading \"EMPTY.CAT\""), std::string::npos) << r.screens[0];
  // The name typed stays the current name, proposed again by Save.
  EXPECT_TRUE(std::filesystem::exists(dir.file("T.CAT")));
  EXPECT_EQ(dir.read("T.CAT"), "");
}

}  // namespace

namespace {

// The names in `dir` other than the script, hidden ones too, sorted.
std::vector<std::string> files_in(const temp_dir& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    if (e.path().filename() != "S.KEY") names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A description whose .CAT and .CAP are both well over 512 bytes.
std::string long_description() {
  std::string text = "MM PT 0.1 PA 0,0";
  for (int i = 1; i <= 150; ++i) text += " PD " + std::to_string(i) + "," + std::to_string(i % 7);
  return text;
}

TEST(EditorSession, AnAgreedOverwriteReplacesTheFile) {
  struct overwrite_case {
    const char* name;
    const char* script;  // from the Files menu with the text compiled
    const char* file;
  };
  const overwrite_case cases[] = {
      {"save", "\"S\" \"T\" Enter \"Y\"", "T.CAT"},
      {"generate", "\"G\" Enter \"Y\"", "UNTITLED.CAP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp_dir dir;
    dir.write(c.file, "OLD");
    auto r = run_session(dir, "\"F\" \"E\" \"MM PD 1,1\" CtrlEnter Esc " + std::string(c.script) + "\n" +
                                  QUIT_FROM_FILES);
    EXPECT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_EQ(files_in(dir), std::vector<std::string>{c.file});
    EXPECT_NE(dir.read(c.file), "OLD");
  }
}

TEST(EditorSession, AFailedWriteKeepsTheOldFile) {
  struct failure_case {
    const char* name;
    const char* script;  // from the Files menu with the text compiled
    const char* file;
  };
  const failure_case cases[] = {
      {"save", "\"S\" \"T\" Enter \"Y\"", "T.CAT"},
      {"generate", "\"G\" Enter \"Y\"", "UNTITLED.CAP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp_dir dir;
    dir.write(c.file, "OLD");
    // Files may not grow past 512 bytes, so the write fails as on a full
    // disk (no snapshot could be written either). The text still counts as
    // unsaved: quitting asks to save it, and No answers.
    auto r = run_session(dir, "\"F\" \"E\" \"" + long_description() + "\" CtrlEnter Esc " + c.script + " " +
                                  QUIT_FROM_FILES,
                         "", 512);
    EXPECT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_EQ(files_in(dir), std::vector<std::string>{c.file});
    EXPECT_EQ(dir.read(c.file), "OLD");
  }
}

}  // namespace
