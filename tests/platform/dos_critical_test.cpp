// Which host errors of a read or write reach the critical-error handler,
// and with which answers.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/dos_files.h"
#include "platform/dos_internal.h"

namespace {

const int ALL = DOS_ALLOW_RETRY | DOS_ALLOW_IGNORE | DOS_ALLOW_FAIL;
const int NO_IGNORE = DOS_ALLOW_RETRY | DOS_ALLOW_FAIL;

struct errno_case {
  int host_errno;
  int allowed;
};
const errno_case CASES[] = {
    {EIO, ALL},        {ENXIO, ALL},     {ENODEV, ALL},  {ENOSPC, NO_IGNORE}, {EDQUOT, NO_IGNORE},
    {EROFS, NO_IGNORE}, {ENOENT, 0},      {EACCES, 0},    {EBADF, 0},          {EISDIR, 0},
};

TEST(DosCritical, AllowedAnswersByHostError) {
  for (const auto& c : CASES) {
    SCOPED_TRACE(c.host_errno);
    EXPECT_EQ(dos_critical_allowed(c.host_errno), c.allowed);
  }
}

int asked_allowed = 0;
int calls = 0;
int answer_retry_then_fail(int allowed, const char*) {
  asked_allowed = allowed;
  return ++calls == 1 ? DOS_ANSWER_RETRY : DOS_ANSWER_FAIL;
}
int answer_ignore(int allowed, const char*) {
  asked_allowed = allowed;
  ++calls;
  return DOS_ANSWER_IGNORE;
}

TEST(DosCritical, FullDiskAsksAndNeverPretendsSuccess) {
  dos_files_reset();
  calls = 0;
  dos_critical_error_set_hook(answer_retry_then_fail);
  int h = dos_open("/dev/full", DOS_WRITE);
  ASSERT_GE(h, 5);
  EXPECT_EQ(dos_write(h, "abc", 3), 0);
  EXPECT_EQ(dos_error(), DOS_DISK_FULL);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(asked_allowed, NO_IGNORE);
  // Ignore is not offered for a full disk; an answer of Ignore all the same
  // fails rather than reporting the bytes written.
  calls = 0;
  dos_critical_error_set_hook(answer_ignore);
  EXPECT_EQ(dos_write(h, "abc", 3), 0);
  EXPECT_EQ(dos_error(), DOS_DISK_FULL);
  EXPECT_EQ(calls, 1);
  dos_close(h);
  dos_files_reset();
}

}  // namespace
