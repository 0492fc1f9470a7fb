// The DOS file services under faults: a read error and a full disk
// (injected, so that they happen whoever runs the tests) and the one
// temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/dos_files.h"
#include "tests/support/temp_dir.h"

namespace {

class DosFaultsTest : public testing::Test {
 protected:
  void SetUp() override { dos_files_reset(); }
  void TearDown() override { dos_files_reset(); }
  temp_dir dir_;
};

int answers_left = 0;
int asked = 0;
int retry_then_fail(int, const char*) {
  ++asked;
  return answers_left-- > 0 ? DOS_ANSWER_RETRY : DOS_ANSWER_FAIL;
}
int ignore(int, const char*) {
  ++asked;
  return DOS_ANSWER_IGNORE;
}

TEST_F(DosFaultsTest, AnInjectedReadFaultFailsAsADeviceError) {
  dir_.write("DATA.GBR", "0123456789");
  int h = dos_open(dir_.file("data.gbr").c_str(), DOS_READ);
  ASSERT_GE(h, 0);
  dos_inject_read_fault(4);
  char buf[16];
  EXPECT_EQ(dos_read(h, buf, sizeof buf), 4);  // up to the fault
  EXPECT_EQ(std::string(buf, 4), "0123");
  EXPECT_EQ(dos_read(h, buf, sizeof buf), -1);
  EXPECT_EQ(dos_error(), DOS_READ_FAULT);
  // The disk-error handler is asked; Retry reads again (and fails again).
  asked = 0;
  answers_left = 2;
  dos_critical_error_set_hook(retry_then_fail);
  EXPECT_EQ(dos_read(h, buf, sizeof buf), -1);
  EXPECT_EQ(asked, 3);
  // Ignore gives nothing, as a read at the end does.
  dos_critical_error_set_hook(ignore);
  EXPECT_EQ(dos_read(h, buf, sizeof buf), 0);
  // Off again: the file reads on from where it was.
  dos_inject_read_fault(-1);
  EXPECT_EQ(dos_read(h, buf, sizeof buf), 6);
  EXPECT_EQ(std::string(buf, 6), "456789");
  dos_close(h);
}

TEST_F(DosFaultsTest, AnInjectedWriteFaultIsAFullDisk) {
  int h = dos_create(dir_.file("OUT.LST").c_str(), 0);
  ASSERT_GE(h, 0);
  dos_inject_write_fault(3);
  EXPECT_EQ(dos_write(h, "abcdef", 6), 3);  // what fitted, as DOS reports it
  EXPECT_EQ(dos_error(), DOS_DISK_FULL);
  // A full disk may be retried (and is full again), never ignored.
  asked = 0;
  answers_left = 1;
  dos_critical_error_set_hook(retry_then_fail);
  EXPECT_EQ(dos_write(h, "gh", 2), 0);
  EXPECT_EQ(asked, 2);
  dos_inject_write_fault(-1);
  EXPECT_EQ(dos_write(h, "ij", 2), 2);
  dos_close(h);
  EXPECT_EQ(dir_.read("OUT.LST"), "abcij");
}

TEST_F(DosFaultsTest, ResetTurnsTheFaultOff) {
  dir_.write("D", "xy");
  dos_inject_read_fault(0);
  dos_inject_write_fault(0);
  dos_files_reset();
  int h = dos_open(dir_.file("D").c_str(), DOS_READ_WRITE);
  char buf[4];
  EXPECT_EQ(dos_read(h, buf, sizeof buf), 2);
  EXPECT_EQ(dos_write(h, "z", 1), 1);
  dos_close(h);
}

void set_or_unset(const char* var, const std::string& value) {
  if (value.empty()) {
    unsetenv(var);
  } else {
    setenv(var, value.c_str(), 1);
  }
}

TEST_F(DosFaultsTest, TheTemporaryFolder) {
  const char* old_tmp = std::getenv("TMP");
  const char* old_tmpdir = std::getenv("TMPDIR");
  const std::string saved_tmp = old_tmp ? old_tmp : "";
  const std::string saved_tmpdir = old_tmpdir ? old_tmpdir : "";
  temp_dir other;
  struct Case {
    const char* name;
    std::string tmp, tmpdir, folder;
  };
  const Case cases[] = {
      {"TMP first", dir_.path(), other.path(), dir_.path()},
      {"TMP with a trailing separator", dir_.path() + "/", "", dir_.path()},
      {"TMP in DOS spelling", dir_.path() + "\\", "", dir_.path()},
      {"TMPDIR when TMP is not set", "", other.path() + "/", other.path()},
      {"neither: /tmp", "", "", "/tmp"},
      {"TMP naming no folder: none", dir_.file("none"), other.path(), ""},
      {"TMP naming a file: none", dir_.write("F", "x"), "", ""},
      {"TMPDIR naming no folder: none", "", dir_.file("none"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_or_unset("TMP", c.tmp);
    set_or_unset("TMPDIR", c.tmpdir);
    EXPECT_EQ(std::string(dos_temp_dir()), c.folder);
  }
  set_or_unset("TMP", saved_tmp);
  set_or_unset("TMPDIR", saved_tmpdir);
}

}  // namespace
