// The table of agreed overwrites: old files moved aside, put back or
// deleted when their caller knows how its write went.
#include "ui/file_overwrite.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/messages.h"
#include "platform/dos_files.h"
#include "ui/file_names.h"

namespace {

// The names tried end in ".old", then ".old2" up to ".old100".
constexpr int MAX_KEPT_TRIES = 100;

// One file moved aside. The entry is looked up by name or host and put back by renaming kept to
// back; owner is just compared, never followed.
struct overwrite {
  std::string name;  // as accepted
  std::string host;  // the host path the old file had
  std::string kept;  // where it is now (a DOS name in the same folder)
  std::string back;  // where it goes back to: the folder and the host's spelling
  const void* owner = nullptr;
};

// An entry stays in pending from the successful move until it is settled. The error text lives
// here because file_overwrite_error hands out a pointer into it.
struct overwrite_state {
  std::vector<overwrite> pending;
  std::string error;
  bool exit_registered = false;
};
overwrite_state overwrites;

// Two spellings of one file must find the same entry, so the typed text is compared first and then
// the host path, both without regard to case. An empty host path matches nothing.
bool same_name(const overwrite& o, const char* name) {
  if (!name) return false;
  if (strcasecmp(o.name.c_str(), name) == 0) return true;
  const std::string host = dos_host_path(name);
  return !host.empty() && strcasecmp(o.host.c_str(), host.c_str()) == 0;
}

int find(const char* name) {
  for (size_t i = 0; i < overwrites.pending.size(); ++i)
    if (same_name(overwrites.pending[i], name)) return static_cast<int>(i);
  return -1;
}

bool plain_file_at(const std::string& name) {
  const int attributes = dos_get_attributes(name.c_str());
  return attributes >= 0 && !(attributes & DOS_ATTR_DIRECTORY);
}

// The old file back where it was: 1, or -1 (it stays where it was kept).
int put_back(const overwrite& o, bool quiet) {
  // Whatever new file stands at the name goes first, to free the name for the rename. If it cannot
  // be deleted, nothing is renamed and the old file stays under its kept name.
  if (plain_file_at(o.name) && dos_delete(o.name.c_str()) != 1) {
    if (!quiet) message_error("the previous \"%s\" is kept as \"%s\"", o.name.c_str(), o.kept.c_str());
    return -1;
  }
  if (dos_rename(o.kept.c_str(), o.back.c_str()) != 1) {
    if (!quiet) message_error("the previous \"%s\" is kept as \"%s\"", o.name.c_str(), o.kept.c_str());
    return -1;
  }
  return 1;
}

void settle_at_exit() { file_overwrite_settle_all(); }

}  // namespace

int file_overwrite_begin(const char* name, const void* owner) {
  overwrites.error.clear();
  if (!name || !*name || file_is_device(name)) {
    overwrites.error = "no file to overwrite";
    return -1;
  }
  // An earlier overwrite of the name that nobody settled: what the name
  // holds now is what the user agrees to replace.
  const int earlier = find(name);
  // With a new file at the name, the older copy is deleted and the new file becomes the one to
  // move aside. With none there, the older copy is put back first, so the steps below find it
  // again.
  if (earlier >= 0) {
    if (plain_file_at(name))
      file_overwrite_commit(name);
    else
      file_overwrite_abandon(name);
  }
  const int attributes = dos_get_attributes(name);
  if (attributes < 0) {
    overwrites.error = dos_error_text();
    return -1;
  }
  if (attributes & DOS_ATTR_READ_ONLY) {
    overwrites.error = message_format("\"%s\" is read-only", name);
    return -1;
  }
  const std::string dos_name = name;
  const std::string folder = dos_name.substr(0, file_name_component(dos_name));
  const std::string base = dos_name.substr(file_name_component(dos_name));
  overwrite o;
  o.name = dos_name;
  // Looked up while the file still stands under its name; the rename below takes it away.
  o.host = dos_host_path(name);
  o.owner = owner;
  const size_t slash = o.host.find_last_of('/');
  // The folder as typed joined to the host's last component: "DATA\REPORT.TXT" with a host path
  // ending in "/Report.txt" gives "DATA\Report.txt", so putting it back restores the spelling.
  o.back = folder + (slash == std::string::npos ? o.host : o.host.substr(slash + 1));
  for (int n = 1; n <= MAX_KEPT_TRIES; ++n) {
    std::string kept = folder + "." + base + ".old";
    if (n > 1) kept += std::to_string(n);
    // For "DATA\X.APR" the first try is "DATA\.X.APR.old", then "DATA\.X.APR.old2". A name already
    // in use is skipped, which keeps earlier copies; a rename that fails ends the search at once.
    if (dos_get_attributes(kept.c_str()) >= 0) continue;
    if (dos_rename(name, kept.c_str()) == 1) {
      o.kept = kept;
      break;
    }
    overwrites.error = dos_error_text();
    return -1;
  }
  // Still empty when all the names tried were in use.
  if (o.kept.empty()) {
    overwrites.error = message_format("no room to keep the old \"%s\"", name);
    return -1;
  }
  // Entered after the rename has succeeded, so an entry stands for a file that really was moved.
  overwrites.pending.push_back(o);
  // One registration serves the whole run, since the handler settles whatever is pending at exit.
  if (!overwrites.exit_registered) {
    overwrites.exit_registered = true;
    std::atexit(settle_at_exit);
  }
  return 1;
}

