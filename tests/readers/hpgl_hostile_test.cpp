// The HPGL reader on hostile and damaged files: each must be read to an end
// in bounded time, without touching memory it does not own (run under the
// sanitizers), and with only storable records.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "data/records.h"
#include "readers/hpgl_settings.h"
#include "tests/readers/hpgl_fixture.h"

namespace {

// Every stored coordinate is clear of the arc mark and the extent sentinels.
void expect_storable(const std::vector<std::string>& dump) {
  for (const std::string& line : dump) {
    // Slots that a line does not fill stay 0, so a record with fewer than six coordinates is still
    // checked in full.
    long v[6] = {};
    int pen = 0;
    char kind[8] = {};
    std::sscanf(line.c_str(), "L%*d %7s %*x %d %ld %ld %ld %ld %ld %ld", kind, &pen, &v[0], &v[1],
                &v[2], &v[3], &v[4], &v[5]);
    for (long c : v) {
      EXPECT_NE(c, ARC_MARK) << line;
      EXPECT_GT(c, EXTENT_MAX_INIT - 1) << line;
      EXPECT_LT(c, EXTENT_MIN_INIT + 1) << line;
    }
    EXPECT_GE(pen, 0);
    EXPECT_LE(pen, 255);
  }
}

TEST_F(HpglTest, HostileProgramsEndCleanly) {
  // 300000 bytes of polygon starts with no end between them, followed by one plotted move, to
  // exercise repeated entry into the same mode.
  const std::string many_pm0 = [] {
    std::string s;
    for (int i = 0; i < 100000; ++i) s += "PM0";
    return s;
  }();
  // The count constructor matters for the NUL program: it yields 5000 real zero bytes, where a
  // literal would end at the first.
  const std::vector<std::string> programs = {
      "",
      std::string(5000, '\0'),
      std::string(3000, '9'),
      std::string(3000, '.') + "PD1,1;",
      "PD" + std::string(4000, '-'),
      many_pm0 + "PD10,0;",
      "PM2PM2PM2",
      "LB" + std::string(5000, 'A'),
      "DT",
      "SM",
      "\x1b.I" + std::string(3000, '9'),
      "\x1b",
      "P",
      "PM",
      "PD2147483647,2147483647,-2147483647,-2147483647;",
      "PD99999999999999999999999999999999999999,5;",
      "IP0,0,2147483647,2147483647;SC0,1,0,1;PD2147483647,2147483647;",
      "IP-2147483647,0,2147483647,1;SC2147483646,2147483647,0,1;PD0,0,1,1;",
      "SC0,1,0,1;IW-2147483647,-2147483647,2147483647,2147483647;PD3,3;CI2147483647;",
      "PD;AA2147483647,2147483647,2147483647,0.0000001;",
      "CT1;PD;AA1000,0,360,0.0000001;CI2147483647,2147483647;",
      "PD;AR0.0000001,0,359;CI0.0000001;CI-5;",
      "LT2,0.0000001;PD2147483647,0;LT-3,1000000;PD0,0;LT-1;PD0,0;",
      "LT2,-5;PD100,0;LT6,99999999;PD0,0,100,100;",
      "RO90;IP;IW0,0,0,0;PD5,5;PU;PD;PU;",
      "SP2147483647;SP-2147483647;SP256;SP255;PD10,0;",
      "PT99999999;SP9;PD1,1;",
      "UC99,99,-99,1,2" + std::string(1000, ','),
      "EA2147483647,2147483647;RA-2147483647,5;EW1e9,0,360;WG5,0,360,0.0000001;FP;EP;",
      "FT3,0.0000001,45;PM0;PD0,0,100,0,100,100;PM2;FP;FT4,-1,1e9;FP;",
      "UF" + std::string(2000, '1') + ";FT5,10;PM0;PD0,0,10,0,10,10;PM2;FP;",
      "DI0,0;DR1e10,1e10;SI1e9,1e9;LBX\x03SR0,0;LBY\x03",
  };
  hpgl_settings.hpgl_ignore_chord = 1;
  // Copied before the loop because the fixture's SetUp clears the settings; each round puts this
  // copy back, so the chord option holds for every program.
  hpgl_settings_record settings = hpgl_settings;
  for (const std::string& p : programs) {
    SCOPED_TRACE(p.substr(0, 60));
    // The framework has already run SetUp once, so each round tears down first and sets up again.
    // Every program thus starts from fresh state, and the last SetUp is matched by the framework's
    // own TearDown.
    TearDown();
    SetUp();
    hpgl_settings = settings;
    install_pens(8);
    message_capture capture({1}, 1);
    int r = read_hpgl(p);
    // Either result is accepted, since damaged input may be read or refused; what counts is that
    // the call returns and leaves valid records.
    EXPECT_TRUE(r == 0 || r == 1);
    expect_storable(records());
  }
}

TEST_F(HpglTest, RandomBytesEndCleanly) {
  // The fixed seed makes the same 40 files on each run, so a failure can be repeated. Adding or
  // removing a draw changes all the bytes after it.
  std::mt19937 random(61108);
  const std::string alphabet = "PAUDRLTSCIWOEMBNFGHKVXY0123456789-+.,; \n\x1b\x03";
  for (int file = 0; file < 40; ++file) {
    std::string p;
    // Gives 200 to 3199 bytes.
    size_t n = 200 + random() % 3000;
    for (size_t i = 0; i < n; ++i) {
      // Three bytes in four come from the alphabet, so that real commands and numbers form often;
      // the fourth can be any value, including NUL and 8-bit codes.
      p += random() % 4 ? alphabet[random() % alphabet.size()]
                        : static_cast<char>(random() % 256);
    }
    SCOPED_TRACE(file);
    TearDown();
    SetUp();
    install_pens(4);
    message_capture capture({1}, 1);
    int r = read_hpgl(p);
    EXPECT_TRUE(r == 0 || r == 1);
    expect_storable(records());
  }
}

}  // namespace
