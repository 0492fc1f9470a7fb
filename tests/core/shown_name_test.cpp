// Names from files escaped for showing: which bytes are written as \xHH.
#include <gtest/gtest.h>

#include <string>

#include "core/shown_name.h"

namespace {

TEST(ShownName, UnprintableBytesAreWrittenAsHex) {
  struct row { std::string name; std::string shown; };
  const row rows[] = {
      {"BOARD.APR", "BOARD.APR"},
      {"C:\\APR\\BOARD.APR", "C:\\APR\\BOARD.APR"},  // DOS paths stay readable
      {"a b~!", "a b~!"},
      {"\x1b[2J.CAP", "\\x1B[2J.CAP"},
      {"BEL\a", "BEL\\x07"},
      {"CR\rLF\n", "CR\\x0DLF\\x0A"},
      {"DEL\x7f", "DEL\\x7F"},
      {"\x9b" "6n", "\\x9B6n"},  // a terminal's 8-bit control introducer
      {"M\x81LLER.APR", "M\\x81LLER.APR"},
      {"\xff", "\\xFF"},
      {std::string("A\0B", 3), "A\\x00B"},
      {"", ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.shown);
    EXPECT_EQ(shown_name(r.name), r.shown);
  }
  EXPECT_EQ(shown_name(static_cast<const char*>(nullptr)), "");
  EXPECT_EQ(shown_name("\t.CAP"), "\\x09.CAP");
}

}  // namespace