const char* file_overwrite_error() { return overwrites.error.c_str(); }

int file_overwrite_commit(const char* name) {
  const int i = find(name);
  if (i < 0) return 0;
  // A copy, because the erase destroys the entry. The entry is gone even if the delete then fails,
  // so a second commit of the name returns 0.
  const overwrite o = overwrites.pending[static_cast<size_t>(i)];
  overwrites.pending.erase(overwrites.pending.begin() + i);
  if (dos_delete(o.kept.c_str()) != 1) {
    message_error("cannot delete the previous copy \"%s\"", o.kept.c_str());
    return -1;
  }
  return 1;
}

int file_overwrite_abandon(const char* name) {
  const int i = find(name);
  if (i < 0) return 0;
  const overwrite o = overwrites.pending[static_cast<size_t>(i)];
  // Removed before the file is put back: a failure is reported once and the exit does not try
  // again.
  overwrites.pending.erase(overwrites.pending.begin() + i);
  return put_back(o, false);
}

int file_overwrite_pending(const char* name) { return find(name) >= 0 ? 1 : 0; }

const char* file_overwrite_kept_as(const char* name) {
  const int i = find(name);
  // The pointer leads into the table and holds until the table next changes.
  return i < 0 ? "" : overwrites.pending[static_cast<size_t>(i)].kept.c_str();
}

void file_overwrite_release(const void* owner, const char* name) {
  if (!owner) return;
  for (size_t i = 0; i < overwrites.pending.size();) {
    const overwrite& o = overwrites.pending[i];
    // A null name matches no entry, so every overwrite of this owner is put back.
    if (o.owner == owner && !same_name(o, name)) {
      const overwrite copy = o;
      // The next entry slides into position i, so i moves on just in the other branch. The copy is
      // needed because o refers to the erased place.
      overwrites.pending.erase(overwrites.pending.begin() + static_cast<long>(i));
      put_back(copy, false);
    } else {
      ++i;
    }
  }
}

void file_overwrite_settle_all() {
  const std::vector<overwrite> left = std::move(overwrites.pending);
  overwrites.pending.clear();
  for (const overwrite& o : left) {
    // put_back would delete a file standing at the name, so here both files are left and the kept
    // name is reported on standard error.
    if (plain_file_at(o.name)) {
      std::fprintf(stderr, "the previous \"%s\" is kept as \"%s\"\n", o.name.c_str(), o.kept.c_str());
      continue;
    }
    if (put_back(o, true) != 1)
      std::fprintf(stderr, "the previous \"%s\" is kept as \"%s\"\n", o.name.c_str(), o.kept.c_str());
  }
}

void file_overwrite_reset() {
  const std::vector<overwrite> left = std::move(overwrites.pending);
  overwrites.pending.clear();
  // Unlike the settling at exit, this also deletes new files written under the names.
  for (const overwrite& o : left) put_back(o, true);
  overwrites.error.clear();
}
