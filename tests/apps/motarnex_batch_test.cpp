// motarnex-batch driven through its library: whole readings (list, rack,
// definition, files of three formats, error file, dump, picture) run again
// and again in one process give what the tool gives as a process, also
// after a run that stopped in fatal().
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "apps/motarnex-batch/batch_run.h"
#include "core/messages.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_services.h"

namespace {

const char* const ARGS[] = {
    "motarnex-batch", "--format", "drill", "--pdf", "BOARD.PDF", "--rck", "BOARD.RCK", "BOARD.DRL",
    "--format", "gerber", "--apr", "BOARD.APR", "BOARD.GBR",
    "--format", "hpgl", "--add", "--yes", "PLOT.PLT",
    "--errors", "RUN.ERR", "--dump", "DUMP.TXT", "--png", "OUT.PNG",
};
const std::string PROCESS_ARGS =
    "--format drill --pdf BOARD.PDF --rck BOARD.RCK BOARD.DRL --format gerber --apr BOARD.APR "
    "BOARD.GBR --format hpgl --add --yes PLOT.PLT --errors RUN.ERR --dump DUMP.TXT --png OUT.PNG";

// What one run leaves behind.
struct outcome {
  int status;
  std::string err;   // standard error: messages and questions with answers
  std::string dump;
  std::string errors;
  std::string png;
  bool operator==(const outcome&) const = default;
};

class MotarnexBatchRun : public testing::Test {
 protected:
  void SetUp() override {
    for (const auto& f : std::filesystem::directory_iterator(std::string(TARN_SOURCE_DIR) + "/examples/board"))
      std::filesystem::copy_file(f.path(), tmp_.file(f.path().filename().string()));
    // An HPGL layer with a missing pen and an unknown command, so that the
    // error file and the list's additions have something to say.
    tmp_.write("PLOT.PLT", "IN;SP1;PU0,0;PD1000,0,1000,1000;SP7;PD0,1000;ZZ;PU;");
    old_cwd_ = std::filesystem::current_path().string();
    std::filesystem::current_path(tmp_.path());
    motarnex_batch_reset();
  }
  void TearDown() override {
    motarnex_batch_reset();
    std::filesystem::current_path(old_cwd_);
  }

  bool parse(batch_options* options) {
    std::vector<std::string> words(std::begin(ARGS), std::end(ARGS));
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    std::string error;
    const int parsed = parse_batch_options(static_cast<int>(argv.size()), argv.data(), options, &error);
    EXPECT_EQ(error, "");
    return parsed == 1;
  }

  // The error file is appended to: every output is removed before a run.
  void remove_outputs() {
    for (const char* name : {"DUMP.TXT", "RUN.ERR", "OUT.PNG"}) std::filesystem::remove(tmp_.file(name));
  }

  int run_in_process() {
    remove_outputs();
    batch_options options;
    if (!parse(&options)) return -1;
    install_batch_services();
    return run_batch(options);
  }

  outcome collect(int status, const std::string& err) const {
    return {status, err, tmp_.read("DUMP.TXT"), tmp_.read("RUN.ERR"), tmp_.read("OUT.PNG")};
  }

  outcome run_once() {
    testing::internal::CaptureStderr();
    const int status = run_in_process();
    const std::string err = testing::internal::GetCapturedStderr();
    motarnex_batch_reset();
    return collect(status, err);
  }

