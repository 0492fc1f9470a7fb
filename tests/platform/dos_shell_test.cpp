// The command interpreter and printing through the spooler command.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/dos_files.h"
#include "platform/dos_shell.h"
#include "tests/support/temp_dir.h"

namespace {

// Sets an environment variable for one test and puts the old value back.
class scoped_env {
 public:
  // A null value removes the variable for the test. The old value is copied before the change,
  // since getenv's result may not outlast it, and had_ keeps an unset variable apart from an empty
  // one.
  scoped_env(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // Runs also when an ASSERT leaves the test early, so a failure does not pass the changed
  // environment on.
  ~scoped_env() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // The pointer is kept, not the text, so the name must outlive the object; the tests pass string
  // literals.
  const char* name_;
  bool had_;
  std::string old_;
};

TEST(DosShell, ComspecElseShellElseBinSh) {
  {
    scoped_env comspec("COMSPEC", "/bin/sh");
    EXPECT_STREQ(dos_comspec(), "/bin/sh");
  }
  {
    scoped_env comspec("COMSPEC", "C:\\COMMAND.COM");  // a DOS value: not a program here
    scoped_env shell("SHELL", "sh");
    std::string found = dos_comspec();
    // Only the tail is compared, because the folder that holds sh depends on the host: /bin/sh and
    // /usr/bin/sh both pass.
    EXPECT_EQ(found.substr(found.size() - 3), "/sh");
  }
  {
    scoped_env comspec("COMSPEC", nullptr);
    scoped_env shell("SHELL", nullptr);
    EXPECT_STREQ(dos_comspec(), "/bin/sh");
  }
}

TEST(DosShell, RunsCommandsThroughTheInterpreter) {
  temp_dir dir;
  scoped_env comspec("COMSPEC", "/bin/sh");
  EXPECT_EQ(dos_run_command("exit 7"), 7);
  EXPECT_EQ(dos_run_command(("echo hello > " + dir.file("out.txt")).c_str()), 0);
  // The file can be read at once because the call returns only after the command has ended.
  EXPECT_EQ(dir.read("out.txt"), "hello\n");
  // In the command $$ is the interpreter's own process, so it dies by SIGTERM. A death by signal
  // is reported as 128 plus its number, here 143.
  EXPECT_EQ(dos_run_command("kill -TERM $$"), 128 + 15);
  EXPECT_EQ(dos_run_command("   "), -1);
}

TEST(DosShell, RecognisesTheInterpreterItself) {
  scoped_env comspec("COMSPEC", "/bin/sh");
  // The bare name, the full path and blanks around it count as the interpreter; with arguments it
  // is an ordinary command.
  EXPECT_EQ(dos_is_command_interpreter("sh"), 1);
  EXPECT_EQ(dos_is_command_interpreter(" /bin/sh "), 1);
  EXPECT_EQ(dos_is_command_interpreter("sh -c ls"), 0);
  EXPECT_EQ(dos_is_command_interpreter("dir"), 0);
  EXPECT_EQ(dos_is_command_interpreter(""), 0);
}

TEST(DosShell, AnInterpreterThatCannotStartIsReported) {
  temp_dir dir;
  // The literal is split because E is a hex digit and would be read as part of \x7f. The ELF mark
  // makes the system take the file for a binary and refuse it.
  std::string fake = dir.write("fake-shell", "\x7f" "ELF not really");
  // Made executable so that the start fails on the content and not on a missing permission.
  chmod(fake.c_str(), 0755);
  scoped_env comspec("COMSPEC", fake.c_str());
  EXPECT_EQ(dos_run_command("echo x"), -1);
  EXPECT_NE(std::string(dos_error_text()), "");
}

// The print command and the critical-error hook outlive a test, so both are taken off after each
// one.
class DosPrinterTest : public ::testing::Test {
 protected:
  void TearDown() override {
    dos_set_print_command(nullptr);
    dos_critical_error_set_hook(nullptr);
  }
  temp_dir dir;
};

TEST_F(DosPrinterTest, PrnGoesToThePrintCommand) {
  dos_set_print_command(("cat > " + dir.file("printed.txt")).c_str());
  FILE* f = dos_fopen("PRN", "a");
  ASSERT_NE(f, nullptr);
  std::fputs("\nLayer list\nline 1\n", f);
  EXPECT_EQ(dos_fclose(f), 0);
  // The text can be compared right after the close because closing waits for the print command to
  // end.
  EXPECT_EQ(dir.read("printed.txt"), "\nLayer list\nline 1\n");

  int h = dos_create("lpt1:", 0);
  ASSERT_GE(h, 5);
  EXPECT_EQ(dos_write(h, "by handle", 9), 9);
  EXPECT_EQ(dos_close(h), 1);
  // Each close ends a print job of its own. The second cat truncates the file, so only the
  // handle's text is left.
  EXPECT_EQ(dir.read("printed.txt"), "by handle");
}

TEST_F(DosPrinterTest, SpoolerFailureIsAnError) {
  // The cat takes in all the text first, so the writer does not meet a closed pipe before the
  // command exits with 3.
  dos_set_print_command("cat > /dev/null; exit 3");
  FILE* f = dos_fopen("PRN", "w");
  ASSERT_NE(f, nullptr);
  std::fputs("text", f);
  // The exit status exists only once the command has ended, so the failure shows at the close and
  // not at the open.
  EXPECT_EQ(dos_fclose(f), EOF);
  EXPECT_NE(std::string(dos_error_text()).find("exit status 3"), std::string::npos);
}

int asked = 0, asked_allowed = 0;
int answer_fail(int allowed, const char*) {
  ++asked;
  asked_allowed = allowed;
  return DOS_ANSWER_FAIL;
}

TEST_F(DosPrinterTest, NoSpoolerIsAClearErrorAfterAskingTheUser) {
  scoped_env printer("TARN_PRINTER", nullptr);
  // The search path is the empty temporary folder, so that a spooler installed on the host is not
  // found.
  scoped_env path("PATH", dir.path().c_str());  // no lp here
  asked = 0;
  dos_critical_error_set_hook(answer_fail);
  EXPECT_EQ(dos_print_command(), nullptr);
  EXPECT_EQ(dos_fopen("PRN", "w"), nullptr);
  // Asked once only, since the answer was Fail. Ignore is not among the answers offered.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(asked_allowed, DOS_ALLOW_RETRY | DOS_ALLOW_FAIL);
  EXPECT_EQ(dos_error(), DOS_NOT_READY);
  EXPECT_NE(std::string(dos_error_text()).find("lp"), std::string::npos);
}

TEST_F(DosPrinterTest, TarnPrinterNamesTheCommand) {
  scoped_env printer("TARN_PRINTER", "my-printer --raw");
  // The text is handed back whole, arguments included, without a check that such a program exists.
  EXPECT_STREQ(dos_print_command(), "my-printer --raw");
}

}  // namespace
