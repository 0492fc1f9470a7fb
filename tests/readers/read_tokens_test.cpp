// The token reader: numbers with their trailing-zero factor, the magtape
// filter, unprintable characters.
#include "readers/read_tokens.h"

#include <gtest/gtest.h>

#include <string>

#include "readers/read_errors.h"
#include "readers/read_input.h"
#include "tests/support/message_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// The input, the token reader and the error reports all keep global state, so they are reset
// around each test.
class TokenTest : public testing::Test {
 protected:
  void SetUp() override {
    token_reset();
    read_errors_reset();
  }
  void TearDown() override {
    input_reset();
    token_reset();
    read_errors_reset();
  }
  // Replaces the current input but leaves the token settings alone, so an earlier token_setup
  // still applies to the new data.
  void open(const std::string& data) {
    tmp_.write("T", data);
    ASSERT_EQ(input_open(tmp_.file("T").c_str(), CHARSET_ASCII), 1);
  }
  temp_dir tmp_;
};

TEST_F(TokenTest, NumbersAndTrailingZeros) {
  struct Case {
    const char* text;
    int trailing;
    int total;
    int64_t value;
    int64_t factor;
    int digits;
    int decimal;
  };
  // With trailing suppression the factor is 10 to the power of total minus digits: "5" gives 10^4,
  // "05" gives 10^3 and a bare sign 10^5. Once the digits reach the total it stays 1. With a
  // decimal point, value holds only the whole part, so -0.25 gives 0.
  const Case cases[] = {
      {"5", 1, 5, 5, 10000, 1, 0},     // 2.3 trailing: X5 is 50,000 digits
      {"05", 1, 5, 5, 1000, 2, 0},     // leading zeros are digits
      {"12345", 1, 5, 12345, 1, 5, 0},
      {"1234567", 1, 5, 1234567, 1, 7, 0},
      {"-5", 1, 5, -5, 10000, 1, 0},  // the sign is not a digit
      {"+", 1, 5, 0, 100000, 0, 0},
      {"5", 0, 5, 5, 1, 1, 0},        // leading suppression: no factor
      {"1.5", 1, 5, 1, 1, 2, 1},      // decimals never get the factor
      {"-0.25", 0, 5, 0, 1, 3, 1},
      {"1.2.3", 0, 5, 1, 1, 3, 1},    // a second point ends the fraction
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    open(std::string(c.text) + "X");
    token_setup(0, c.trailing, c.total);
    EXPECT_EQ(next_token(), TOKEN_NUMBER);
    EXPECT_EQ(token_state.value, c.value);
    EXPECT_EQ(token_state.trailing_factor, c.factor);
    EXPECT_EQ(token_state.digits, c.digits);
    EXPECT_EQ(token_state.decimal, c.decimal);
    EXPECT_EQ(next_token(), 'X');  // the character after the number is read again
    EXPECT_EQ(next_token(), TOKEN_END);
  }
  // The fraction is only in decimal_value, which also keeps the sign that the whole part 0 cannot
  // show.
  open("-0.25");
  next_token();
  EXPECT_DOUBLE_EQ(token_state.decimal_value, -0.25);
  open("1.2.3");
  next_token();
  EXPECT_DOUBLE_EQ(token_state.decimal_value, 1.2);
}

TEST_F(TokenTest, MagtapeSkipsBlanksAndLineFeeds) {
  open("X 1 2\n3 Y");
  // The first argument turns the magtape filter on. Blanks and line feeds then vanish even inside
  // a number, so "1 2\n3" is the single number 123.
  token_setup(1, 0, 5);
  EXPECT_EQ(next_token(), 'X');
  EXPECT_EQ(next_token(), TOKEN_NUMBER);
  EXPECT_EQ(token_state.value, 123);
  EXPECT_EQ(next_token(), 'Y');
  open("X 1 2\n");
  // Without the filter a blank is a token of its own and ends the number, so 1 and 2 come out
  // separately.
  token_setup(0, 0, 5);
  EXPECT_EQ(next_token(), 'X');
  EXPECT_EQ(next_token(), ' ');
  EXPECT_EQ(next_token(), TOKEN_NUMBER);
  EXPECT_EQ(token_state.value, 1);
  EXPECT_EQ(next_token(), ' ');
  EXPECT_EQ(next_token(), TOKEN_NUMBER);
  EXPECT_EQ(next_token(), '\n');
}

TEST_F(TokenTest, UnprintableCharactersAreReportedAndSkipped) {
  message_capture capture;
  read_errors_begin_run("");
  // The run and the file have to be started before a report can name them. No block is counted
  // here, hence "block 0" in the messages.
  read_errors_begin_file("F", "*");
  open("\x01G\x1b");
  // The first call reports and skips character 1 and still returns G. The second skips character
  // 27 and runs into the end.
  EXPECT_EQ(next_token(), 'G');
  EXPECT_EQ(next_token(), TOKEN_END);
  EXPECT_EQ(capture.texts(),
            (std::vector<std::string>{
                "F block 0: (unprintable character 1) - Ignoring unprintable character ",
                "(ASCII 1)",
                "F block 0: (unprintable character 1) - Ignoring unprintable character ",
                "(ASCII 27)"}));
}

TEST_F(TokenTest, HugeNumbersSaturate) {
  // The number has more digits than 64 bits can hold. It stops at the limit instead of wrapping
  // round, and token_int() caps it once more for 32 bits.
  open("99999999999999999999999");
  token_setup(0, 0, 5);
  EXPECT_EQ(next_token(), TOKEN_NUMBER);
  EXPECT_EQ(token_state.value, TOKEN_VALUE_LIMIT);
  EXPECT_EQ(token_int(), INT32_MAX);
}

}  // namespace
