// The .APR and .RCK files of the command line. Lists are read in their
// current layout (version 247, custom images left out) and racks in both
// layouts (628, and 325 with 6-byte entries).
#include "apps/motarnex-batch/set_files.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/heap.h"
#include "readers/dos_path.h"
#include "ui/messages.h"

namespace {

// Appends the file's bytes. An empty file still succeeds with nothing added, so callers check the
// size before reading header fields.
bool read_whole(const std::string& name, std::vector<uint8_t>* bytes) {
  std::string path = dos_existing_path(name.c_str());
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes->insert(bytes->end(), buf, buf + n);
  // fread returns 0 both at the end and on an error; only ferror tells them apart, and it must be
  // asked before fclose.
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

// Hands a heap copy of exactly size bytes to the set. When allocation fails it returns null and
// installs nothing.
uint8_t* install_copy(int set, const uint8_t* image, size_t size) {
  auto* copy = static_cast<uint8_t*>(alloc_or_fail(size));
  if (!copy) return nullptr;
  std::memcpy(copy, image, size);
  aperture_set_install(set, copy);
  return copy;
}

}  // namespace

int batch_load_aperture_list(int set, const char* file_name) {
  std::string name = dos_add_extension(file_name, "APR");
  std::vector<uint8_t> bytes;
  if (!read_whole(name, &bytes) || bytes.size() < APERTURE_LIST_HEADER_SIZE) {
    message_error(TXT_READ_FAILURE, name.c_str());
    return 0;
  }
  int version = set_version(bytes.data());
  int count = set_count(bytes.data());
  // The count is checked before it is used to compute the size or to index entries.
  if (version != APERTURE_LIST_VERSION || count < 1 || count > APERTURE_LIST_MAX) {
    message_error(TXT_WRONG_FILE_TYPE, name.c_str(), "APR");
    return 0;
  }
  size_t size = static_cast<size_t>(aperture_list_bytes(count));
  // A file may be longer than its count needs; the extra bytes are not copied.
  if (bytes.size() < size) {
    message_error(TXT_READ_FAILURE, name.c_str());
    return 0;
  }
  uint8_t* list = install_copy(set, bytes.data(), size);
  if (!list) return 0;
  list[SET_STATUS] = 0;
  for (int p = 0; p < count; ++p) {
    uint8_t* e = aperture_entry_at(list, p);
    // Keeps the type bits and the invisible flag and clears the other bits of the byte.
    e[APE_TYPE] &= APERTURE_TYPE_MASK | APERTURE_INVISIBLE;
    put_u32(e + APE_CUSTOM_IMAGE, 0);
  }
  return 1;
}

int batch_load_drill_rack(const char* file_name) {
  std::string name = dos_add_extension(file_name, "RCK");
  std::vector<uint8_t> bytes;
  if (!read_whole(name, &bytes) || bytes.size() < RACK_HEADER_SIZE) {
    message_error(TXT_READ_FAILURE, name.c_str());
    return 0;
  }
  int version = set_version(bytes.data());
  int count = set_count(bytes.data());
  // An entry size of 0 marks an unknown version, which the next test rejects.
  int entry = version == RACK_VERSION ? RACK_ENTRY_SIZE : version == 325 ? 6 : 0;
  if (!entry || count < 1 || count > RACK_MAX) {
    message_error(TXT_WRONG_FILE_TYPE, name.c_str(), "RCK");
    return 0;
  }
  // For version 325 with 10 tools, the file needs the header plus 60 bytes.
  if (bytes.size() < static_cast<size_t>(RACK_HEADER_SIZE + entry * count)) {
    message_error(TXT_READ_FAILURE, name.c_str());
    return 0;
  }
  // The rack is rebuilt in the current layout whichever version was read; zero filling covers
  // entry bytes that are not copied.
  std::vector<uint8_t> image(static_cast<size_t>(rack_bytes(count)), 0);
  std::memcpy(image.data(), bytes.data(), RACK_HEADER_SIZE);
  // The copied header may still say 325, while the entries below are laid out as RACK_VERSION.
  put_i16(image.data() + SET_VERSION, RACK_VERSION);
  image[SET_STATUS] = 0;
  for (int p = 0; p < count; ++p) {
    const uint8_t* from = bytes.data() + RACK_HEADER_SIZE + entry * p;
    uint8_t* to = rack_entry_at(image.data(), p);
    // These five bytes lead the entry in both layouts, so one copy serves either; the type is set
    // here and not taken from the file.
    std::memcpy(to, from, 5);  // diameter and units
    to[RKE_TYPE] = APT_DRILL;
  }
  return install_copy(RACK_SET, image.data(), image.size()) ? 1 : 0;
}