  temp_dir tmp_;
  std::string old_cwd_;
};

TEST_F(MotarnexBatchRun, AWholeReadingRunTwiceInOneProcessGivesTheSameOutputs) {
  const outcome first = run_once();
  const outcome second = run_once();
  ASSERT_FALSE(first.dump.empty());
  EXPECT_NE(first.dump.find("L1 pad"), std::string::npos) << "the drill layer";
  EXPECT_NE(first.dump.find("L2 "), std::string::npos) << "the photoplot layer";
  EXPECT_NE(first.dump.find("L3 trace"), std::string::npos) << "the HPGL layer";
  EXPECT_FALSE(first.png.empty());
  EXPECT_EQ(second.status, first.status);
  EXPECT_EQ(second.err, first.err);
  EXPECT_EQ(second.dump, first.dump);
  EXPECT_EQ(second.errors, first.errors);
  EXPECT_TRUE(second.png == first.png) << "the pictures differ";
}

TEST_F(MotarnexBatchRun, InProcessRunsGiveWhatTheToolGivesAsAProcess) {
  const outcome in_process = run_once();
  remove_outputs();
  const program_run p = run_program(tmp_.path(), "motarnex-batch", PROCESS_ARGS);
  const outcome as_process = collect(p.status, p.err);
  EXPECT_EQ(in_process.status, as_process.status);
  EXPECT_EQ(in_process.err, as_process.err);
  EXPECT_EQ(in_process.dump, as_process.dump);
  EXPECT_EQ(in_process.errors, as_process.errors);
  EXPECT_TRUE(in_process.png == as_process.png) << "the pictures differ";
}

// A stop in the middle of a reading (files open, blocks stored, the error
// file half written) unwinds to the harness; after the reset the next run is
// as if the process had just started.
TEST_F(MotarnexBatchRun, AFatalStopUnwindsToTheHarnessAndTheNextRunIsClean) {
  const outcome clean = run_once();
  // The batch services, with the first error of the reading (the drill
  // file's header note) made a fatal stop.
  batch_options options;
  ASSERT_TRUE(parse(&options));
  install_batch_services();
  message_sink sink = message_sink_current();
  sink.show = [](int, const char* shown) { fatal("stopped at \"%s\"", shown); };
  message_sink_set_hook(&sink);
  testing::internal::CaptureStderr();
  std::string text;
  const int finished = run_catching_fatal([&options] { run_batch(options); }, &text);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(text.rfind("stopped at \"", 0), 0u) << text;
  motarnex_batch_reset();
  const outcome after = run_once();
  EXPECT_EQ(after, clean);
}

TEST_F(MotarnexBatchRun, TheServicesLeaveNoHookTheToolNeedsUnset) {
  const std::vector<service_hook> hooks = install_batch_services();
  expect_services_complete(hooks, TARN_SOURCE_DIR, {"platform", "core", "gfx", "data", "readers", "viewer", "output"});
  int installed = 0;
  for (const service_hook& h : hooks) installed += h.use == HOOK_INSTALLED;
  EXPECT_EQ(installed, 1) << "the message sink";
}

}  // namespace

namespace {

// --save-work after the edits and copies, --restore-work in place of the
// files: the restored run dumps and draws what the saving run did, and an
// edit after the restore works on the restored layers.
TEST(MotarnexBatchWork, ARestoredWorkDumpsAndDrawsWhatTheSavedRunDid) {
  temp_dir dir;
  for (const auto& f : std::filesystem::directory_iterator(std::string(TARN_SOURCE_DIR) + "/examples/board"))
    std::filesystem::copy_file(f.path(), dir.file(f.path().filename().string()));
  const program_run saved = run_program(
      dir.path(), "motarnex-batch",
      "--format drill --pdf BOARD.PDF --rck BOARD.RCK BOARD.DRL --format gerber --apr BOARD.APR BOARD.GBR "
      "--rotate 2,-90,3,4 --offset 1,0.5,0.25 --copy 1,2,3,both --save-work W.PWK --dump SAVED.TXT --png SAVED.PNG");
  ASSERT_EQ(saved.status, 0) << saved.err;
  // The lists and rack come from the work file, not from their files.
  std::filesystem::remove(dir.file("BOARD.APR"));
  std::filesystem::remove(dir.file("BOARD.RCK"));
  const program_run restored =
      run_program(dir.path(), "motarnex-batch", "--restore-work W.PWK --dump - --png RESTORED.PNG");
  EXPECT_EQ(restored.status, 0) << restored.err;
  EXPECT_EQ(restored.out, dir.read("SAVED.TXT"));
  EXPECT_TRUE(dir.read("RESTORED.PNG") == dir.read("SAVED.PNG")) << "the pictures differ";

  const program_run undone = run_program(dir.path(), "motarnex-batch", "--restore-work W.PWK --offset 1,-0.5,-0.25 --dump -");
  EXPECT_EQ(undone.status, 0) << undone.err;
  EXPECT_NE(undone.out, restored.out);
}

TEST(MotarnexBatchWork, ADamagedOrMissingWorkFileFailsAndRestoreWorkTakesNoFiles) {
  temp_dir dir;
  dir.write("BAD.PWK", std::string(800, 'x'));
  struct Case {
    const char* args;
    int status;
    const char* err;
  };
  const Case cases[] = {
      {"--restore-work NONE.PWK --dump -", 1, "error reading \"NONE.PWK\""},
      {"--restore-work BAD.PWK --dump -", 1, "\"BAD.PWK\" is not a valid PWK file"},
      {"--restore-work BAD.PWK A.GBR", 2, "--restore-work takes the place of data files, --apr and --rck"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const program_run run = run_program(dir.path(), "motarnex-batch", c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
}

}  // namespace
