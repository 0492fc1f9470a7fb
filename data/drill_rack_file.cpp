// .RCK files: the rack image written as one block, read back in its current
// layout or spread out from the older one of 6-byte entries.
#include <cstring>
#include <string>
#include <vector>

#include "data/aperture_records.h"
#include "data/drill_rack.h"
#include "data/drill_rack_internal.h"
#include "data/heap.h"
#include "platform/byte_image.h"
#include "platform/dos_files.h"
#include "core/messages.h"

namespace {

std::string with_extension(const char* file_name) {
  std::string name = file_name ? file_name : "";
  if (!name.empty() && name.back() == ':') name.pop_back();
  size_t slash = name.find_last_of("\\/");
  size_t start = slash == std::string::npos ? 0 : slash + 1;
  if (!name.empty() && name.find('.', start) == std::string::npos) {
    name += '.';
    name += RACK_FILE_EXTENSION;
  }
  return name;
}

size_t read_bytes(FILE* f, uint8_t* to, size_t n) { return std::fread(to, 1, n, f); }

// The entries of the older layout (i32 diameter, u8 units and one byte no
// longer used) moved into entries of the current one.
void spread_old_entries(const uint8_t* old, uint8_t* rack, int count) {
  std::memcpy(rack, old, RACK_HEADER_SIZE);
  for (int p = 0; p < count; ++p) {
    const uint8_t* from = old + RACK_HEADER_SIZE + p * RACK_OLD_ENTRY_SIZE;
    uint8_t* to = rack_entry_at(rack, p);
    put_i32(to + RKE_DIAMETER, get_i32(from));
    to[RKE_UNITS] = from[4];
  }
}

// What every loaded rack starts from: current version, unchanged, every
// drill visible, spare bytes clear.
void settle_loaded(uint8_t* rack) {
  put_i16(rack + SET_VERSION, RACK_VERSION);
  rack[SET_STATUS] = 0;
  for (int p = 0; p < set_count(rack); ++p) {
    uint8_t* e = rack_entry_at(rack, p);
    e[RKE_TYPE] = APT_DRILL;
    std::memset(e + RKE_SPARE, 0, RACK_ENTRY_SIZE - RKE_SPARE);
  }
}

// The rack image of an open .RCK file, or null after its message.
uint8_t* read_rack(FILE* f, const std::string& name) {
  uint8_t header[RACK_HEADER_SIZE] = {};
  size_t got = read_bytes(f, header, sizeof header);
  if (got < 4) {
    message_error(TXT_READ_FAILURE, name.c_str());
    return nullptr;
  }
  int version = set_version(header);
  int count = set_count(header);
  if ((version != RACK_VERSION && version != RACK_OLD_VERSION) || count < 1 || count > RACK_MAX) {
    message_error(TXT_WRONG_FILE_TYPE, name.c_str(), RACK_FILE_EXTENSION);
    return nullptr;
  }
  int entry_size = version == RACK_VERSION ? RACK_ENTRY_SIZE : RACK_OLD_ENTRY_SIZE;
  size_t file_bytes = static_cast<size_t>(RACK_HEADER_SIZE + entry_size * count);
  auto* rack = static_cast<uint8_t*>(alloc_or_fail(static_cast<size_t>(rack_bytes(count))));
  if (!rack) return nullptr;
  std::vector<uint8_t> old;
  uint8_t* into = rack;
  if (version == RACK_OLD_VERSION) {
    old.resize(file_bytes);
    into = old.data();
  }
  if (std::fseek(f, 0, SEEK_SET) != 0 || read_bytes(f, into, file_bytes) != file_bytes) {
    free_memory(rack);
    message_error(TXT_READ_FAILURE, name.c_str());
    return nullptr;
  }
  if (version == RACK_OLD_VERSION) spread_old_entries(old.data(), rack, count);
  settle_loaded(rack);
  return rack;
}

}  // namespace

int load_drill_rack(const char* file_name) {
  if (ask_save_rack_if_changed() < 0) return -1;
  return load_rack_file(file_name);
}

int load_rack_file(const char* file_name) {
  free_drill_rack();
  std::string name = with_extension(file_name);
  drill_rack_set_name(name.c_str());
  FILE* f = name.empty() ? nullptr : dos_fopen(name.c_str(), "rb");
  if (!f) {
    message_error("cannot find file \"%s\"", name.c_str());
    return 0;
  }
  uint8_t* rack = read_rack(f, name);
  dos_fclose(f);
  if (!rack) return 0;
  drill_rack_install(rack);
  return 1;
}

uint8_t* read_drill_rack_stream(FILE* stream, const char* stream_name) {
  if (!stream) return nullptr;
  const char* name = stream_name ? stream_name : "";
  uint8_t header[4];
  if (read_bytes(stream, header, sizeof header) != sizeof header) {
    message_error(TXT_READ_FAILURE, name);
    return nullptr;
  }
  const int count = set_count(header);
  if (set_version(header) != RACK_VERSION || count < 1 || count > RACK_MAX) {
    message_error(TXT_WRONG_FILE_TYPE, name, RACK_FILE_EXTENSION);
    return nullptr;
  }
  const size_t bytes = static_cast<size_t>(rack_bytes(count));
  auto* rack = static_cast<uint8_t*>(alloc_or_fail(bytes));
  if (!rack) return nullptr;
  std::memcpy(rack, header, sizeof header);
  if (read_bytes(stream, rack + sizeof header, bytes - sizeof header) != bytes - sizeof header) {
    free_memory(rack);
    message_error(TXT_READ_FAILURE, name);
    return nullptr;
  }
  // Every entry is a drill whatever the bytes said; the invisible marks,
  // the units and the changed byte are the rack's as it was written.
  for (int p = 0; p < count; ++p) {
    uint8_t* e = rack_entry_at(rack, p);
    e[RKE_TYPE] = static_cast<uint8_t>(APT_DRILL | (e[RKE_TYPE] & RACK_INVISIBLE));
  }
  return rack;
}

int write_drill_rack_stream(FILE* stream) {
  const uint8_t* rack = drill_rack();
  if (!rack || !stream) return -1;
  const size_t bytes = static_cast<size_t>(rack_bytes(set_count(rack)));
  return std::fwrite(rack, 1, bytes, stream) == bytes ? 1 : -1;
}

int save_drill_rack_as(const char* file_name) {
  uint8_t* rack = drill_rack();
  if (!rack) {
    message_error("%s", TXT_NO_RACK);
    return 0;
  }
  std::string name = with_extension(file_name);
  size_t bytes = static_cast<size_t>(rack_bytes(set_count(rack)));
  FILE* f = name.empty() ? nullptr : dos_fopen(name.c_str(), "wb");
  bool ok = f && std::fwrite(rack, 1, bytes, f) == bytes;
  if (f && dos_fclose(f) != 0) ok = false;
  if (!ok) {
    message_error(TXT_WRITE_FAILURE, name.c_str());
    return 0;
  }
  rack[SET_STATUS] = 0;
  drill_rack_set_name(name.c_str());
  return 1;
}
