// .APR files: reading (with the upgrade of versions 248 and 249 and the
// embedded custom images), writing, the save question, and the printed list
// of slot names.
#include <cctype>
#include <cstring>
#include <string>

#include "aper/cap_format.h"
#include "data/aperture_list_internal.h"
#include "data/custom_aperture.h"
#include "data/drill_rack.h"
#include "data/heap.h"
#include "platform/dos_files.h"
#include "core/messages.h"
#include "core/shown_name.h"

namespace {

constexpr int OLD_VERSION_248 = 248;
constexpr int OLD_VERSION_249 = 249;
// Lists of version 249 could only name this custom aperture.
const char* const VERSION_249_CUSTOM_FILE = "TRIANGLE.CAP";

bool version_readable(int version) {
  return version == APERTURE_LIST_VERSION || version == OLD_VERSION_248 ||
         version == OLD_VERSION_249;
}

// An entry of an older layout rebuilt in place in the current one.
void upgrade_entry(uint8_t* e, int version) {
  // Old and new fields overlap in the same bytes, so the old entry is copied out before the
  // clearing. Fields not set below stay zero.
  uint8_t old[APERTURE_ENTRY_SIZE];
  std::memcpy(old, e, sizeof old);
  std::memset(e, 0, APERTURE_ENTRY_SIZE);
  if (version == OLD_VERSION_249) {
    int type = old[0] & APERTURE_TYPE_MASK;
    // Only version 249 has its drill type turned into Draw; an entry of version 248 keeps its type
    // number.
    if (type == APT_DRILL) type = APT_DRAW;
    e[APE_TYPE] = static_cast<uint8_t>(type);
    put_i16(e + APE_CODE, get_i16(old + 2));
    put_i16(e + APE_SECONDARY, get_i16(old + 14));
    put_i16(e + APE_R90, get_i16(old + 16));
    if (aperture_type_is_custom(type)) {
      // No terminator is copied: the entry was zeroed above, so a zero byte follows the name. The
      // old dimensions of a custom entry are dropped.
      std::memcpy(e + APE_NAME, VERSION_249_CUSTOM_FILE, std::strlen(VERSION_249_CUSTOM_FILE));
    } else {
      put_i32(e + APE_X, get_i32(old + 4));
      put_i32(e + APE_Y, get_i32(old + 8));
    }
  } else {  // 248: only the type came over
    e[APE_TYPE] = static_cast<uint8_t>(old[0] & APERTURE_TYPE_MASK);
    // The tool was a single byte here and is widened to 16 bits.
    put_i16(e + APE_TOOL, old[1]);
    put_i16(e + APE_CODE, get_i16(old + 2));
    put_i16(e + APE_SECONDARY, get_i16(old + 4));
    put_i16(e + APE_R90, get_i16(old + 6));
    std::memcpy(e + APE_NAME, old + 8, APERTURE_NAME_SIZE);
    // These four bytes are carried over only as a sign for load_custom_images that an image may
    // follow in the stream.
    std::memcpy(e + APE_CUSTOM_IMAGE, old + APE_CUSTOM_IMAGE, 4);
  }
}

// The custom images after the entries: an entry whose pointer field was set
// when written has its image here, told by its first byte; any other entry
// loads its own .CAP file.
void load_custom_images(uint8_t* list, FILE* stream, const char* stream_name) {
  int count = set_count(list);
  for (int p = 0; p < count; ++p) {
    uint8_t* e = aperture_entry_at(list, p);
    if (!entry_is_custom(e)) continue;
    // The value is an address from the session that wrote the file, so it only serves as a yes or
    // no. It is cleared before loading, so that it can never be followed or freed as an image of
    // this session.
    uint32_t written = get_u32(e + APE_CUSTOM_IMAGE);
    put_u32(e + APE_CUSTOM_IMAGE, 0);
    bool embedded = false;
    if (written) {
      // Looked at, not taken: a byte that starts no image belongs to
      // whatever follows the list in the stream.
      int c = std::fgetc(stream);
      if (c != EOF) std::ungetc(c, stream);
      embedded = c == CAP_VALID;
    }
    // Images lie one behind the other in position order, so this loop must go through the entries
    // in the order write_aperture_list_stream wrote them. The result is not looked at: an image
    // that fails to load does not make the list fail.
    load_custom_aperture(list, p, embedded ? stream : nullptr, stream_name);
  }
}

std::string with_extension(const char* file_name, const char* extension) {
  std::string name(file_name);
  // Eight more bytes hold the dot, an extension of up to six letters and the NUL; the unused rest
  // is cut off again below.
  name.resize(name.size() + 8);
  add_default_extension(name.data(), name.size(), extension);
  name.resize(std::strlen(name.c_str()));
  return name;
}

}  // namespace

