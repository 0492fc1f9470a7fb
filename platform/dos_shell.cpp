// The command interpreter and the print spooler: child processes of this
// program, started and waited for in the foreground.
#include "platform/dos_shell.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/dos_internal.h"
#include "platform/presenter.h"

namespace {

// Starts host processes for the program and reports how they ended. dos_run_command takes the
// interpreter from dos_comspec, suspends the presenter, forks, waits for the child and then puts
// signals and presenter back. Printing goes through a pipe: dos_print_command picks the command,
// dos_printer_open starts it and lists the stream, and dos_printer_close delists it and turns the
// spooler's exit status into a result. The shared state also owns the strings whose pointers are
// returned, so a later call may invalidate an earlier pointer.
struct shell_state {
  std::string comspec;
  std::string print_override;
  std::string print_command;
  std::vector<FILE*> printer_streams;
};

shell_state state;

bool executable(const std::string& path) {
  struct stat st;
  // Folders usually carry execute permission as well, so the regular-file test is what keeps them
  // out.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The program `name` on PATH (or as given when it holds a "/"); empty if none.
std::string find_program(const std::string& name) {
  if (name.empty()) return "";
  if (name.find('/') != std::string::npos) return executable(name) ? name : "";
  const char* path = std::getenv("PATH");
  std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  // Runs once more when PATH ends in a colon, because an empty entry stands for the current
  // folder.
  while (start <= dirs.size()) {
    size_t colon = dirs.find(':', start);
    if (colon == std::string::npos) colon = dirs.size();
    std::string dir = dirs.substr(start, colon - start);
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (executable(candidate)) return candidate;
    start = colon + 1;
  }
  return "";
}

std::string base_name(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string trimmed(const char* text) {
  std::string s(text ? text : "");
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  // Line ends are cut at the end only, so " bash\r\n" becomes "bash" and can be compared with the
  // interpreter's name.
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

}  // namespace

const char* dos_comspec() {
  // Looked up afresh on every call, so a changed environment takes effect. A value that names no
  // host program is passed over for the next choice.
  for (const char* var : {"COMSPEC", "SHELL"}) {
    const char* v = std::getenv(var);
    std::string program = v ? find_program(v) : "";
    if (!program.empty()) {
      state.comspec = program;
      return state.comspec.c_str();
    }
  }
  state.comspec = "/bin/sh";
  return state.comspec.c_str();
}

int dos_is_command_interpreter(const char* command_line) {
  const std::string line = trimmed(command_line);
  if (line.empty() || line.find_first_of(" \t") != std::string::npos) return 0;
  const std::string interpreter = dos_comspec();
  // With /bin/bash as interpreter, "bash" and "/bin/bash" give 1, but "/usr/bin/bash" gives 0,
  // since the text is compared and not the file.
  return line == interpreter || line == base_name(interpreter) ? 1 : 0;
}

int dos_run_command(const char* command_line) {
  const std::string line = trimmed(command_line);
  if (line.empty()) return dos_fail(DOS_FILE_NOT_FOUND, "no command given");
  const std::string interpreter = dos_comspec();
  const bool interactive = dos_is_command_interpreter(line.c_str());

  // A pipe that closes on a successful exec tells whether the child started.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return dos_fail_errno(interpreter);
  // Pending output must leave before the fork, so that it appears ahead of the command's own.
  std::fflush(nullptr);
  presenter_suspend();
  struct sigaction ignore {}, old_int {}, old_quit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // Ignored before the fork, so there is no moment when Ctrl C meant for the command could end
  // this program.
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);
  pid_t pid = fork();
  if (pid == 0) {
    // Ignored signals stay ignored across exec, so the child restores the defaults; SIGPIPE is
    // included because dos_printer_open ignores it.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(SIGINT, &standard, nullptr);
    sigaction(SIGQUIT, &standard, nullptr);
    sigaction(SIGPIPE, &standard, nullptr);
    close(report[0]);
    const char* c_interpreter = interpreter.c_str();
    if (interactive)
      execl(c_interpreter, c_interpreter, static_cast<char*>(nullptr));
    else
      execl(c_interpreter, c_interpreter, "-c", line.c_str(), static_cast<char*>(nullptr));
    int e = errno;
    ssize_t ignored = write(report[1], &e, sizeof e);
    (void)ignored;
    // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
    // otherwise run or be written twice.
    _exit(127);
  }
  // While the parent held this end open, the read below would never see end of file after a
  // successful exec.
  close(report[1]);
  int result = -1;
  if (pid < 0) {
    dos_fail_errno(interpreter);
  } else {
    int child_errno = 0;
    ssize_t n;
    // Yields 0 bytes once exec succeeds, or the child's errno when it fails.
    do n = read(report[0], &child_errno, sizeof child_errno);
    while (n < 0 && errno == EINTR);
    int status = 0;
    // Waits in both cases, so a child whose exec failed does not stay behind as a zombie.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (n == static_cast<ssize_t>(sizeof child_errno)) {
      errno = child_errno;
      dos_fail_errno(interpreter);
    } else if (WIFEXITED(status)) {
      result = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
      // A command killed by SIGKILL (9) gives 137.
      result = 128 + WTERMSIG(status);
    }
  }
  close(report[0]);
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  presenter_resume();
  if (result >= 0) dos_clear_error();
  return result;
}

void dos_set_print_command(const char* command) { state.print_override = command ? command : ""; }

const char* dos_print_command() {
  if (!state.print_override.empty()) return state.print_override.c_str();
  const char* v = std::getenv("TARN_PRINTER");
  if (v && *v) {
    state.print_command = v;
    return state.print_command.c_str();
  }
  // Only lp is checked beforehand. A mistyped TARN_PRINTER still opens, as popen starts a shell,
  // and shows up in dos_printer_close as exit status 127.
  if (!find_program("lp").empty()) {
    state.print_command = "lp";
    return state.print_command.c_str();
  }
  dos_fail(DOS_NOT_READY,
           "no printer: the print spooler command lp was not found (install it, or set "
           "TARN_PRINTER to a command that prints what it reads)");
  return nullptr;
}

FILE* dos_printer_open() {
  // Each retry chooses the command again, so an lp installed in the meantime is found.
  for (;;) {
    const char* command = dos_print_command();
    FILE* stream = nullptr;
    if (command) {
      // A spooler that ends early must give a write error, not end us.
      signal(SIGPIPE, SIG_IGN);
      std::fflush(nullptr);
      stream = popen(command, "w");
      if (!stream)
        dos_fail(DOS_NOT_READY, std::string("the print command \"") + command + "\" cannot be started");
    }
    if (stream) {
      state.printer_streams.push_back(stream);
      dos_clear_error();
      return stream;
    }
    if (dos_ask_critical(DOS_ALLOW_RETRY | DOS_ALLOW_FAIL, "PRN") != DOS_ANSWER_RETRY) return nullptr;
  }
}

bool dos_is_printer_stream(FILE* stream) {
  return std::find(state.printer_streams.begin(), state.printer_streams.end(), stream) !=
         state.printer_streams.end();
}

int dos_printer_close(FILE* stream) {
  auto it = std::find(state.printer_streams.begin(), state.printer_streams.end(), stream);
  // Delisted before pclose, since a later stream may be given the same address.
  if (it != state.printer_streams.end()) state.printer_streams.erase(it);
  // Must come before pclose, which frees the stream. The flush brings out errors in text still
  // buffered, and ferror recalls earlier ones.
  const bool write_failed = std::fflush(stream) != 0 || std::ferror(stream);
  const int status = pclose(stream);
  // A failed write counts even when the spooler exits with 0. One killed by a signal has no exit
  // status, so the message then leaves the number out.
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || write_failed) {
    std::string text = "the print spooler reported an error";
    if (status != -1 && WIFEXITED(status))
      text += " (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
    dos_fail(DOS_WRITE_FAULT, text);
    return EOF;
  }
  dos_clear_error();
  return 0;
}
