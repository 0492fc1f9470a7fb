// Tests of plotter definitions: the .PDF versions, bad files, digit counts, scales and saving.
#include "data/plotter_definition.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/byte_image.h"
#include "tests/support/message_capture.h"
#include "tests/support/temp_dir.h"
#include "core/messages.h"

namespace {

using bytes = std::vector<uint8_t>;

// Makes a zero-filled image of `size` bytes and puts the version number at its start. The tests
// then set single fields by byte offset, so what they leave alone is zero. `size` must leave room
// for the 16-bit version.
bytes old_file(int version, size_t size) {
  bytes b(size, 0);
  put_i16(b.data(), static_cast<int16_t>(version));
  return b;
}

// Copies the terminating NUL as well and checks no bounds, so the caller must leave strlen + 1
// bytes from `at`.
void put_text(bytes& b, size_t at, const char* text) { std::memcpy(&b[at], text, std::strlen(text) + 1); }
// Reads up to the first NUL from `at`, so the image must hold one somewhere after that place.
std::string text_at(const bytes& b, size_t at) { return reinterpret_cast<const char*>(&b[at]); }

std::string as_string(const bytes& b) { return std::string(b.begin(), b.end()); }
bytes as_bytes(const std::string& s) { return bytes(s.begin(), s.end()); }

class PlotterDefinitionTest : public testing::Test {
 protected:
  // Loads `file` written as NAME.PDF; returns the file as it is afterwards.
  bytes load(const bytes& file, plotter_definition* out, int* result) {
    // The file is written with its extension but loaded by the bare name, so each test using this
    // helper also depends on the loader adding .PDF. Reading the file back afterwards shows
    // whether the loader rewrote it.
    tmp_.write("NAME.PDF", as_string(file));
    *result = load_plotter_definition(tmp_.file("NAME").c_str(), out);
    return as_bytes(tmp_.read("NAME.PDF"));
  }
  temp_dir tmp_;
};

// A 300-byte file takes all the upgrade steps at once. The text at 85 goes to 403, the one at 190
// goes to 460 and leaves "#d" behind, and #r in the text at 169 becomes #k. What lies past the old
// end is filled in: 834 repeats the text now at 460, 919 repeats the one at 190, and bytes 875 to
// 877 become 1.
TEST_F(PlotterDefinitionTest, ShortVersion427FileIsUpgradedAndRewritten) {
  bytes f = old_file(427, 300);
  // Both digit counts zero make the loader put in 2 and 3. The units byte below is set to 1 to
  // show that a field the upgrade does not touch is carried over.
  f[PDF_AT_WHOLE_DIGITS] = 0;
  f[PDF_AT_PRECISION] = 0;
  f[PDF_AT_UNITS] = 1;
  put_text(f, 85, "OLD85");
  put_text(f, 169, "X#rY");
  put_text(f, 190, "FMT190");
  message_capture capture;
  plotter_definition d;
  int result = 0;
  bytes after = load(f, &d, &result);
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(capture.all().empty());
  ASSERT_EQ(after.size(), 942u);
  EXPECT_EQ(get_i16(after.data()), 431);
  EXPECT_EQ(d.version, 431);
  EXPECT_EQ(d.arc_style, PDF_ARC_QUADRANT);
  EXPECT_EQ(d.whole_digits, 2);
  EXPECT_EQ(d.precision, 3);
  EXPECT_EQ(d.units, 1);
  EXPECT_EQ(d.x_offset, 0);
  EXPECT_EQ(d.y_offset, 0);
  EXPECT_EQ(text_at(after, 403), "OLD85");
  EXPECT_EQ(text_at(after, 460), "FMT190");
  EXPECT_EQ(text_at(after, 190), "#d");
  EXPECT_EQ(text_at(after, 169), "X#kY");
  EXPECT_EQ(text_at(after, 834), "FMT190");
  EXPECT_EQ(text_at(after, 919), "#d");
  EXPECT_EQ(after[875], 1);
  EXPECT_EQ(after[876], 1);
  EXPECT_EQ(after[877], 1);
  // The record in memory is the file.
  uint8_t image[PLOTTER_DEFINITION_SIZE];
  // Encoding the loaded record must give the rewritten file byte for byte; otherwise memory and
  // disk would disagree after an upgrade.
  plotter_definition_encode(d, image);
  EXPECT_EQ(std::memcmp(image, after.data(), 942), 0);
}

// This file has the full 942 bytes, so the places past the old short length hold stored values,
// and the loader has to tell those it keeps from those it clears.
TEST_F(PlotterDefinitionTest, Version428ClearsTheFieldsItDidNotHave) {
  bytes f = old_file(428, 942);
  f[PDF_AT_ARC_STYLE] = PDF_ARC_FULL_360;
  f[311] = 7;
  f[352] = 8;
  f[373] = 9;
  put_i32(&f[394], 12345);
  f[PDF_AT_WHOLE_DIGITS] = 3;
  f[PDF_AT_PRECISION] = 4;
  put_i32(&f[PDF_AT_X_OFFSET], 1000);
  // All four bytes of -1 are nonzero, so clearing only part of the field would show.
  put_i32(&f[452], -1);
  // Texts already present at 834 and 919 stay as they are, unlike in the short file, where they
  // are filled from 460 and 190.
  f[834] = 'a';
  f[919] = 'b';
  // The three markers cover three cases: 5 is kept, 0xFF is replaced by 1, and 0 is kept because
  // zero counts as a stored value.
  f[875] = 5;
  f[876] = 0xFF;
  f[877] = 0;
  plotter_definition d;
  int result = 0;
  bytes after = load(f, &d, &result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(d.arc_style, PDF_ARC_QUADRANT);
  EXPECT_EQ(after[311], 0);
  EXPECT_EQ(after[352], 0);
  EXPECT_EQ(after[373], 0);
  EXPECT_EQ(get_i32(&after[394]), 0);
  EXPECT_EQ(d.whole_digits, 3);
  EXPECT_EQ(d.precision, 4);
  EXPECT_EQ(d.x_offset, 0);  // cleared with the step from 429
  EXPECT_EQ(get_i32(&after[452]), 0);
  EXPECT_EQ(after[834], 'a');
  EXPECT_EQ(after[919], 'b');
  EXPECT_EQ(after[875], 5);
  EXPECT_EQ(after[876], 1);  // a stored 0xFF counts as absent
  EXPECT_EQ(after[877], 0);
}

TEST_F(PlotterDefinitionTest, Version429MovesTheTextAndClearsTheOffsets) {
  bytes f = old_file(429, 942);
  // The text has 59 characters. The first 40, up to and including the blank after "characters",
  // fill the bytes from 403 to 442, and the terminator follows at 443.
  put_text(f, 85, "a text longer than the forty characters the new place holds");
  put_i32(&f[PDF_AT_X_OFFSET], 5);
  put_i32(&f[PDF_AT_Y_OFFSET], 6);
  f[PDF_AT_ARC_STYLE] = PDF_ARC_VECTOR;
  // Whole digits stay 0 here. With precision 5 the pair is not both zero, so the defaults 2 and 3
  // are not put in.
  f[PDF_AT_PRECISION] = 5;
  plotter_definition d;
  int result = 0;
  bytes after = load(f, &d, &result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(text_at(after, 403), "a text longer than the forty characters ");
  EXPECT_EQ(d.x_offset, 0);
  EXPECT_EQ(d.y_offset, 0);
  EXPECT_EQ(d.arc_style, PDF_ARC_VECTOR);  // kept from 429 on
  EXPECT_EQ(d.whole_digits, 0);            // only both zero are replaced
  EXPECT_EQ(d.precision, 5);
}

// What happens to the text at 169 depends on whether 190 holds a text, so the table has both
// kinds. In either case the file is saved as 431.
TEST_F(PlotterDefinitionTest, Version430TokenRewrites) {
  struct Case {
    const char* text169;
    const char* text190;
    const char* want169;
    const char* want190;
    const char* want460;
  };
  // "A#rB##r#yC" with nothing at 190 goes like this: #r becomes #k, ## is passed over as a pair so
  // that the r after it is plain text, and #y is the first other token. "#yC" therefore moves to
  // 460 and "#d" takes its place, giving "A#kB##r#d". A lone # at the end is no token and stays.
  const Case cases[] = {
      // With a text at 190 it moves to 460; only #r changes in 169.
      {"#r#q##r", "FMT", "#k#q##r", "#d", "FMT"},
      // Without: the first other token and the rest move to 460.
      {"A#rB##r#yC", "", "A#kB##r#d", "", "#yC"},
      {"#r#r", "", "#k#k", "", ""},
      {"##", "", "##", "", ""},
      {"#", "", "#", "", ""},
      {"#x", "", "#d", "", "#x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text169);
    bytes f = old_file(430, 942);
    put_text(f, 169, c.text169);
    put_text(f, 190, c.text190);
    // Nonzero digits keep the replacement of two zero counts out of this test.
    f[PDF_AT_WHOLE_DIGITS] = 2;
    f[PDF_AT_PRECISION] = 4;
    plotter_definition d;
    int result = 0;
    bytes after = load(f, &d, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(text_at(after, 169), c.want169);
    EXPECT_EQ(text_at(after, 190), c.want190);
    EXPECT_EQ(text_at(after, 460), c.want460);
    EXPECT_EQ(get_i16(after.data()), 431);
  }
}

TEST_F(PlotterDefinitionTest, UnterminatedTextsStayInsideTheirSpace) {
  bytes f = old_file(430, 942);
  // The field runs from 169 to 189, which is 21 bytes, and the next one starts at 190. A scan that
  // looked only for a NUL would run on into that field.
  std::memset(&f[169], 'r', 21);  // no NUL before the next field
  f[169] = '#';
  // A # in the last byte but one puts a possible token right at the field's end, where a
  // two-character step could pass the limit.
  f[188] = '#';
  f[189] = 'z';
  std::memset(&f[460], 'x', 942 - 460);  // 460, 834 and 919 all unterminated
  plotter_definition d;
  int result = 0;
  bytes after = load(f, &d, &result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(after[190], 0);  // the text at 190 was empty and stays so
  // Twenty characters leave byte 189 for the terminator, so the z that stood there is lost.
  EXPECT_EQ(text_at(after, 169).size(), 20u);
  EXPECT_EQ(text_at(after, 169).substr(0, 2), "#k");
}

// Version 431 needs no upgrade, so the load must leave the file on disk alone. This test writes
// the file itself instead of using load(), because it has to set the file time between writing and
// loading.
TEST_F(PlotterDefinitionTest, CurrentFileIsNotRewritten) {
  bytes f = old_file(431, 942);
  f[PDF_AT_WHOLE_DIGITS] = 3;
  f[PDF_AT_PRECISION] = 3;
  f[PDF_AT_ZERO_SUPPRESSION] = PDF_ZERO_TRAILING;
  put_i32(&f[PDF_AT_X_OFFSET], -2540000);
  tmp_.write("CUR.PDF", as_string(f));
  // An old modification time is set first, since a rewrite would replace it with the present time
  // even if the content came out the same.
  utimbuf old_times{946684800, 946684800};
  ASSERT_EQ(utime(tmp_.file("CUR.PDF").c_str(), &old_times), 0);
  plotter_definition d;
  // The file is CUR.PDF and the name asked for is in lower case, so the load must find it in spite
  // of the different case.
  EXPECT_EQ(load_plotter_definition(tmp_.file("cur.pdf").c_str(), &d), 1);
  struct stat st;
  ASSERT_EQ(stat(tmp_.file("CUR.PDF").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 946684800);
  EXPECT_EQ(d.whole_digits, 3);
  EXPECT_EQ(d.zero_suppression, PDF_ZERO_TRAILING);
  EXPECT_EQ(d.x_offset, -2540000);
}

// The upgrade cannot be saved here, yet the load succeeds with the record upgraded in memory while
// the file keeps its 300 bytes. Messages are captured but not compared, so the test does not
// settle whether one is shown.
TEST_F(PlotterDefinitionTest, WriteProtectedOldFileStillLoads) {
  bytes f = old_file(427, 300);
  tmp_.write("RO.PDF", as_string(f));
  chmod(tmp_.file("RO.PDF").c_str(), 0444);
  plotter_definition d;
  message_capture capture;
  int result = load_plotter_definition(tmp_.file("RO.PDF").c_str(), &d);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(d.version, 431);
  EXPECT_EQ(tmp_.read("RO.PDF").size(), 300u);
}

TEST_F(PlotterDefinitionTest, BadFilesGiveTheirMessageAndKeepTheRecord) {
  struct Case {
    const char* what;
    bytes file;  // empty name: no file at all
    // Tells a missing file from one without bytes, as both have an empty `file`.
    bool exists;
    const char* message;
  };
  // Versions 426 and 432 lie just outside the accepted range of 427 to 431. One byte is too short
  // to hold a version, so that case is a read error and not an invalid file. The text file starts
  // with "G0", which as a 16-bit number is out of range in either byte order.
  const Case cases[] = {
      {"missing", {}, false, "error reading \"%s\""},
      {"empty", {}, true, "error reading \"%s\""},
      {"one byte", {0xAF}, true, "error reading \"%s\""},
      {"version 426", old_file(426, 942), true, "\"%s\" is not a valid PDF file"},
      {"version 432", old_file(432, 942), true, "\"%s\" is not a valid PDF file"},
      {"negative version", old_file(-1, 942), true, "\"%s\" is not a valid PDF file"},
      {"text file", as_bytes("G01X100Y100D01*\n"), true, "\"%s\" is not a valid PDF file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = tmp_.file("BAD.PDF");
    // The cases share one name, so the file of the case before must go, or a missing-file case
    // would find it.
    std::remove(path.c_str());
    if (c.exists) tmp_.write("BAD.PDF", as_string(c.file));
    plotter_definition d;
    // A marker value: if it is still there after the failed load, the record was not written to.
    d.precision = 7;
    message_capture capture;
    EXPECT_EQ(load_plotter_definition(tmp_.file("BAD").c_str(), &d), 0);
    char want[300];
    // The message names the full path with .PDF, although the load was given only "BAD".
    std::snprintf(want, sizeof want, c.message, path.c_str());
    EXPECT_EQ(capture.texts(), std::vector<std::string>{want});
    EXPECT_EQ(d.precision, 7);
  }
}

// Digit counts no reading can represent are refused when loading: the
// message names them and the rule, the record is kept, and the file is not
// upgraded in place.
TEST_F(PlotterDefinitionTest, DigitCountsNoReadingCanUseAreRefused) {
  struct Case {
    int version;
    int whole;
    int precision;
    const char* fault;  // null: accepted
  };
  const char* precision = "Precision must be 0-9";
  const char* total = "Whole Digits and Precision may have at most 18 digits together";
  // Precision is checked before the total, so 0.16 and 255.255 get the precision message.
  // Precision 0 counts as 3 in the total: 16.0 makes 19 and is refused, although 16.2 makes 18 and
  // passes. 255.3 makes 258, which would wrap to 2 if it were summed in a byte. In the 427 file
  // 0.0 is accepted, as it is replaced by 2.3.
  const Case cases[] = {
      {431, 2, 70, precision}, {431, 255, 255, precision}, {431, 2, 25, precision},
      {431, 2, 10, precision}, {427, 16, 3, total},        {431, 0, 16, precision},
      {431, 16, 0, total},     {431, 255, 3, total},       {431, 9, 9, nullptr},
      {431, 15, 3, nullptr},   {431, 16, 2, nullptr},      {431, 0, 9, nullptr},
      {427, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.whole << "." << c.precision << " v" << c.version);
    bytes f = old_file(c.version, 942);
    f[PDF_AT_WHOLE_DIGITS] = static_cast<uint8_t>(c.whole);
    f[PDF_AT_PRECISION] = static_cast<uint8_t>(c.precision);
    plotter_definition d;
    // None of the refused cases has precision 4, so finding it afterwards proves the record was
    // kept.
    d.precision = 4;
    message_capture capture;
    int result = 0;
    bytes after = load(f, &d, &result);
    if (!c.fault) {
      EXPECT_EQ(result, 1);
      EXPECT_TRUE(capture.texts().empty());
      continue;
    }
    EXPECT_EQ(result, 0);
    char want[300];
    std::snprintf(want, sizeof want, "\"%s\": Whole Digits %d and Precision %d cannot be read - %s",
                  tmp_.file("NAME.PDF").c_str(), c.whole, c.precision, c.fault);
    EXPECT_EQ(capture.texts(), std::vector<std::string>{want});
    EXPECT_EQ(d.precision, 4);
    EXPECT_EQ(after, f);
  }
}

// The checks the reading dialog's digit fields call: a refused value keeps
// the record as it was.
TEST(PlotterDigits, TheFieldsTakeOnlyWhatAReadingCanUse) {
  struct Case {
    int whole;      // as the record holds it
    int precision;  // as the record holds it
    int field;      // 0 Whole Digits, 1 Precision
    int value;
    const char* message;  // null: taken
  };
  const char* precision = "Precision must be 0-9";
  const char* total = "Whole Digits and Precision may have at most 18 digits together";
  // Here too a precision of 0 counts as 3, so 15 whole digits beside it make exactly 18 and are
  // taken. With precision 9, 9 whole digits pass and 10 make 19. A negative whole digit count gets
  // the message about the total, as there is no separate one for it.
  const Case cases[] = {
      {2, 3, 1, 9, nullptr},      {2, 3, 1, 0, nullptr},    {2, 3, 1, 10, precision},
      {2, 3, 1, 70, precision},   {2, 3, 1, -1, precision}, {2, 3, 0, 15, nullptr},
      {2, 3, 0, 16, total},       {2, 0, 0, 15, nullptr},   {2, 9, 0, 9, nullptr},
      {2, 9, 0, 10, total},       {9, 3, 1, 9, nullptr},    {10, 3, 1, 9, total},
      {0, 3, 1, 9, nullptr},      {2, 3, 0, 0, nullptr},    {2, 3, 0, 255, total},
      {2, 3, 0, 100000, total},   {2, 3, 0, -1, total},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.whole << "." << c.precision << " field " << c.field
                                    << " := " << c.value);
    plotter_definition d;
    d.whole_digits = static_cast<uint8_t>(c.whole);
    d.precision = static_cast<uint8_t>(c.precision);
    message_capture capture;
    int taken = c.field == 0 ? plotter_set_whole_digits(&d, c.value)
                             : plotter_set_precision(&d, c.value);
    EXPECT_EQ(taken, c.message ? 0 : 1);
    int now = c.field == 0 ? d.whole_digits : d.precision;
    int before = c.field == 0 ? c.whole : c.precision;
    EXPECT_EQ(now, c.message ? before : c.value);
    // Whatever the outcome, setting one field must not change the other to make the pair fit.
    EXPECT_EQ(c.field == 0 ? d.precision : d.whole_digits, c.field == 0 ? c.precision : c.whole);
    EXPECT_EQ(capture.texts(),
              c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
  }
}

TEST_F(PlotterDefinitionTest, SaveWritesVersion431AndLoadsBack) {
  plotter_definition d;
  plotter_definition_defaults(&d);
  d.whole_digits = 4;
  d.precision = 4;
  d.units = PDF_UNITS_MM;
  d.character_set = PDF_CHARSET_EIA;
  d.y_offset = 123456;
  d.image[500] = 0x5A;  // a field no reader interprets is kept
  // The record still has version 0 from the defaults; the saver writes 431 into the file. The name
  // has no extension and is in lower case, and the load below asks for OUT.PDF.
  ASSERT_EQ(save_plotter_definition(tmp_.file("out").c_str(), &d), 1);
  std::string file = tmp_.read("out.PDF");
  ASSERT_EQ(file.size(), 942u);
  EXPECT_EQ(get_i16(reinterpret_cast<const uint8_t*>(file.data())), 431);
  plotter_definition back;
  ASSERT_EQ(load_plotter_definition(tmp_.file("OUT.PDF").c_str(), &back), 1);
  EXPECT_EQ(back.image[500], 0x5A);
  // The loader only fills the markers of a short file; a full one comes back
  // byte for byte (bytes 875-877 were written as 0, so they stay 0).
  EXPECT_TRUE(plotter_definition_same(back, d));
}

TEST_F(PlotterDefinitionTest, FailedSaveSetsVersionZero) {
  plotter_definition d;
  d.version = 431;
  message_capture capture;
  // The folder does not exist, so the file cannot be created. The name already ends in .PDF and
  // appears unchanged in the message.
  std::string name = tmp_.file("no/such/folder/X.PDF");
  EXPECT_EQ(save_plotter_definition(name.c_str(), &d), 0);
  EXPECT_EQ(d.version, 0);
  EXPECT_EQ(capture.texts(),
            std::vector<std::string>{"disk full or other error writing \"" + name + "\""});
}

// The 2.3 format is also what the loader puts into an old file whose digit counts are both zero,
// so the two places must agree.
TEST(PlotterDefaults, TwoThreeWithModalFlashes) {
  plotter_definition d;
  plotter_definition_defaults(&d);
  EXPECT_EQ(d.version, 0);
  EXPECT_EQ(d.whole_digits, 2);
  EXPECT_EQ(d.precision, 3);
  EXPECT_EQ(d.modal_tool_peck, 1);
  EXPECT_EQ(d.units, PDF_UNITS_INCH);
  EXPECT_EQ(d.zero_suppression, PDF_ZERO_LEADING);
}

// nm per unit of the last digit, exactly, for every precision the dialog's
// one-digit field allows (0 reads as 3).
TEST(PlotterScale, EveryPrecisionAndUnit) {
  struct Case {
    int precision;
    int units;
    int64_t num;
    int64_t den;
  };
  // An inch is 25400000 nm and a millimetre 1000000 nm, divided by ten to the precision and
  // reduced to lowest terms. Inches at precision 6 give 25.4 nm, stored as 127/5; millimetres at
  // precision 7 give 1/10. Keeping a fraction avoids rounding where a unit is not a whole number
  // of nm.
  const Case cases[] = {
      {0, PDF_UNITS_MM, 1000, 1},    {1, PDF_UNITS_MM, 100000, 1}, {2, PDF_UNITS_MM, 10000, 1},
      {3, PDF_UNITS_MM, 1000, 1},    {4, PDF_UNITS_MM, 100, 1},    {5, PDF_UNITS_MM, 10, 1},
      {6, PDF_UNITS_MM, 1, 1},       {7, PDF_UNITS_MM, 1, 10},     {8, PDF_UNITS_MM, 1, 100},
      {9, PDF_UNITS_MM, 1, 1000},
      {0, PDF_UNITS_INCH, 25400, 1}, {1, PDF_UNITS_INCH, 2540000, 1},
      {2, PDF_UNITS_INCH, 254000, 1}, {3, PDF_UNITS_INCH, 25400, 1},
      {4, PDF_UNITS_INCH, 2540, 1},  {5, PDF_UNITS_INCH, 254, 1},  {6, PDF_UNITS_INCH, 127, 5},
      {7, PDF_UNITS_INCH, 127, 50},  {8, PDF_UNITS_INCH, 127, 500},
      {9, PDF_UNITS_INCH, 127, 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "precision " << c.precision << " units " << c.units);
    plotter_definition d;
    d.precision = static_cast<uint8_t>(c.precision);
    reading_scale s = plotter_scale(d, c.units);
    EXPECT_EQ(s.num, c.num);
    EXPECT_EQ(s.den, c.den);
    // With decimal points in the data a number counts whole units, so the scale is one inch or
    // millimetre whatever the precision.
    d.zero_suppression = PDF_ZERO_DECIMAL;
    s = plotter_scale(d, c.units);
    EXPECT_EQ(s.num, c.units == PDF_UNITS_MM ? 1000000 : 25400000);
    EXPECT_EQ(s.den, 1);
  }
}

}  // namespace
