// Damaged and hostile data: random bytes, cut and spliced photoplots, under
// every definition setting. Each file must end cleanly (read or stopped)
// whatever the answers; run under the sanitizers this finds what the tables
// of small files do not.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "data/aperture_records.h"
#include "data/layer_store.h"
#include "tests/readers/reader_fixture.h"

namespace {

// Builds damaged photoplots out of these fragments mixed with random bytes, and reads each one on
// layer 0 with a random plotter definition and random answers to the reader's questions. The
// checks look at nothing but the range of the result, so what the reader makes of a file is left
// open. One generator with a fixed seed supplies the bytes, the answers and the definition in
// turn, so adding a draw or a fragment changes the rounds that follow.
const char* const PIECES[] = {
    "D10*", "D11*", "X1000Y1000D01*", "X-99999999999Y5D03*", "G02X5Y5I10J-10D01*", "G03",
    "G75*", "G74*", "G91*", "G90*", "%FSLAX99Y99*%", "%FSTIX01Y01*%", "%ADD10C,0.01*%", "%",
    "M02*", "M30*", "G56HELLO WORLD*", "G57W-99999999M54ABC*", "G56M50W1.5E9*", "[", "]", "~",
    "T1*", "D-32768*", "D99999*", "I-5J-5", "X.5Y-.5D03*", "1.2.3.4", "+-+-", "G04", "M48",
    "\x07", "\xff", "\x00", "\n", "\r\n", "*", "$", "#", ";", ":", "D", "X", "Y", "G", "M", "N9*",
    "G93X10Y10*", "M64*", "G70*", "G71*", "D04*", "D03", "G01G02G03*",
};

plotter_definition random_definition(std::mt19937& rng) {
  plotter_definition d;
  d.whole_digits = static_cast<uint8_t>(rng() % 10);
  d.precision = static_cast<uint8_t>(rng() % 10);
  d.zero_suppression = static_cast<uint8_t>(rng() % 4);
  d.units = static_cast<uint8_t>(rng() % 2);
  d.abs_inc = static_cast<uint8_t>(rng() % 2);
  d.arc_style = static_cast<uint8_t>(rng() % 3);
  d.character_set = static_cast<uint8_t>(rng() % 3);
  d.magtape_filter = static_cast<uint8_t>(rng() % 2);
  d.flash_draw_check = static_cast<uint8_t>(rng() % 2);
  d.modal_tool_peck = static_cast<uint8_t>(rng() % 2);
  d.coordinates = static_cast<uint8_t>(rng() % 2);
  d.x_offset = static_cast<int32_t>(rng());
  // The y offset runs from -600000 to 1400000, while the x offset above takes any 32-bit value,
  // negative ones included.
  d.y_offset = static_cast<int32_t>(rng() % 2000001) - 600000;
  return d;
}

class HostileInput : public ReaderTest {};

TEST_F(HostileInput, EveryFileEndsCleanly) {
  std::mt19937 rng(20261220);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    for (int l = 0; l < 2; ++l) release_layer_storage(l);
    // Rounds 0, 3, 6 and so on have no aperture list, so the reader also meets selections it has
    // nothing for.
    if (round % 3 == 0) {
      remove_list(0);
    } else {
      install_list(0, {{10, APT_ROUND, 60000}, {11, APT_DRAW, 50000}});
    }
    std::string data;
    // Zero pieces are possible, which makes an empty file.
    size_t pieces = rng() % 60;
    for (size_t i = 0; i < pieces; ++i) {
      if (rng() % 4 == 0) {
        for (unsigned n = rng() % 20; n > 0; --n) data += static_cast<char>(rng());
      } else {
        data += PIECES[rng() % (sizeof PIECES / sizeof PIECES[0])];
      }
    }
    std::vector<int> answers;
    // An answer is -1, 0 or 1: the cast comes before the subtraction because rng() is unsigned.
    for (int i = 0; i < 20; ++i) answers.push_back(static_cast<int>(rng() % 3) - 1);
    message_capture capture(answers, 1);
    int result = read(data, random_definition(rng), 0);
    EXPECT_TRUE(result >= -1 && result <= 1) << result;
  }
}

TEST_F(HostileInput, HugeFilesOfOneKindOfJunk) {
  install_list(0, {{10, APT_ROUND, 60000}});
  const std::string junk[] = {std::string(60000, '9'), std::string(60000, '%'),
                              "G56" + std::string(60000, 'A'), std::string(60000, '['),
                              std::string(60000, '.'), std::string(60000, '\x07')};
  for (const std::string& data : junk) {
    release_layer_storage(0);
    message_capture capture({}, 1);
    plotter_definition d;
    d.magtape_filter = 1;
    // The junk follows a valid selection of the installed aperture 10.
    int result = read("D10*" + data, d, 0);
    EXPECT_TRUE(result >= -1 && result <= 1);
  }
}

}  // namespace
