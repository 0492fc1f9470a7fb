// shapewright-batch driven through its library: compiles run again and again
// in one process give what the tool gives as a process, also after a run
// that stopped in fatal().
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "apps/shapewright-batch/compile_run.h"
#include "core/messages.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_services.h"

namespace {

// Compiles descriptions inside the test process and checks that status, standard error and output
// file match those of a repeated run and of the real tool. Each run installs the services,
// compiles, and resets the library's global state, so the next run starts as a new process would.
// The outcomes are compared as whole values, so a difference in any of the three fails the test.
struct outcome {
  int status;
  std::string err;
  std::string cap;
  bool operator==(const outcome&) const = default;
};

// Works on copies in a temporary folder that is also the current directory, so in-process runs and
// the tool see the same relative names.
class ShapewrightBatchRun : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"CROSS.CAT", "SPOKES.CAT", "RNDRECT.CAT"})
      std::filesystem::copy_file(std::string(TARN_SOURCE_DIR) + "/examples/board/" + name,
                                 tmp_.file(name));
    // The compile of this description is expected to end with EXIT_NOT_COMPILED.
    tmp_.write("BAD.CAT", "MM PD 1,0 ZZ");
    old_cwd_ = std::filesystem::current_path().string();
    std::filesystem::current_path(tmp_.path());
    shapewright_batch_reset();
  }
  void TearDown() override {
    shapewright_batch_reset();
    std::filesystem::current_path(old_cwd_);
  }

  outcome run_once(const std::string& in, const std::string& out) {
    // Removes the last output first, so a run that writes nothing cannot pass off an older file as
    // its own.
    std::filesystem::remove(tmp_.file(out));
    testing::internal::CaptureStderr();
    install_batch_services();
    const int status = run_compile({in, out});
    const std::string err = testing::internal::GetCapturedStderr();
    shapewright_batch_reset();
    return {status, err, tmp_.read(out)};
  }

  temp_dir tmp_;
  std::string old_cwd_;
};

const char* const DESCRIPTIONS[] = {"CROSS.CAT", "SPOKES.CAT", "RNDRECT.CAT", "BAD.CAT"};

TEST_F(ShapewrightBatchRun, CompilesRunTwiceInOneProcessGiveWhatTheToolGives) {
  for (const char* in : DESCRIPTIONS) {
    SCOPED_TRACE(in);
    const outcome first = run_once(in, "OUT.CAP");
    const outcome second = run_once(in, "OUT.CAP");
    EXPECT_EQ(second, first);
    const program_run p =
        run_program(tmp_.path(), "shapewright-batch", std::string("compile ") + in + " OUT.CAP");
    // The first outcome holds the file's contents in memory, so the tool can write to the same
    // OUT.CAP.
    EXPECT_EQ(first, (outcome{p.status, p.err, tmp_.read("OUT.CAP")}));
  }
  EXPECT_EQ(run_once("CROSS.CAT", "OUT.CAP").status, EXIT_WRITTEN);
  EXPECT_EQ(run_once("BAD.CAT", "OUT.CAP").status, EXIT_NOT_COMPILED);
}

TEST_F(ShapewrightBatchRun, AFatalStopUnwindsToTheHarnessAndTheNextCompileIsClean) {
  const outcome clean = run_once("SPOKES.CAT", "OUT.CAP");
  std::string text;
  testing::internal::CaptureStderr();
  install_batch_services();
  // A result of 0 means the call was stopped by fatal(), whose message arrives in text.
  const int finished = run_catching_fatal([] { fatal("null eptr"); }, &text);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(text, "null eptr");
  // The stop happened outside run_once, so its reset has to be made here before the next compile.
  shapewright_batch_reset();
  EXPECT_EQ(run_once("SPOKES.CAT", "OUT.CAP"), clean);
}

TEST_F(ShapewrightBatchRun, TheServicesLeaveNoHookTheToolNeedsUnset) {
  const std::vector<service_hook> hooks = install_batch_services();
  expect_services_complete(hooks, TARN_SOURCE_DIR, {"platform", "core", "aper"});
  int installed = 0;
  // Adds 1 for each installed hook; a service newly installed by the tool changes the expected
  // count.
  for (const service_hook& h : hooks) installed += h.use == HOOK_INSTALLED;
  EXPECT_EQ(installed, 1) << "the message sink";
}

}  // namespace
