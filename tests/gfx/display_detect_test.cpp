// Tests of display detection: adapters from the BIOS data and ports, options, forced types,
// geometry.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/graphics_device.h"
#include "platform/video.h"
#include "tests/gfx/gfx_fixture.h"
#include "core/messages.h"

namespace {

const char* const DANGER = ">>> DANGER <<< - requested/detected display types do not match";
const char* const NO_ADAPTER = "No graphics adapter detected";

// Counts the samples taken by either fake status port. Tests that check it set it to 0 first.
int status_reads = 0;
// The top bit changes as the count grows: reads 1 and 2 give 0x00, reads 3 to 5 give 0x80, reads 6
// to 8 give 0x00 again.
uint8_t toggling_status() { return (++status_reads / 3) % 2 ? 0x80 : 0x00; }
uint8_t steady_status() {
  ++status_reads;
  return 0x00;
}

using DisplayDetect = GfxTest;

// Runs detection on one made-up adapter per row. The two monochrome rows differ only in their
// status function: a top bit that changes makes the card a Hercules, a steady one leaves the type
// at AutoSense. The EGA with a mono monitor also ends without a type, yet it takes the EGA aspect
// of 0.7865.
TEST_F(DisplayDetect, AdaptersAreRecognisedFromTheBiosDataAndPorts) {
  struct Case {
    const char* name;
    display_adapter adapter;
    int type;
    double aspect;
    int text_kind;
  };
  const Case cases[] = {
      {"stand-in", display_standin_adapter(), DISPLAY_VGA, 1.0, TEXT_KIND_COLOR},
      {"EGA colour", {0x60, 0x00, 3, nullptr}, DISPLAY_EGA, 0.7865, TEXT_KIND_COLOR},
      {"EGA mono monitor", {0x62, 0x01, 7, nullptr}, DISPLAY_AUTOSENSE, 0.7865, TEXT_KIND_MONO},
      {"EGA not active", {0x68, 0x01, 3, nullptr}, DISPLAY_AUTOSENSE, 1.0, TEXT_KIND_MONO},
      {"Hercules", {0x00, 0x00, 7, toggling_status}, DISPLAY_HERCULES, 0.69513, TEXT_KIND_MONO},
      {"plain monochrome", {0x00, 0x00, 7, steady_status}, DISPLAY_AUTOSENSE, 1.0, TEXT_KIND_MONO},
      {"CGA", {0x00, 0x00, 3, nullptr}, DISPLAY_CGA, 0.4494, TEXT_KIND_CGA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Options are scanned once until the next reset, so each row needs its own.
    graphics_reset();
    display_adapter_set(&c.adapter);
    char prog[] = "prog";
    char* argv[] = {prog, nullptr};
    // The call returns 1 when a type was found and 0 when it stays at AutoSense.
    EXPECT_EQ(display_parse_options(1, argv), c.type != DISPLAY_AUTOSENSE);
    EXPECT_EQ(screen_state.detected_type, c.type);
    EXPECT_DOUBLE_EQ(screen_state.aspect_ratio, c.aspect);
    EXPECT_EQ(screen_state.text_kind, c.text_kind);
  }
}

// A status bit that never changes gives no reason to stop early, so the sampling runs to its limit
// of 256 * 65 = 16640 reads.
TEST_F(DisplayDetect, PlainMonochromeCardIsSampledInFull) {
  status_reads = 0;
  const display_adapter mono = {0x00, 0x00, 7, steady_status};
  display_detect(mono);
  EXPECT_EQ(status_reads, 256 * 65);
}

// Options the display takes become empty strings, in either letter case and with either "/" or "-"
// in front. An option it does not take stays, with its "/" turned into "-", and a plain file name
// is left alone.
TEST_F(DisplayDetect, OptionsAreBlankedOrMarkedAndScannedOnce) {
  std::vector<std::string> args = {"prog", "/herc!", "-Bw!", "board.gbr", "/unknown", "-43!", "-R!keys"};
  std::vector<char*> argv;
  // The parser writes into the arguments, so argv points at the strings' own buffers; args must
  // not change size while argv is in use.
  for (auto& a : args) argv.push_back(a.data());
  EXPECT_EQ(display_parse_options(static_cast<int>(argv.size()), argv.data()), 1);
  EXPECT_EQ(screen_state.display_type, DISPLAY_HERCULES);
  EXPECT_EQ(screen_state.detected_type, DISPLAY_HERCULES);
  EXPECT_DOUBLE_EQ(screen_state.aspect_ratio, 0.69513);
  EXPECT_TRUE(screen_state.black_and_white);
  EXPECT_STREQ(argv[1], "");
  EXPECT_STREQ(argv[2], "");
  EXPECT_STREQ(argv[3], "board.gbr");
  EXPECT_STREQ(argv[4], "-unknown");
  EXPECT_STREQ(argv[5], "");  // 43! is a display option even where it has no effect
  EXPECT_FALSE(screen_state.forty_three_lines);  // the forced Hercules has no 43-line mode
  EXPECT_STREQ(argv[6], "-R!keys");  // no key reader to take it

  // A second scan without a reset does nothing: the option is not blanked and the forced Hercules
  // stays.
  std::string again = "/cga!";
  char* argv2[] = {argv[0], again.data()};
  display_parse_options(2, argv2);
  EXPECT_EQ(again, "/cga!");
  EXPECT_EQ(screen_state.display_type, DISPLAY_HERCULES);
}

// Each call of the hook is noted as "playing:name", for example "0:session" for -r!session.
std::vector<std::string> opened;
void record_open_spy(const char* name, int playing) { opened.push_back(std::to_string(playing) + ":" + name); }

// The second argument of display_keystroke_set_hook() decides whether -s! is taken. With 0 it is
// left in argv; with 1 it is blanked and reaches the hook with playing 2. An option without a
// name, such as /P!, passes an empty one.
TEST_F(DisplayDetect, KeystrokeOptionsGoToTheKeyReader) {
  opened.clear();
  display_keystroke_set_hook(record_open_spy, 0);
  std::vector<std::string> args = {"prog", "-r!session", "/P!", "-S!fast"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  display_parse_options(static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(opened, (std::vector<std::string>{"0:session", "1:"}));
  EXPECT_STREQ(argv[3], "-S!fast");  // shapewright has no second pace

  // Without this reset the second command line would not be scanned.
  graphics_reset();
  opened.clear();
  display_keystroke_set_hook(record_open_spy, 1);
  std::string pace = "-s!fast";
  char* argv2[] = {argv[0], pace.data()};
  display_parse_options(2, argv2);
  EXPECT_EQ(opened, (std::vector<std::string>{"2:fast"}));
  EXPECT_EQ(pace[0], '\0');
  // Takes the spy out again so that later tests do not call it.
  display_keystroke_set_hook(nullptr, 0);
}

// The same option is tried on the default adapter, which gets 43 rows of glyphs 8 lines high, and
// on a CGA, which stays at 25 rows.
TEST_F(DisplayDetect, FortyThreeLinesNeedsAnEgaClassAdapter) {
  std::string opt = "-43!";
  char prog[] = "prog";
  char* argv[] = {prog, opt.data()};
  display_parse_options(2, argv);
  EXPECT_TRUE(screen_state.forty_three_lines);
  EXPECT_EQ(video_text_rows(), 43);
  EXPECT_EQ(video_text_glyph_height_get(), 8);

  graphics_reset();
  video_reset();
  const display_adapter cga = {0x00, 0x00, 3, nullptr};
  display_adapter_set(&cga);
  // The first parse blanked this string, so the option text has to be put back before it is used
  // again.
  opt = "-43!";
  display_parse_options(2, argv);
  EXPECT_FALSE(screen_state.forty_three_lines);
  EXPECT_EQ(video_text_rows(), 25);
}

// The adapter would be detected as a Hercules with aspect 0.69513. The EGA values and a read count
// of 0 show that the forced type wins and the port is not sampled.
TEST_F(DisplayDetect, ForcingATypeSkipsDetection) {
  status_reads = 0;
  const display_adapter herc = {0x00, 0x00, 7, toggling_status};
  display_adapter_set(&herc);
  display_force_type(DISPLAY_EGA);
  char prog[] = "prog";
  char* argv[] = {prog, nullptr};
  EXPECT_EQ(display_parse_options(1, argv), 1);
  EXPECT_EQ(status_reads, 0);
  EXPECT_EQ(screen_state.detected_type, DISPLAY_EGA);
  EXPECT_DOUBLE_EQ(screen_state.aspect_ratio, 0.7865);
  EXPECT_EQ(screen_state.text_kind, TEXT_KIND_COLOR);
}

// Each row gives a detected and a requested type, the type that must then be in force and the
// message expected. A request of 0 takes the detected type, and so does one beyond the last type,
// 14. Any other request is put in force even when it brings the danger message.
TEST_F(DisplayDetect, TheRequestedTypeMeetsTheDetectedOne) {
  struct Case {
    int detected;
    int requested;
    int in_force;
    const char* message;  // null: none
  };
  const Case cases[] = {
      {DISPLAY_VGA, 7, 7, nullptr},  // SuperVGA settings on a VGA
      {DISPLAY_VGA, 12, 12, nullptr},
      {DISPLAY_VGA, 14, 14, nullptr},
      {DISPLAY_VGA, 0, DISPLAY_VGA, nullptr},
      {DISPLAY_VGA, DISPLAY_EGA, DISPLAY_EGA, nullptr},  // a lesser type is no danger
      {DISPLAY_VGA, DISPLAY_CGA, DISPLAY_CGA, nullptr},
      {DISPLAY_VGA, DISPLAY_HERCULES, DISPLAY_HERCULES, DANGER},
      {DISPLAY_EGA, DISPLAY_VGA, DISPLAY_VGA, DANGER},
      {DISPLAY_EGA, 5, 5, DANGER},
      {DISPLAY_CGA, DISPLAY_EGA, DISPLAY_EGA, DANGER},
      {DISPLAY_HERCULES, 0, DISPLAY_HERCULES, nullptr},
      {DISPLAY_HERCULES, DISPLAY_HERCULES, DISPLAY_HERCULES, nullptr},
      {DISPLAY_HERCULES, DISPLAY_CGA, DISPLAY_CGA, DANGER},
      {DISPLAY_AUTOSENSE, 0, DISPLAY_AUTOSENSE, NO_ADAPTER},
      {DISPLAY_AUTOSENSE, DISPLAY_VGA, DISPLAY_VGA, DANGER},
      {DISPLAY_VGA, 99, DISPLAY_VGA, nullptr},  // a damaged setting counts as AutoSense
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "detected " << c.detected << " requested " << c.requested);
    graphics_reset();
    display_force_type(c.detected);
    // 0.5 is no type's own aspect, so a reset of the user's value would show. It is set after
    // display_force_type() so that it is the value display_choose_type() meets.
    screen_state.aspect_ratio = 0.5;  // calibrated by the user
    messages_.clear();
    EXPECT_EQ(display_choose_type(c.requested), c.in_force);
    EXPECT_EQ(screen_state.display_type, c.in_force);
    EXPECT_EQ(messages_.texts(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    // Examples: Hercules with request 0 expects 0.69513, nothing detected with request 0 expects
    // 1.0, but VGA with request 0 keeps 0.5.
    const bool autosensed = c.detected == DISPLAY_HERCULES ? (c.requested == 0 || c.requested > 14)
                                                           : c.detected == DISPLAY_AUTOSENSE && c.requested == 0;
    // The aspect is only reset when nothing was requested and nothing or a
    // Hercules card was found.
    EXPECT_DOUBLE_EQ(screen_state.aspect_ratio,
                     autosensed ? (c.detected == DISPLAY_HERCULES ? 0.69513 : 1.0) : 0.5);
  }
}

TEST_F(DisplayDetect, DangerGoesThroughTheMessageSeamAsAnError) {
  display_force_type(DISPLAY_EGA);
  display_choose_type(DISPLAY_VGA);
  // An assertion, not an expectation, because the next line reads element 0.
  ASSERT_EQ(messages_.all().size(), 1u);
  EXPECT_EQ(messages_.all()[0].kind, MESSAGE_ERROR);
}

// Checks the size, segment, clip and row table computed for types 1 to 14. A row takes width / 8
// bytes, so 1024 pixels give 128.
TEST_F(DisplayDetect, GeometryOfEveryType) {
  struct Case {
    int type;
    int width, height;
    uint16_t segment;
  };
  const Case cases[] = {
      {1, 720, 348, 0xB000}, {2, 640, 200, 0xB800}, {3, 640, 350, 0xA000}, {4, 640, 480, 0xA000},
      {5, 800, 600, 0xA000}, {6, 800, 600, 0xA000}, {7, 800, 600, 0xA000}, {8, 800, 600, 0xA000},
      {9, 800, 600, 0xA000}, {10, 800, 600, 0xA000}, {11, 800, 600, 0xA000}, {12, 1024, 768, 0xA000},
      {13, 800, 600, 0xA000}, {14, 800, 600, 0xA000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    display_force_type(c.type);
    display_compute_geometry();
    EXPECT_EQ(screen_state.screen_width, c.width);
    EXPECT_EQ(screen_state.screen_height, c.height);
    EXPECT_EQ(screen_state.bytes_per_row, c.width / 8);
    EXPECT_EQ(screen_state.page_segment, c.segment);
    EXPECT_EQ(screen_state.area_width, c.width);
    EXPECT_EQ(screen_state.clip_height, c.height);
    EXPECT_EQ(screen_state.clip_columns, c.width / 8);
    // Row offsets count pixels, not bytes: for type 4, row 0 starts at 479 * 640 = 306560.
    EXPECT_EQ(screen_state.row_offset[0], (c.height - 1) * c.width);  // bottom row last in memory
    EXPECT_EQ(screen_state.row_offset[c.height - 1], 0);
  }
}

// Choosing the type leaves the aspect at 1.0; it becomes 0.4494 only when the geometry is
// computed, so the second call must follow the first.
TEST_F(DisplayDetect, CgaOnAnotherAdapterGetsTheCgaAspect) {
  display_force_type(DISPLAY_VGA);
  display_choose_type(DISPLAY_CGA);
  EXPECT_DOUBLE_EQ(screen_state.aspect_ratio, 1.0);
  display_compute_geometry();
  EXPECT_DOUBLE_EQ(screen_state.aspect_ratio, 0.4494);
}

// The table is indexed by type number, with AutoSense at 0. The kind label changes between types 4
// and 5.
TEST_F(DisplayDetect, MenuLabelsAndKinds) {
  EXPECT_STREQ(display_modes[0].label, "{A}utoSense");
  EXPECT_STREQ(display_modes[9].label, "Chips{&}Tech");
  EXPECT_STREQ(display_modes[14].label, "c{u}stom");
  EXPECT_EQ(display_modes[14].bios_ax, 0x0012);
  EXPECT_EQ(display_modes[6].bios_ax, 0x6F05);
  EXPECT_EQ(display_modes[6].bios_bx, 0x0062);
  EXPECT_STREQ(display_kind_label(4), "Graphics");
  EXPECT_STREQ(display_kind_label(5), "SuperVGA");
}

TEST_F(DisplayDetect, EnhancedKeyboardTestOnlyWhenPatched) {
  char prog[] = "prog";
  char* argv[] = {prog, nullptr};
  display_parse_options(1, argv);
  EXPECT_EQ(keyboard_enhanced_test(), 0);
  graphics_reset();
  // Copies four characters without a terminator. This comes after the reset and before the parse,
  // and the answer turns from 0 to 1.
  std::memcpy(keyboard_type_setting, "KBDX", 4);
  display_parse_options(1, argv);
  EXPECT_EQ(keyboard_enhanced_test(), 1);
}

}  // namespace
