// Agreed overwrites: the old file moved aside, deleted on commit, put back
// on abandon (what was written removed), the exit's rule for overwrites
// nobody settled, and a second overwrite of the same name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/file_fixture.h"
#include "ui/file_overwrite.h"

namespace {

using FileOverwrite = FileTest;

TEST_F(FileOverwrite, CommitDeletesTheOldCopy) {
  make("out.lst", "old");
  ASSERT_EQ(file_overwrite_begin("OUT.LST", nullptr), 1);
  EXPECT_EQ(listing(), std::vector<std::string>{".OUT.LST.old"});
  EXPECT_STREQ(file_overwrite_kept_as("out.lst"), ".OUT.LST.old");
  make("OUT.LST", "new");
  EXPECT_EQ(file_overwrite_commit("OUT.LST"), 1);
  EXPECT_EQ(listing(), std::vector<std::string>{"OUT.LST"});
  EXPECT_EQ(contents("OUT.LST"), "new");
  EXPECT_EQ(file_overwrite_commit("OUT.LST"), 0);  // nothing left to settle
}

TEST_F(FileOverwrite, AbandonRemovesWhatWasWrittenAndPutsTheOldFileBack) {
  make("sub/out.lst", "old");
  ASSERT_EQ(file_overwrite_begin("SUB\\OUT.LST", nullptr), 1);
  EXPECT_EQ(listing("sub"), std::vector<std::string>{".OUT.LST.old"});
  make("sub/OUT.LST", "partial");
  EXPECT_EQ(file_overwrite_abandon("sub/out.lst"), 1);  // the same file by another spelling
  EXPECT_EQ(listing("sub"), std::vector<std::string>{"out.lst"});
  EXPECT_EQ(contents("sub/out.lst"), "old");
  EXPECT_EQ(file_overwrite_abandon("SUB\\OUT.LST"), 0);
}

TEST_F(FileOverwrite, AKeptNameInUseIsPassedOver) {
  make("out.lst", "old");
  make(".OUT.LST.old", "someone else's");
  ASSERT_EQ(file_overwrite_begin("OUT.LST", nullptr), 1);
  EXPECT_STREQ(file_overwrite_kept_as("OUT.LST"), ".OUT.LST.old2");
  EXPECT_EQ(contents(".OUT.LST.old"), "someone else's");
  EXPECT_EQ(file_overwrite_abandon("OUT.LST"), 1);
  EXPECT_EQ(contents("out.lst"), "old");
}

TEST_F(FileOverwrite, NothingToMoveAside) {
  EXPECT_EQ(file_overwrite_begin("MISSING.LST", nullptr), -1);
  EXPECT_STRNE(file_overwrite_error(), "");
  EXPECT_EQ(file_overwrite_begin("PRN", nullptr), -1);
  EXPECT_EQ(file_overwrite_pending("PRN"), 0);
}

TEST_F(FileOverwrite, AtTheEndNothingIsLost) {
  make("unwritten.lst", "old 1");
  make("written.lst", "old 2");
  ASSERT_EQ(file_overwrite_begin("UNWRITTEN.LST", nullptr), 1);
  ASSERT_EQ(file_overwrite_begin("WRITTEN.LST", nullptr), 1);
  make("WRITTEN.LST", "new 2");
  testing::internal::CaptureStderr();
  file_overwrite_settle_all();
  const std::string said = testing::internal::GetCapturedStderr();
  // Nothing written: the old file is back. Written but never settled: both
  // stay, and standard error says where the old one is.
  EXPECT_EQ(contents("unwritten.lst"), "old 1");
  EXPECT_EQ(contents("WRITTEN.LST"), "new 2");
  EXPECT_EQ(contents(".WRITTEN.LST.old"), "old 2");
  EXPECT_EQ(said, "the previous \"WRITTEN.LST\" is kept as \".WRITTEN.LST.old\"\n");
  EXPECT_EQ(file_overwrite_pending("WRITTEN.LST"), 0);
}

TEST_F(FileOverwrite, ASecondOverwriteOfAWrittenNameReplacesWhatItHoldsNow) {
  make("out.lst", "first");
  ASSERT_EQ(file_overwrite_begin("OUT.LST", nullptr), 1);
  make("OUT.LST", "second");
  // Asked again before the first write was settled: "second" is what the
  // user now agrees to replace.
  ASSERT_EQ(file_overwrite_begin("OUT.LST", nullptr), 1);
  EXPECT_EQ(contents(".OUT.LST.old"), "second");
  EXPECT_EQ(file_overwrite_abandon("OUT.LST"), 1);
  EXPECT_EQ(listing(), std::vector<std::string>{"OUT.LST"});
  EXPECT_EQ(contents("OUT.LST"), "second");
}

TEST_F(FileOverwrite, ResetPutsEveryOldFileBack) {
  make("a.lst", "a");
  ASSERT_EQ(file_overwrite_begin("A.LST", nullptr), 1);
  file_overwrite_reset();
  EXPECT_EQ(listing(), std::vector<std::string>{"a.lst"});
  EXPECT_EQ(file_overwrite_pending("A.LST"), 0);
}

}  // namespace
