// Buffered input: the translation tables, chunk boundaries, pushback and the
// text of the current block.
#include "readers/read_input.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "tests/support/message_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// The characters that read as blanks after the character set has been converted. Line feed is not
// among them, because it must survive as a line end.
uint8_t blanked(uint8_t c) {
  return (c == 0 || c == '\t' || c == '\r' || c == '\b' || c == '\f' || c == 0x7F) ? ' ' : c;
}

TEST(Translation, AsciiClearsTheTopBit) {
  const uint8_t* t = input_translation(CHARSET_ASCII);
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    // The top bit goes first and blanking follows: 0xC1 becomes 0x41, 'A', while 0x89 becomes a
    // tab and so a blank.
    EXPECT_EQ(t[b], blanked(static_cast<uint8_t>(b & 0x7F)));
  }
}

// The code page as the C library's converter knows it, as an independent
// oracle; only 0x6A and 0xBB read differently on purpose.
TEST(Translation, EbcdicFollowsCodePage500) {
  const uint8_t* t = input_translation(CHARSET_EBCDIC);
  iconv_t cd = iconv_open("UTF-8", "IBM500");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    char in[1] = {static_cast<char>(b)};
    char out[8] = {};
    char* ip = in;
    char* op = out;
    size_t il = 1, ol = sizeof out;
    ASSERT_NE(iconv(cd, &ip, &il, &op, &ol), static_cast<size_t>(-1));
    size_t n = sizeof out - ol;
    // Only a single output byte below 0x80 is ASCII. Anything longer in UTF-8, such as an accented
    // letter, is expected as 0, which blanked() turns into a space.
    uint8_t ascii = n == 1 && static_cast<uint8_t>(out[0]) < 0x80 ? static_cast<uint8_t>(out[0]) : 0;
    if (b == 0x6A) ascii = '|';
    if (b == 0xBB) ascii = 0;
    EXPECT_EQ(t[b], blanked(ascii));
  }
  iconv_close(cd);
  // These are checked against literals, without the converter. 0x25 has to stay a line feed and
  // not turn into a blank.
  EXPECT_EQ(t[0x5C], '*');
  EXPECT_EQ(t[0x5B], '$');
  EXPECT_EQ(t[0x7B], '#');
  EXPECT_EQ(t[0x25], '\n');
}

TEST(Translation, EiaTapeCodes) {
  struct Row {
    uint8_t code;
    uint8_t c;
  };
  const Row rows[] = {
      {0x01, '1'}, {0x02, '2'}, {0x13, '3'}, {0x04, '4'}, {0x15, '5'}, {0x16, '6'}, {0x07, '7'},
      {0x08, '8'}, {0x19, '9'}, {0x20, '0'}, {0x61, 'A'}, {0x62, 'B'}, {0x73, 'C'}, {0x64, 'D'},
      {0x75, 'E'}, {0x76, 'F'}, {0x67, 'G'}, {0x68, 'H'}, {0x79, 'I'}, {0x51, 'J'}, {0x52, 'K'},
      {0x43, 'L'}, {0x54, 'M'}, {0x45, 'N'}, {0x46, 'O'}, {0x57, 'P'}, {0x58, 'Q'}, {0x49, 'R'},
      {0x32, 'S'}, {0x23, 'T'}, {0x34, 'U'}, {0x25, 'V'}, {0x26, 'W'}, {0x37, 'X'}, {0x38, 'Y'},
      {0x29, 'Z'}, {0x40, '-'}, {0x70, '+'}, {0x6B, '.'}, {0x3B, ','}, {0x31, '/'}, {0x0B, '%'},
      {0x10, ' '}, {0x3E, ' '}, {0x7F, ' '}, {0x80, '\n'},
  };
  const uint8_t* t = input_translation(CHARSET_EIA);
  uint8_t want[256];
  // The expected table starts as all blanks, so comparing all 256 codes also catches a code that
  // is mapped but not listed.
  for (int b = 0; b < 256; ++b) want[b] = ' ';
  for (const Row& r : rows) want[r.code] = r.c;
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(t[b], want[b]);
  }
}

class InputTest : public testing::Test {
 protected:
  // The input state is global, and some tests end with the file still open, so it is reset after
  // each one.
  void TearDown() override { input_reset(); }
  // Returns the whole file after translation. It is written as IN.DAT and opened as in.dat, so
  // each use also relies on names being matched in any case.
  std::string read_all(const std::string& data, int charset = CHARSET_ASCII) {
    tmp_.write("IN.DAT", data);
    EXPECT_EQ(input_open(tmp_.file("in.dat").c_str(), charset), 1);
    std::string out;
    // The character is kept as an int until it has been compared, so that INPUT_END is not
    // confused with a data byte.
    for (int c; (c = next_char()) != INPUT_END;) out += static_cast<char>(c);
    return out;
  }
  temp_dir tmp_;
};