void add_default_extension(char* name, size_t size, const char* extension) {
  if (!name || !*name || !extension || !*extension) return;
  size_t n = std::strlen(name);
  // The colon goes before the device lookup, and from the caller's buffer too: "PRN:" is left as
  // "PRN". A lone ":" becomes empty and returns.
  if (name[n - 1] == ':') name[--n] = '\0';
  if (n == 0 || dos_device(name) != DOS_NO_DEVICE) return;
  const char* last = name;
  // Only the last component may decide: in "LISTS.OLD\MAIN" the dot belongs to the directory, so
  // the name becomes "LISTS.OLD\MAIN.APR". "MAIN." has its dot and stays.
  for (const char* p = name; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') last = p + 1;
  if (std::strchr(last, '.')) return;
  if (extension[0] == '.') ++extension;
  std::string extended = std::string(name) + ".";
  for (const char* p = extension; *p; ++p)
    extended += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  // When the extended name and its NUL do not fit in `size`, the name stays without extension
  // rather than being cut.
  if (extended.size() < size) std::memcpy(name, extended.c_str(), extended.size() + 1);
}

uint8_t* read_aperture_list_image(FILE* stream, const char* stream_name, int keep_changed) {
  if (!stream) return nullptr;
  const std::string shown = shown_name(stream_name ? stream_name : "");

  uint8_t head[4];
  size_t got = std::fread(head, 1, sizeof head, stream);
  // Tested before the length, so that a file of two or three bytes with another version is
  // reported as the wrong type and not as a read failure.
  if (got >= 2 && !version_readable(get_i16(head + SET_VERSION))) {
    message_error(TXT_WRONG_FILE_TYPE, shown.c_str(), "APR");
    return nullptr;
  }
  if (got < sizeof head) {
    message_error(TXT_READ_FAILURE, shown.c_str());
    return nullptr;
  }
  int version = get_i16(head + SET_VERSION);
  int count = get_i16(head + SET_COUNT);
  // The count sizes the allocation, so it is checked first. It is read as signed: 0xFFFF gives -1
  // and is refused.
  if (count < 1 || count > APERTURE_LIST_MAX) {
    message_error(TXT_WRONG_FILE_TYPE, shown.c_str(), "APR");
    return nullptr;
  }
  size_t bytes = static_cast<size_t>(aperture_list_bytes(count));
  auto* list = static_cast<uint8_t*>(alloc_or_fail(bytes));
  if (!list) return nullptr;
  std::memcpy(list, head, sizeof head);
  // Entries of all three versions take the same number of bytes, so the block is read whole and
  // upgraded in place afterwards.
  if (std::fread(list + sizeof head, 1, bytes - sizeof head, stream) != bytes - sizeof head) {
    free_memory(list);
    message_error(TXT_READ_FAILURE, shown.c_str());
    return nullptr;
  }
  // Taken before the status byte is cleared on the next line.
  const bool changed = keep_changed && (list[SET_STATUS] & APERTURE_LIST_CHANGED) != 0;
  list[SET_STATUS] = 0;
  put_i16(list + SET_VERSION, APERTURE_LIST_VERSION);
  // Each entry is upgraded before its type is tested, since entry_is_custom and the pointer field
  // are only meaningful in the current layout.
  for (int p = 0; p < count; ++p) {
    uint8_t* e = aperture_entry_at(list, p);
    // The type byte of a current entry is kept whole: its invisible mark and
    // the bits above the type go back into the file as they came.
    if (version != APERTURE_LIST_VERSION) upgrade_entry(e, version);
    // Only a custom entry's pointer field means anything, and only to say
    // that its image follows.
    if (!entry_is_custom(e)) put_u32(e + APE_CUSTOM_IMAGE, 0);
  }
  // The invisible summary follows the entries.
  update_invisible_summary(list);
  if (changed) set_list_changed(list);
  // Has to come last: it needs upgraded entries, and the stream now stands just behind them, where
  // the embedded images start.
  load_custom_images(list, stream, stream_name ? stream_name : "");
  return list;
}

void free_aperture_list_image(uint8_t* image) { free_list_image(image); }

int read_aperture_list_stream(int set, FILE* stream, const char* stream_name,
                              const char* list_name) {
  if (!list_set_valid(set) || !stream) return 0;
  // The old list goes and the name is set before reading, so a failed read leaves the slot named
  // but without a list.
  release_aperture_list(set);
  set_aperture_list_name(set, list_name);
  uint8_t* list = read_aperture_list_image(stream, stream_name, 0);
  if (!list) return 0;
  install_aperture_list(set, list);
  return 1;
}

int write_aperture_list_stream(int set, FILE* stream) {
  uint8_t* list = aperture_list(set);
  if (!list || !stream) return -1;
  put_i16(list + SET_VERSION, APERTURE_LIST_VERSION);
  int count = set_count(list);
  // The pointer fields are changed in a copy, because the installed list still needs its own to
  // reach the images.
  std::string block(reinterpret_cast<const char*>(list),
                    static_cast<size_t>(aperture_list_bytes(count)));
  auto* copy = reinterpret_cast<uint8_t*>(block.data());
  for (int p = 0; p < count; ++p) {
    const uint8_t* e = aperture_entry_at(list, p);
    // A nonzero field tells the reader that an image follows. An entry whose image is not loaded
    // gets 0, so that reading the file back loads its .CAP file instead.
    if (!custom_image(e)) put_u32(aperture_entry_at(copy, p) + APE_CUSTOM_IMAGE, 0);
  }
  if (std::fwrite(block.data(), 1, block.size(), stream) != block.size()) return -1;
  for (int p = 0; p < count; ++p) {
    const uint8_t* image = custom_image(aperture_entry_at(list, p));
    if (!image) continue;
    size_t length = static_cast<size_t>(custom_image_length(image));
    if (std::fwrite(image, 1, length, stream) != length) return -1;
  }
  return 1;
}

int write_aperture_list(int set, const char* file_name) {
  uint8_t* list = aperture_list(set);
  if (!list || !file_name) return -1;
  std::string name = with_extension(file_name, "APR");
  // A name the slot cannot hold would be saved under one it does not show.
  FILE* f = name.size() < APERTURE_LIST_NAME_SIZE ? dos_fopen(name.c_str(), "wb") : nullptr;
  bool ok = f && write_aperture_list_stream(set, f) == 1;
  // Closing writes out what is still buffered, so a full disk may show only here. The file is
  // closed after a failed write too.
  if (f && dos_fclose(f) != 0) ok = false;
  if (!ok) {
    message_error(TXT_WRITE_FAILURE, shown_name(name).c_str());
    return -1;
  }
  // Clears every status bit except the invisible summary. The file got the header with the changed
  // bit still set, which is why the reader clears it unless told to keep it.
  list[SET_STATUS] &= APERTURE_LIST_HAS_INVISIBLE;
  set_aperture_list_name(set, name.c_str());
  return 1;
}

int save_aperture_list(int set) {
  if (!aperture_list(set)) return -1;
  char name[APERTURE_LIST_NAME_SIZE];
  // The question works on a copy, so Esc or a failed write leaves the slot's name as it was.
  std::snprintf(name, sizeof name, "%s", aperture_list_name(set));
  auto ask = list_screens().ask_file_name;
  if (ask && ask("Filename for saving this aperture list", "APR", name, sizeof name) != 1) return -1;
  if (!name[0]) return -1;
  int written = write_aperture_list(set, name);
  if (ask && list_screens().file_written) list_screens().file_written(name, written == 1);
  return written;
}

int ask_save_if_changed(int set) {
  uint8_t* list = aperture_list(set);
  if (!list) return 1;
  if (list_changed(list)) {
    int answer = ask_yes_no("\"%s\" has been changed! Do you want to save it? ",
                            shown_name(aperture_list_name(set)).c_str());
    if (answer == -1) return -1;
    // Answer 1 is yes and -1 is Esc; any other answer falls through and returns 1 without saving.
    if (answer == 1 && save_aperture_list(set) != 1) return -1;
  }
  return 1;
}

int unload_aperture_list(int set) {
  if (!list_set_valid(set)) return 1;
  // Asked while the list and its name are still there, since saving needs both.
  if (ask_save_if_changed(set) == -1) return -1;
  release_aperture_list(set);
  set_aperture_list_name(set, "");
  return 1;
}

int load_aperture_list(int set, const char* file_name) {
  if (!list_set_valid(set) || !file_name) return 0;
  // The name is copied before the save question and the release, both of which can change the
  // slot's name, so `file_name` may point at that name itself.
  std::string name = with_extension(file_name, "APR");
  if (ask_save_if_changed(set) == -1) return -1;
  release_aperture_list(set);
  set_aperture_list_name(set, name.c_str());
  FILE* f = name.size() < APERTURE_LIST_NAME_SIZE ? dos_fopen(name.c_str(), "rb") : nullptr;
  if (!f) {
    message_error("cannot find file \"%s\"", shown_name(name).c_str());
    return 0;
  }
  // The slot is already empty and named, so the release and naming inside do nothing new here.
  int result = read_aperture_list_stream(set, f, name.c_str(), name.c_str());
  dos_fclose(f);
  return result;
}

int write_aperture_list_names(FILE* out) {
  std::fprintf(out, "\nAperture Lists\n");
  for (int set = 0; set < APERTURE_LIST_COUNT; ++set)
    std::fprintf(out, "%s %s\n", aperture_set_letter(set),
                 shown_name(aperture_list_name(set)).c_str());
  std::fprintf(out, "(%s) %s %s\n", aperture_set_letter(RACK_SET), "Drill Rack:",
               shown_name(drill_rack_name()).c_str());
  // The stream's error flag stays set once a write fails, so one test covers all the lines printed
  // above. Errors in text still buffered appear only on closing, which print_aperture_list_names
  // checks.
  return std::ferror(out) ? -1 : 1;
}

int print_aperture_list_names(const char* file_name) {
  // Append mode adds each listing behind the earlier ones in a file.
  FILE* f = dos_fopen(file_name, "a");
  bool ok = f && write_aperture_list_names(f) == 1;
  if (f && dos_fclose(f) != 0) ok = false;
  if (!ok) {
    message_error(TXT_WRITE_FAILURE, shown_name(file_name).c_str());
    return -1;
  }
  return 1;
}
