// Where the swap file goes: the one temporary folder of the programs (TMP,
// a DOS name; else TMPDIR; else /tmp), and nowhere when the setting in
// force names no folder.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "core/block_store.h"
#include "platform/memory.h"
#include "tests/core/block_store_fixture.h"

namespace {

void set_or_unset(const char* var, const std::string& value) {
  if (value.empty()) {
    unsetenv(var);
  } else {
    setenv(var, value.c_str(), 1);
  }
}

// "C:\TMP\TARN-AB12CD\" for /tmp/tarn-ab12cd: drive, backslashes, capitals.
std::string dos_spelling(const std::string& host) {
  std::string s = "C:";
  for (char c : host) s += c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s + "\\";
}

class SwapFolderTest : public BlockStoreTest {
 protected:
  void SetUp() override {
    BlockStoreTest::SetUp();
    const char* old = std::getenv("TMPDIR");
    had_tmpdir_ = old != nullptr;
    old_tmpdir_ = old ? old : "";
  }
  void TearDown() override {
    if (had_tmpdir_) {
      setenv("TMPDIR", old_tmpdir_.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
    BlockStoreTest::TearDown();
  }
  bool had_tmpdir_ = false;
  std::string old_tmpdir_;
};

TEST_F(SwapFolderTest, TheSwapFileGoesIntoTheTemporaryFolder) {
  temp_dir other;
  struct Case {
    const char* name;
    std::string tmp;     // "" unset
    std::string tmpdir;  // "" unset
    std::string folder;  // where the swap file is; "" none
  };
  const Case cases[] = {
      {"TMP", tmp_.path(), other.path(), tmp_.path()},
      {"TMPDIR when TMP is not set", "", tmp_.path(), tmp_.path()},
      {"TMP as a DOS name", dos_spelling(tmp_.path()), "", tmp_.path()},
      {"TMP naming no folder: no swap file", tmp_.file("nowhere"), other.path(), ""},
      {"TMPDIR naming no folder: no swap file", "", tmp_.file("nowhere"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    block_store_reset();
    lift_memory_cap();
    set_or_unset("TMP", c.tmp);
    set_or_unset("TMPDIR", c.tmpdir);
    block_store_init();
    const std::string file = block_store_swap_file();
    if (c.folder.empty()) {
      EXPECT_EQ(file, "");
      EXPECT_EQ(block_store_swap_pages(), 0);
    } else {
      EXPECT_EQ(file.substr(0, c.folder.size() + 4), c.folder + "/tmp");
      EXPECT_EQ(block_store_swap_pages(), 4);
    }
  }
  EXPECT_TRUE(tmp_entries().empty());
}

}  // namespace
