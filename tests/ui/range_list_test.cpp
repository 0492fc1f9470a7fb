// The selection texts of numbered lists, as a table: the text, the flags
// it sets, the result and the messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/message_capture.h"
#include "ui/range_list.h"

namespace {

// The result is the number of entries selected, or -1 after a message.
struct range_case {
  const char* text;
  int count;
  const char* flags;  // '1' selected, '.' not, entry 1 first
  int result;
  std::vector<std::string> messages;
};

// The end of a range is cut to the list, so "4-99" selects 4 and 5, but a start outside it is an
// error, as in "6-8". An error does not undo what was selected: "1 4-2 5" reports the backwards
// range, goes on to 5 and leaves "1...1". A lone "not" turns an empty selection into a full one. A
// dash without a partner is passed over, so "2-" is 2.
const range_case CASES[] = {
    {"not 2-3", 5, "1..11", 3, {}},
    {"all", 5, "11111", 5, {}},
    {"ALL layers", 4, "1111", 4, {}},
    {"  All", 3, "111", 3, {}},
    {"*", 3, "111", 3, {}},
    {"1 3*", 3, "111", 3, {}},
    {"not all", 3, "...", 0, {}},
    {"NOT *", 3, "...", 0, {}},
    {"3", 5, "..1..", 1, {}},
    {"1,3,5", 5, "1.1.1", 3, {}},
    {"2-4", 5, ".111.", 3, {}},
    {"2 - 4", 5, ".111.", 3, {}},
    {"4-99", 5, "...11", 2, {}},
    {"1;2/5", 5, "11..1", 3, {}},
    {"3-3", 5, "..1..", 1, {}},
    {"1-2 2-3", 5, "111..", 3, {}},
    {"", 5, ".....", 0, {}},
    {"   ", 5, ".....", 0, {}},
    {"not", 3, "111", 3, {}},
    {"not 1", 3, ".11", 2, {}},
    {"7", 5, ".....", -1, {"7 is not in the list 1-5"}},
    {"0", 5, ".....", -1, {"0 is not in the list 1-5"}},
    {"2 9", 5, ".1...", -1, {"9 is not in the list 1-5"}},
    {"6-8", 5, ".....", -1, {"6 is not in the list 1-5"}},
    {"4-2", 5, ".....", -1, {"the range 4-2 runs backwards"}},
    {"1 4-2 5", 5, "1...1", -1, {"the range 4-2 runs backwards"}},
    {"layers", 5, ".....", -1, {"no numbers in \"layers\""}},
    {"99999999999999", 5, ".....", -1, {"999999999 is not in the list 1-5"}},
    {"2-", 5, ".1...", 1, {}},
    {"-3", 5, "..1..", 1, {}},
};

TEST(RangeList, Cases) {
  for (const range_case& c : CASES) {
    SCOPED_TRACE(c.text);
    message_capture capture;
    // Filled with 7 beforehand, so that an entry the parser leaves unwritten shows up as '?'
    // below.
    std::vector<unsigned char> flags(static_cast<size_t>(c.count), 7);
    EXPECT_EQ(range_list_parse(c.text, c.count, flags.data()), c.result);
    std::string got;
    for (unsigned char f : flags) got += f == 1 ? '1' : f == 0 ? '.' : '?';
    EXPECT_EQ(got, c.flags);
    EXPECT_EQ(capture.texts(), c.messages);
  }
}

// With a count of 0 there is no flag to write, so a null array is allowed. A null text selects
// nothing, like an empty one, but still clears the flag from 9 to 0.
TEST(RangeList, NothingToSet) {
  EXPECT_EQ(range_list_parse("all", 0, nullptr), 0);
  unsigned char flag = 9;
  EXPECT_EQ(range_list_parse(nullptr, 1, &flag), 0);
  EXPECT_EQ(flag, 0);
}

}  // namespace
