// DOS files by handle and stream, attributes, directory search and the last
// error. Handles are host descriptors behind a small table, so that a wrong
// handle number can never reach a descriptor this module did not open.
#include "platform/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <vector>

#include "platform/dos_internal.h"

namespace {

// Turns DOS-style calls into host system calls. A call first checks for a device name or resolves
// the DOS name to a host path, applies the DOS rules the host lacks, and then makes the host call.
// An opened descriptor goes into a slot of the handle table, and reads, writes, seeks and closes
// find it there again by number. Failures end in dos_fail, which records the last error in the
// shared state. Device errors in reads and writes go to the critical-error handler first.
constexpr int FIRST_HANDLE = 5;
// With 64 slots the valid handles run from 5 to 68.
constexpr int MAX_HANDLES = 64;

// One slot of the handle table, which owns its descriptor. When printer is set, the descriptor
// belongs to that stream and must be closed through it, not with close().
struct open_file {
  bool used = false;
  int fd = -1;
  FILE* printer = nullptr;  // spooler stream behind fd
  std::string name;
};

// A directory search is a finished list: the matches are gathered and sorted when it starts, so
// files created or deleted later do not disturb the walk. next is the index of the match to hand
// out next.
struct search {
  std::vector<dos_find_data> matches;
  size_t next = 0;
};

struct dos_state {
  int error = DOS_OK;
  std::string error_text;
  open_file files[MAX_HANDLES];
  // Searches in progress by id. Ids start at 1, so a zeroed dos_find_data refers to no search.
  std::map<int, search> searches;
  int next_search = 1;
  dos_critical_error_handler critical = nullptr;
  std::string temp_dir;
  long read_fault_after = -1;  // test support: bytes until reads fail, -1 never
  long write_fault_after = -1;  // test support: bytes until writes find the disk full
};

dos_state state;

// Maps a handle to its slot, or null when the number is out of range or the slot is closed. Handle
// 7 is files[2]; handle 4 gives index -1 and is refused.
open_file* file_of(int handle) {
  int i = handle - FIRST_HANDLE;
  if (i < 0 || i >= MAX_HANDLES || !state.files[i].used) return nullptr;
  return &state.files[i];
}

// Takes ownership of the descriptor or printer stream in every case: it goes into the lowest free
// slot, or is closed here when the table is full, so callers have nothing to release on failure.
// Success also clears the last error.
int new_handle(int fd, FILE* printer, const char* name) {
  for (int i = 0; i < MAX_HANDLES; ++i)
    if (!state.files[i].used) {
      state.files[i] = {true, fd, printer, name};
      dos_clear_error();
      return FIRST_HANDLE + i;
    }
  if (printer)
    dos_printer_close(printer);
  else
    close(fd);
  return dos_fail(DOS_TOO_MANY_OPEN_FILES, "too many files are open");
}

// The host path of a name that must exist (1) or may be created (0).
int existing_or_new(const char* name, bool must_exist, std::string& host) {
  char buffer[4096];
  int r = dos_resolve_path(name, buffer, sizeof buffer);
  if (r < 0) return -1;
  // A result of 0 means that only the file itself is missing, which is an error just for callers
  // that need it to exist. The others get the 0 back and can tell a new name from an existing one.
  if (r == 0 && must_exist) return dos_fail(DOS_FILE_NOT_FOUND, std::string("cannot find \"") + name + "\"");
  host = buffer;
  return r;
}

// Opens a descriptor for a device. For the printer, *printer receives the stream behind the
// descriptor, and the pair must go to new_handle together; for the other devices it stays null.
int device_fd(int kind, bool writing, FILE** printer, const char* name) {
  *printer = nullptr;
  switch (kind) {
    case DOS_DEVICE_NUL: return open("/dev/null", writing ? O_WRONLY : O_RDONLY | O_CLOEXEC);
    // A duplicate is handed out, so closing the handle leaves the program's own standard input or
    // output open.
    case DOS_DEVICE_CON: return fcntl(writing ? STDOUT_FILENO : STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    case DOS_DEVICE_PRINTER:
      if (!writing) return dos_fail(DOS_ACCESS_DENIED, "the printer cannot be read");
      *printer = dos_printer_open();
      return *printer ? fileno(*printer) : -1;
    default:
      return dos_fail(DOS_NOT_READY, std::string("the device ") + name + " is not ready");
  }
}

// Packs year, month and day into 7, 4 and 5 bits. 15 March 2024 becomes 44 << 9 | 3 << 5 | 15 =
// 0x586F. The format cannot express years before 1980, so those dates become 1 January 1980.
uint16_t pack_date(const std::tm& t) {
  if (t.tm_year < 80) return (1 << 5) | 1;
  return static_cast<uint16_t>(((t.tm_year - 80) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
}

// Seconds are stored halved to fit 5 bits, so odd seconds are lost: 13:45:30 and 13:45:31 both
// give 13 << 11 | 45 << 5 | 15 = 0x6DAF.
uint16_t pack_time(const std::tm& t) {
  return static_cast<uint16_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
}

// Read-only is the owner's write permission, not access(): the programs may
// run as root, who may write anything.
int attributes_of(const std::string& base, const struct stat& st) {
  int a = 0;
  if (S_ISDIR(st.st_mode)) a |= DOS_ATTR_DIRECTORY;
  else a |= DOS_ATTR_ARCHIVE;
  if (!(st.st_mode & S_IWUSR)) a |= DOS_ATTR_READ_ONLY;
  // The entries "." and ".." begin with a dot but are not hidden; the length test excludes the
  // first and the comparison the second.
  if (base.size() > 1 && base[0] == '.' && base != "..") a |= DOS_ATTR_HIDDEN;
  return a;
}

// DOS refuses to write or delete a read-only file, whoever runs the program.
bool refused_read_only(const std::string& host, const char* name) {
  struct stat st;
  // A missing file or a folder is not refused here; the host call that follows reports what is
  // wrong with it. When this does refuse, the error is already set and the caller just returns.
  if (stat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode) || (st.st_mode & S_IWUSR)) return false;
  dos_fail(DOS_ACCESS_DENIED, std::string("\"") + name + "\" is read-only");
  return true;
}

std::string base_name(const std::string& host) {
  size_t slash = host.find_last_of('/');
  return slash == std::string::npos ? host : host.substr(slash + 1);
}

// Shared body of dos_create and dos_create_new. Devices are handled first, since they need no file
// and neither exclusive nor the attributes apply to them.
int create(const char* name, int attributes, bool exclusive) {
  if (int kind = dos_device(name)) {
    FILE* printer;
    int fd = device_fd(kind, true, &printer, name);
    return fd < 0 ? -1 : new_handle(fd, printer, name);
  }
  std::string host;
  int r = existing_or_new(name, false, host);
  if (r < 0) return -1;
  // The lookup catches an existing file before anything is opened. O_EXCL below repeats the test
  // inside open(), so a file that appears between the two steps is not truncated.
  if (r == 1 && exclusive) return dos_fail(DOS_FILE_EXISTS, std::string("\"") + name + "\" already exists");
  if (r == 1 && refused_read_only(host, name)) return -1;
  // The mode counts only when open() makes a new file, and the umask narrows it; an existing file
  // keeps its permissions. A new file made with 0444 can still be written through this descriptor,
  // because the permissions take effect at later opens.
  mode_t mode = (attributes & DOS_ATTR_READ_ONLY) ? 0444 : 0666;
  int flags = O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | (exclusive ? O_EXCL : 0);
  int fd = open(host.c_str(), flags, mode);
  if (fd < 0) return dos_fail_errno(name);
  return new_handle(fd, nullptr, name);
}

}  // namespace

// Returns -1 at all times, so that a caller can record the error and fail in one return statement.
// Callers that report failure as null or 0 ignore the value.
int dos_fail(int code, const std::string& text) {
  state.error = code;
  state.error_text = text;
  return -1;
}

int dos_fail_errno(const std::string& name) {
  // errno is copied first, because building the strings below may change it.
  const int e = errno;
  const std::string quoted = "\"" + name + "\"";
  switch (e) {
    case ENOENT: return dos_fail(DOS_FILE_NOT_FOUND, "cannot find " + quoted);
    case ENOTDIR: return dos_fail(DOS_PATH_NOT_FOUND, "the folder of " + quoted + " does not exist");
    case EACCES: case EPERM: case EROFS: case EISDIR:
      return dos_fail(DOS_ACCESS_DENIED, "access to " + quoted + " denied");
    case EEXIST: return dos_fail(DOS_FILE_EXISTS, quoted + " already exists");
    case EMFILE: case ENFILE: return dos_fail(DOS_TOO_MANY_OPEN_FILES, "too many files are open");
    case ENOSPC: case EDQUOT: return dos_fail(DOS_DISK_FULL, "the disk is full writing " + quoted);
    // Whatever has no DOS code of its own, such as a rename across file systems (EXDEV), becomes a
    // general failure with the host's own wording.
    default: return dos_fail(DOS_GENERAL_FAILURE, quoted + ": " + std::strerror(e));
  }
}

void dos_clear_error() {
  state.error = DOS_OK;
  state.error_text.clear();
}

// The answer is passed on unchecked, so callers must test it against the allowed mask before
// acting on it.
int dos_ask_critical(int allowed, const char* device) {
  if (!state.critical) return DOS_ANSWER_FAIL;
  return state.critical(allowed, device);
}

// Decides which errors are worth a question to the user. 0 means that none is asked, as for
// EACCES, and the caller reports the error directly.
int dos_critical_allowed(int host_errno) {
  switch (host_errno) {
    case EIO: case ENXIO: case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
      return DOS_ALLOW_RETRY | DOS_ALLOW_IGNORE | DOS_ALLOW_FAIL;
    case ENOSPC: case EDQUOT: case EROFS:
      return DOS_ALLOW_RETRY | DOS_ALLOW_FAIL;
    default:
      return 0;
  }
}

int dos_error() { return state.error; }
// The pointer refers to the stored text, so it holds only until the next call that sets or clears
// the error.
const char* dos_error_text() { return state.error_text.c_str(); }

int dos_open(const char* name, int access_mode) {
  if (!name) return dos_fail(DOS_FILE_NOT_FOUND, "no file name given");
  // This range check also guards the flags table below, which is indexed by access_mode.
  if (access_mode < DOS_READ || access_mode > DOS_READ_WRITE)
    return dos_fail(DOS_ACCESS_DENIED, "bad access mode");
  if (int kind = dos_device(name)) {
    FILE* printer;
    int fd = device_fd(kind, access_mode != DOS_READ, &printer, name);
    return fd < 0 ? -1 : new_handle(fd, printer, name);
  }
  std::string host;
  if (existing_or_new(name, true, host) < 0) return -1;
  struct stat st;
  // The host would let a folder be opened for reading, so it has to be refused explicitly.
  if (stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    return dos_fail(DOS_ACCESS_DENIED, std::string("\"") + name + "\" is a folder");
  if (access_mode != DOS_READ && refused_read_only(host, name)) return -1;
  const int flags[] = {O_RDONLY, O_WRONLY, O_RDWR};
  int fd = open(host.c_str(), flags[access_mode] | O_CLOEXEC);
  if (fd < 0) return dos_fail_errno(name);
  return new_handle(fd, nullptr, name);
}

int dos_create(const char* name, int attributes) { return create(name, attributes, false); }
int dos_create_new(const char* name, int attributes) { return create(name, attributes, true); }

// Makes one successful host read and returns its count, which may be short of the request. The
// loop repeats only after an interrupted call or a Retry answer.
long dos_read(int handle, void* buffer, size_t count) {
  open_file* f = file_of(handle);
  if (!f) return dos_fail(DOS_INVALID_HANDLE, "invalid file handle");
  for (;;) {
    ssize_t n;
    if (state.read_fault_after == 0) {
      n = -1;
      errno = EIO;
    } else {
      size_t want = count;
      // The request is cut so that the injected fault falls on the exact byte. With 10 bytes left,
      // a read of 16 returns at most 10; once all 10 are used up, the next read fails with EIO.
      if (state.read_fault_after > 0 && want > static_cast<size_t>(state.read_fault_after))
        want = static_cast<size_t>(state.read_fault_after);
      n = read(f->fd, buffer, want);
      if (n > 0 && state.read_fault_after > 0) state.read_fault_after -= n;
    }
    if (n >= 0) {
      dos_clear_error();
      return static_cast<long>(n);
    }
    if (errno == EINTR) continue;
    const int host_error = errno;
    if (int allowed = dos_critical_allowed(host_error)) {
      int answer = dos_ask_critical(allowed, f->name.c_str());
      if (answer == DOS_ANSWER_RETRY && (allowed & DOS_ALLOW_RETRY)) continue;
      // Ignore gives 0 bytes, which the caller cannot tell from the end of the file. An answer
      // that was not allowed falls through to the failure below.
      if (answer == DOS_ANSWER_IGNORE && (allowed & DOS_ALLOW_IGNORE)) return 0;
      return dos_fail(DOS_READ_FAULT, "read error on \"" + f->name + "\"");
    }
    return dos_fail_errno(f->name);
  }
}

// Unlike dos_read, this loops until all bytes are written or an error stops it. A count of 0 skips
// the loop and succeeds.
long dos_write(int handle, const void* buffer, size_t count) {
  open_file* f = file_of(handle);
  if (!f) return dos_fail(DOS_INVALID_HANDLE, "invalid file handle");
  const char* p = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < count) {
    ssize_t n;
    if (state.write_fault_after == 0) {
      n = -1;
      errno = ENOSPC;
    } else {
      size_t want = count - done;
      // With 30 bytes left before the fault, a write of 100 first writes 30, then finds the disk
      // full; without a handler it returns 30 with DOS_DISK_FULL.
      if (state.write_fault_after > 0 && want > static_cast<size_t>(state.write_fault_after))
        want = static_cast<size_t>(state.write_fault_after);
      n = write(f->fd, p + done, want);
      if (n > 0 && state.write_fault_after > 0) state.write_fault_after -= n;
    }
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // A write that makes no progress is a full disk.
    const int host_error = n == 0 ? ENOSPC : errno;
    if (int allowed = dos_critical_allowed(host_error)) {
      int answer = dos_ask_critical(allowed, f->name.c_str());
      // Retry goes on from done, so bytes already written are not written twice.
      if (answer == DOS_ANSWER_RETRY && (allowed & DOS_ALLOW_RETRY)) continue;
      if (answer == DOS_ANSWER_IGNORE && (allowed & DOS_ALLOW_IGNORE)) return static_cast<long>(count);
    }
    // A full disk is not reported as -1: the caller gets the count written so far and has to
    // compare it with its request.
    if (host_error == ENOSPC || host_error == EDQUOT) {
      dos_fail(DOS_DISK_FULL, "the disk is full writing \"" + f->name + "\"");
      return static_cast<long>(done);
    }
    // The errors that allow Ignore are the device faults. The rest, a read-only medium among them,
    // get their code from dos_fail_errno.
    if (dos_critical_allowed(host_error) & DOS_ALLOW_IGNORE)
      return dos_fail(DOS_WRITE_FAULT, "write error on \"" + f->name + "\"");
    // The handler may have changed errno since the write, so the saved value is put back for
    // dos_fail_errno to read.
    errno = host_error;
    return dos_fail_errno(f->name);
  }
  dos_clear_error();
  return static_cast<long>(done);
}

long dos_seek(int handle, long offset, int whence) {
  open_file* f = file_of(handle);
  if (!f) return dos_fail(DOS_INVALID_HANDLE, "invalid file handle");
  const int host_whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  // Checked before the table is indexed.
  if (whence < 0 || whence > 2) return dos_fail(DOS_GENERAL_FAILURE, "bad seek origin");
  off_t r = lseek(f->fd, offset, host_whence[whence]);
  if (r < 0) return dos_fail_errno(f->name);
  dos_clear_error();
  return static_cast<long>(r);
}

int dos_close(int handle) {
  open_file* f = file_of(handle);
  if (!f) return dos_fail(DOS_INVALID_HANDLE, "invalid file handle");
  const bool printer = f->printer != nullptr;
  int r = printer ? dos_printer_close(f->printer) : close(f->fd);
  // The name is copied because clearing the slot erases it, and the error text below still needs
  // it. The slot is freed even when closing fails, so the handle is gone either way.
  std::string name = f->name;
  *f = open_file{};
  if (r != 0) return printer ? -1 : dos_fail_errno(name);
  dos_clear_error();
  return 1;
}

int dos_delete(const char* name) {
  if (dos_device(name)) return dos_fail(DOS_ACCESS_DENIED, std::string("cannot delete the device ") + name);
  std::string host;
  if (existing_or_new(name, true, host) < 0) return -1;
  // On the host, deleting depends on the folder's permissions rather than the file's, so unlink
  // would remove a read-only file without this test.
  if (refused_read_only(host, name)) return -1;
  if (unlink(host.c_str()) != 0) return dos_fail_errno(name);
  dos_clear_error();
  return 1;
}

int dos_rename(const char* from, const char* to) {
  std::string host_from, host_to;
  if (existing_or_new(from, true, host_from) < 0) return -1;
  int r = existing_or_new(to, false, host_to);
  if (r < 0) return -1;
  // The host's rename would silently replace an existing file, so an existing target is refused
  // beforehand.
  if (r == 1) return dos_fail(DOS_ACCESS_DENIED, std::string("\"") + to + "\" already exists");
  if (std::rename(host_from.c_str(), host_to.c_str()) != 0) return dos_fail_errno(from);
  dos_clear_error();
  return 1;
}

int dos_get_attributes(const char* name) {
  std::string host;
  if (existing_or_new(name, true, host) < 0) return -1;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return dos_fail_errno(name);
  dos_clear_error();
  return attributes_of(base_name(host), st);
}

int dos_set_attributes(const char* name, int attributes) {
  std::string host;
  if (existing_or_new(name, true, host) < 0) return -1;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return dos_fail_errno(name);
  // Keeps the permission bits and drops the file type, which chmod does not take.
  mode_t mode = st.st_mode & 07777;
  if (attributes & DOS_ATTR_READ_ONLY) {
    mode &= ~static_cast<mode_t>(0222);
  } else {
    // The umask can only be read by setting it, so it is put back at once. With umask 022,
    // clearing read-only turns 0444 into 0444 | 0200 = 0644.
    mode_t mask = umask(0);
    umask(mask);
    mode |= 0222 & ~mask;
    // The owner's write bit is what attributes_of tests, so it is set even if the umask masks it
    // out; otherwise the file would still count as read-only.
    mode |= S_IWUSR;
  }
  if (chmod(host.c_str(), mode) != 0) return dos_fail_errno(name);
  dos_clear_error();
  return 1;
}

int dos_make_directory(const char* name) {
  std::string host;
  int r = existing_or_new(name, false, host);
  if (r < 0) return -1;
  if (r == 1) return dos_fail(DOS_ACCESS_DENIED, std::string("\"") + name + "\" already exists");
  // The umask narrows 0777 to the usual permissions for new folders.
  if (mkdir(host.c_str(), 0777) != 0) return dos_fail_errno(name);
  dos_clear_error();
  return 1;
}

int dos_remove_directory(const char* name) {
  std::string host;
  if (existing_or_new(name, true, host) < 0) return -1;
  if (rmdir(host.c_str()) != 0) return dos_fail_errno(name);
  dos_clear_error();
  return 1;
}

// These streams are not entered in the handle table, so dos_files_reset does not close them; each
// must go to dos_fclose.
FILE* dos_fopen(const char* name, const char* mode) {
  if (!name || !mode) {
    dos_fail(DOS_FILE_NOT_FOUND, "no file name given");
    return nullptr;
  }
  // Only a plain "r" counts as reading. "r+" also writes, so it is subject to the read-only test.
  const bool reading = mode[0] == 'r' && !std::strchr(mode, '+');
  if (int kind = dos_device(name)) {
    // The spooler's stream is returned as it is, so that dos_fclose can recognise it and finish
    // the print job.
    if (kind == DOS_DEVICE_PRINTER && !reading) return dos_printer_open();
    FILE* printer;
    int fd = device_fd(kind, !reading, &printer, name);
    if (fd < 0) return nullptr;
    // On success the stream owns the descriptor; only on failure must it be closed here.
    FILE* f = fdopen(fd, mode);
    if (!f) {
      close(fd);
      dos_fail_errno(name);
    }
    return f;
  }
  std::string host;
  // "r" and "r+" need an existing file, while the "w" and "a" modes may create one.
  if (existing_or_new(name, mode[0] == 'r', host) < 0) return nullptr;
  struct stat st;
  if (stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    dos_fail(DOS_ACCESS_DENIED, std::string("\"") + name + "\" is a folder");
    return nullptr;
  }
  if (!reading && refused_read_only(host, name)) return nullptr;
  FILE* f = std::fopen(host.c_str(), mode);
  if (!f) {
    dos_fail_errno(name);
    return nullptr;
  }
  dos_clear_error();
  return f;
}

int dos_fclose(FILE* stream) {
  if (!stream) return EOF;
  if (dos_is_printer_stream(stream)) return dos_printer_close(stream);
  return std::fclose(stream);
}

int dos_find_first(const char* pattern, int attributes, dos_find_data* found) {
  if (!pattern || !found) return dos_fail(DOS_FILE_NOT_FOUND, "no file name given");
  std::string dos(pattern);
  size_t cut = dos.find_last_of("\\/");
  // A drive without a separator still ends the folder part: "C:*.TXT" splits into "C:" and
  // "*.TXT".
  if (cut == std::string::npos && dos.size() >= 2 && dos[1] == ':') cut = 1;
  const std::string folder_part = cut == std::string::npos ? "" : dos.substr(0, cut + 1);
  const std::string name_part = cut == std::string::npos ? dos : dos.substr(cut + 1);
  std::string host_folder = ".";
  if (!folder_part.empty()) {
    // The folder itself: without its last separator, except for a root.
    std::string folder = folder_part;
    const bool drive = folder.size() >= 2 && folder[1] == ':';
    // A bare drive means the current folder. Otherwise the last separator goes, except from a
    // root: "C:\GERBERS\" becomes "C:\GERBERS", while "C:\" and "\" stay whole.
    if (drive && folder.size() == 2) folder = ".";
    else if (folder.size() > (drive ? 3u : 1u)) folder.pop_back();
    char buffer[4096];
    int r = dos_resolve_path(folder.c_str(), buffer, sizeof buffer);
    struct stat st;
    if (r != 1 || stat(buffer, &st) != 0 || !S_ISDIR(st.st_mode))
      return dos_fail(DOS_PATH_NOT_FOUND, "the folder \"" + folder_part + "\" does not exist");
    host_folder = buffer;
  }
  DIR* d = opendir(host_folder.c_str());
  if (!d) return dos_fail_errno(folder_part.empty() ? "." : folder_part);
  search s;
  while (dirent* e = readdir(d)) {
    const std::string entry = e->d_name;
    // Names that would not fit the 256-byte field with their terminator are left out, not cut,
    // since a cut name could not be opened.
    if (entry.size() >= sizeof found->name) continue;
    if (!dos_wildcard_match(name_part.c_str(), entry.c_str())) continue;
    const std::string host = host_folder + "/" + entry;
    struct stat st;
    // stat follows symbolic links, so a link counts as its target and a dangling one is skipped.
    if (stat(host.c_str(), &st) != 0) continue;
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;
    const int a = attributes_of(entry, st);
    if ((a & DOS_ATTR_DIRECTORY) && !(attributes & DOS_ATTR_DIRECTORY)) continue;
    if ((a & DOS_ATTR_HIDDEN) && !(attributes & DOS_ATTR_HIDDEN)) continue;
    dos_find_data data{};
    std::memcpy(data.name, entry.c_str(), entry.size() + 1);
    data.attributes = static_cast<uint8_t>(a);
    // Sizes beyond 32 bits are capped, not wrapped, so a 5 GB file shows as 0xFFFFFFFF.
    data.size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint32_t>(std::min<off_t>(st.st_size, 0xFFFFFFFF));
    std::tm t{};
    localtime_r(&st.st_mtime, &t);
    data.date = pack_date(t);
    data.time = pack_time(t);
    s.matches.push_back(data);
  }
  closedir(d);
  std::sort(s.matches.begin(), s.matches.end(), [](const dos_find_data& a, const dos_find_data& b) {
    int c = strcasecmp(a.name, b.name);
    // Names that differ only in case are ordered by their bytes, so the result does not depend on
    // the order in which the host lists them.
    return c != 0 ? c < 0 : std::strcmp(a.name, b.name) < 0;
  });
  if (s.matches.empty()) {
    dos_fail(DOS_NO_MORE_FILES, "no match for \"" + dos + "\"");
    // No search is stored when nothing matched, so there is none to close.
    return 0;
  }
  const int id = state.next_search++;
  state.searches[id] = std::move(s);
  // The id must be in *found before dos_find_next is called, since that is how it finds the list.
  // The list stays in memory until the walk reaches its end, dos_find_close or dos_files_reset.
  found->search = id;
  dos_clear_error();
  return dos_find_next(found);
}

int dos_find_next(dos_find_data* found) {
  if (!found) return 0;
  auto it = state.searches.find(found->search);
  if (it == state.searches.end()) return 0;
  search& s = it->second;
  if (s.next >= s.matches.size()) {
    state.searches.erase(it);
    dos_fail(DOS_NO_MORE_FILES, "no more files");
    return 0;
  }
  // Copying the match overwrites the whole record, its search field included, so the id is saved
  // and put back for the next call.
  const int id = found->search;
  *found = s.matches[s.next++];
  found->search = id;
  return 1;
}

void dos_find_close(dos_find_data* found) {
  // Erasing an unknown id does nothing, so closing a search that has already ended is harmless.
  if (found) state.searches.erase(found->search);
}

const char* dos_temp_dir() {
  // TMP is the DOS setting, a DOS name ("C:\TEMP", any letter case); TMPDIR
  // is the host's own. The first one set decides.
  const char* tmp = std::getenv("TMP");
  const char* tmpdir = std::getenv("TMPDIR");
  std::string dir;
  if (tmp && *tmp) {
    dir = dos_host_path(tmp);
  } else if (tmpdir && *tmpdir) {
    dir = tmpdir;
  } else {
    dir = "/tmp";
  }
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  struct stat st;
  // An unusable setting gives an empty result and does not fall through to the next candidate.
  if (dir.empty() || stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) dir.clear();
  // Kept in the state so that the returned pointer outlives this call.
  state.temp_dir = dir;
  return state.temp_dir.c_str();
}

// Returns the handler it replaces, so that a caller can put it back later; null removes the
// handler.
dos_critical_error_handler dos_critical_error_set_hook(dos_critical_error_handler handler) {
  dos_critical_error_handler previous = state.critical;
  state.critical = handler;
  return previous;
}

int dos_critical_error_hook_is_set() { return state.critical ? 1 : 0; }

void dos_inject_read_fault(long after_bytes) {
  // Any negative count becomes -1, the off value; 0 makes the very next read fail.
  state.read_fault_after = after_bytes < 0 ? -1 : after_bytes;
}

void dos_inject_write_fault(long after_bytes) {
  state.write_fault_after = after_bytes < 0 ? -1 : after_bytes;
}

// The handles are closed first and the error cleared last, so that a failed close leaves no error
// behind. next_search is not rewound, so an old dos_find_data cannot match a search started after
// the reset.
void dos_files_reset() {
  for (int i = 0; i < MAX_HANDLES; ++i)
    if (state.files[i].used) dos_close(FIRST_HANDLE + i);
  state.searches.clear();
  state.critical = nullptr;
  state.read_fault_after = -1;
  state.write_fault_after = -1;
  dos_clear_error();
}