TEST_F(InputTest, LargeFilesReadWholeAcrossChunks) {
  std::string data;
  // Three full chunks and a short one of 17 bytes. The running alphabet makes a lost or repeated
  // character at a chunk boundary visible.
  for (int i = 0; i < 3 * INPUT_CHUNK + 17; ++i) data += static_cast<char>('A' + i % 26);
  EXPECT_EQ(read_all(data), data);
  // Reaching the end closes the file by itself, but the byte count stays available.
  EXPECT_FALSE(input_is_open());
  EXPECT_EQ(input_bytes_read(), static_cast<int64_t>(data.size()));
  EXPECT_EQ(next_char(), INPUT_END);  // and for ever after
}

TEST_F(InputTest, ByteFFIsOnlyABlank) {
  // The length 11 is given because the data contain a NUL, where a plain C string would end. 0xFF
  // loses its top bit, becomes 0x7F and reads as a blank, not as the end of the input.
  EXPECT_EQ(read_all(std::string("D10*\xFFX1\0Y1*", 11)), "D10* X1 Y1*");
}

TEST_F(InputTest, PushBackReturnsCharactersInOrder) {
  tmp_.write("P", "XY");
  ASSERT_EQ(input_open(tmp_.file("P").c_str(), CHARSET_ASCII), 1);
  EXPECT_EQ(next_char(), 'X');
  push_back('X');
  EXPECT_EQ(next_char(), 'X');
  EXPECT_EQ(next_char(), 'Y');
  EXPECT_EQ(next_char(), INPUT_END);
  // Pushing back the end marker is allowed and leaves the input at its end, so a caller can return
  // whatever it last read without testing it.
  push_back(INPUT_END);
  EXPECT_EQ(next_char(), INPUT_END);
}

TEST_F(InputTest, MissingFileDoesNotOpen) {
  EXPECT_EQ(input_open(tmp_.file("none.gbr").c_str(), CHARSET_ASCII), 0);
  EXPECT_EQ(input_open(tmp_.path().c_str(), CHARSET_ASCII), 0);  // a folder
  EXPECT_EQ(next_char(), INPUT_END);
}

TEST_F(InputTest, BlockTextSpansTheChunkBoundary) {
  std::string data(INPUT_CHUNK - 5, '*');
  data += "X123456789Y1D01*rest";
  tmp_.write("B", data);
  ASSERT_EQ(input_open(tmp_.file("B").c_str(), CHARSET_ASCII), 1);
  for (int i = 0; i < INPUT_CHUNK - 5; ++i) next_char();
  input_mark_block_start();
  // The block starts five characters before the chunk ends: X1234 lies in the first chunk and 567
  // is read from the second. The start of the block must outlive the refill.
  for (int i = 0; i < 8; ++i) next_char();  // into the second chunk
  char text[31];
  int unprintable = 0;
  // The text runs on past the eight characters read, up to and including the '*'. At most 30
  // characters are copied, so the buffer has 31 for the closing NUL; -1 means no unprintable
  // character was found.
  input_block_text(text, 30, "*", &unprintable);
  EXPECT_STREQ(text, "X123456789Y1D01*");
  EXPECT_EQ(unprintable, -1);
  input_block_text(text, 5, "*", &unprintable);
  EXPECT_STREQ(text, "X1234");
}

TEST_F(InputTest, BreakAskedAtARefill) {
  message_capture capture({0, 1});  // go on once, then stop
  read_key_check_set_hook([] { return 1; });
  tmp_.write("K", std::string(INPUT_CHUNK + 10, 'x'));
  ASSERT_EQ(input_open(tmp_.file("K").c_str(), CHARSET_ASCII), 1);
  int n = 0;
  while (next_char() != INPUT_END) ++n;
  // The first refill is answered No and delivers a whole chunk; the second is answered Yes, so the
  // last 10 bytes are never returned. Unlike at a normal end, the file stays open.
  EXPECT_EQ(n, INPUT_CHUNK);
  EXPECT_EQ(input_was_stopped(), 1);
  EXPECT_EQ(input_is_open(), 1);
  EXPECT_EQ(capture.questions(), std::vector<std::string>(2, "BREAK - stop reading this file?"));
}

TEST_F(InputTest, ProgressFiguresStayInRangeForLargeFiles) {
  message_capture capture;
  std::string data(3 * INPUT_CHUNK, 'x');
  read_all(data);
  // Each of the three chunks adds a third, rounded down, and a file read to its end still shows
  // 99, not 100.
  EXPECT_EQ(capture.progress(),
            (std::vector<std::string>{"working... 33%", "working... 66%", "working... 99%"}));
}

}  // namespace
