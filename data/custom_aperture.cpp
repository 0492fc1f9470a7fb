// Custom aperture images: attaching them to list entries, loading them from
// an .APR stream or a .CAP file, and writing them as .CAP files.
#include "data/custom_aperture.h"

#include <cstring>
#include <string>

#include "aper/cap_format.h"
#include "aper/cap_reader.h"
#include "core/messages.h"
#include "core/round.h"
#include "core/shown_name.h"
#include "data/aperture_list_internal.h"
#include "data/aperture_margin.h"
#include "data/far_table.h"
#include "data/heap.h"
#include "platform/dos_files.h"

namespace {

// The .CAP length field is 16 bits and holds the file length plus 20.
constexpr int CAP_MAX_LENGTH = 0xFFFF - 20;

const char* const TXT_CANNOT_FIND = "cannot find file \"%s\"";
// An embedded image, named by the entry's file name, its position (1-based)
// and the list's file.
const char* const TXT_EMBEDDED_INVALID =
    "custom aperture \"%s\" at position %d of \"%s\" is not valid - the entry has no image";
const char* const TXT_EMBEDDED_CUT_SHORT =
    "error reading custom aperture \"%s\" at position %d of \"%s\" - the entry has no image";

// A header marked valid, and records whose end byte is the image's last byte
// (an image read with a length that lies either way fails this).
bool image_complete(const uint8_t* image, int length) {
  if (!cap_image_valid(image, static_cast<size_t>(length))) return false;
  cap_walker walker;
  cap_walk_start(walker, image, static_cast<size_t>(length));
  cap_record record;
  size_t at = 0;
  int result;
  while ((result = cap_walk_next(walker, record, &at)) == 1) {
  }
  return result == 0 && at == static_cast<size_t>(length) - 1;
}

long stream_size(FILE* f) {
  long here = std::ftell(f);
  if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return -1;
  long size = std::ftell(f);
  std::fseek(f, here, SEEK_SET);
  return size;
}

// What went wrong with an image being read.
enum image_fault { IMAGE_OK, IMAGE_INVALID, IMAGE_CUT_SHORT, IMAGE_NO_MEMORY };

// Reads the rest of an image whose header is in `header`; `length` bytes in
// all. Null with the fault; "out of memory" is shown here, the others are
// the caller's to name.
uint8_t* read_image(FILE* f, const uint8_t* header, int length, image_fault* fault) {
  if (length <= CAP_HEADER_SIZE) {
    *fault = IMAGE_INVALID;
    return nullptr;
  }
  auto* image = static_cast<uint8_t*>(alloc_or_fail(static_cast<size_t>(length)));
  if (!image) {
    *fault = IMAGE_NO_MEMORY;
    return nullptr;
  }
  std::memcpy(image, header, CAP_HEADER_SIZE);
  size_t rest = static_cast<size_t>(length - CAP_HEADER_SIZE);
  if (std::fread(image + CAP_HEADER_SIZE, 1, rest, f) != rest) {
    free_memory(image);
    *fault = IMAGE_CUT_SHORT;
    return nullptr;
  }
  put_u16(image + CAP_OFFSET_SIZE, static_cast<uint16_t>(length));
  if (!image_complete(image, length)) {
    free_memory(image);
    *fault = IMAGE_INVALID;
    return nullptr;
  }
  *fault = IMAGE_OK;
  return image;
}

// An image embedded in a list is one entry's: a bad one costs that entry its
// image, and the message says which entry it was. The list itself is fine.
void report_embedded_fault(const uint8_t* entry, int position, const char* stream_name,
                           image_fault fault) {
  if (fault == IMAGE_OK || fault == IMAGE_NO_MEMORY) return;
  const std::string name = shown_name(decode_aperture_entry(entry).file_name());
  const std::string list = shown_name(stream_name);
  if (fault == IMAGE_CUT_SHORT)
    message_error(TXT_EMBEDDED_CUT_SHORT, name.c_str(), position + 1, list.c_str());
  else
    message_error(TXT_EMBEDDED_INVALID, name.c_str(), position + 1, list.c_str());
}

// An embedded image at the stream's position.
int load_from_stream(uint8_t* entry, int position, FILE* stream, const char* stream_name) {
  uint8_t header[CAP_HEADER_SIZE];
  size_t got = std::fread(header, 1, sizeof header, stream);
  if (got == 0) return 0;
  image_fault fault = IMAGE_OK;
  uint8_t* image = nullptr;
  if (header[CAP_OFFSET_VALID] != CAP_VALID)
    fault = IMAGE_INVALID;
  else if (got < sizeof header)
    fault = IMAGE_CUT_SHORT;
  else
    image = read_image(stream, header, get_u16(header + CAP_OFFSET_SIZE), &fault);
  if (!image) {
    report_embedded_fault(entry, position, stream_name, fault);
    return -1;
  }
  return attach_custom_image(entry, image);
}

// The entry's own file. -2 (without a message unless `report_missing`) when
// it cannot be opened.
int load_from_file(uint8_t* entry, bool report_missing) {
  aperture_entry e = decode_aperture_entry(entry);
  std::string stored = e.file_name();
  if (stored.empty()) return 0;
  char name[APERTURE_LIST_NAME_SIZE + 4];
  std::snprintf(name, sizeof name, "%s", stored.c_str());
  add_default_extension(name, sizeof name, "CAP");
  if (std::strlen(name) < APERTURE_NAME_SIZE && stored != name) {
    e.set_file_name(name);
    std::memcpy(entry + APE_NAME, e.body, APERTURE_NAME_SIZE);
  }
  const std::string shown = shown_name(name);
  FILE* f = dos_fopen(name, "rb");
  if (!f) {
    if (report_missing) message_error(TXT_CANNOT_FIND, shown.c_str());
    return -2;
  }
  uint8_t header[CAP_HEADER_SIZE];
  size_t got = std::fread(header, 1, sizeof header, f);
  uint8_t* image = nullptr;
  image_fault fault = IMAGE_OK;
  if (got == 0 || header[CAP_OFFSET_VALID] != CAP_VALID) {
    fault = IMAGE_INVALID;
  } else if (got < sizeof header) {
    fault = IMAGE_CUT_SHORT;
  } else {
    int length = get_u16(header + CAP_OFFSET_SIZE);
    // Files written by the aperture editor count 20 more than their bytes.
    if (stream_size(f) == length - 20L) length -= 20;
    image = read_image(f, header, length, &fault);
  }
  dos_fclose(f);
  if (fault == IMAGE_INVALID) message_error(TXT_WRONG_FILE_TYPE, shown.c_str(), "CAP");
  if (fault == IMAGE_CUT_SHORT) message_error(TXT_READ_FAILURE, shown.c_str());
  if (!image) return -1;
  return attach_custom_image(entry, image);
}

}  // namespace

uint8_t* custom_image(const uint8_t* entry) {
  if (!entry_is_custom(entry)) return nullptr;
  return static_cast<uint8_t*>(far_ref_address(get_u32(entry + APE_CUSTOM_IMAGE)));
}

int custom_image_length(const uint8_t* image) { return get_u16(image + CAP_OFFSET_SIZE); }

void free_custom_image(uint8_t* entry) {
  if (!entry_is_custom(entry)) return;
  uint32_t ref = get_u32(entry + APE_CUSTOM_IMAGE);
  put_u32(entry + APE_CUSTOM_IMAGE, 0);
  if (!ref) return;
  void* image = far_ref_address(ref);
  far_ref_release(ref);
  if (image) free_memory(image);
  aperture_margin_forget();
}

int attach_custom_image(uint8_t* entry, uint8_t* image) {
  free_custom_image(entry);
  uint32_t ref = far_ref_new(image);
  if (!ref) {
    free_memory(image);
    message_error("%s", TXT_OUT_OF_MEMORY);
    return -1;
  }
  put_u32(entry + APE_CUSTOM_IMAGE, ref);
  aperture_margin_forget();
  return 1;
}

int load_custom_aperture(uint8_t* list, int position, FILE* stream, const char* stream_name) {
  if (!list || position < 0 || position >= set_count(list)) return 0;
  uint8_t* entry = aperture_entry_at(list, position);
  if (!entry_is_custom(entry)) return 0;
  free_custom_image(entry);
  if (stream) return load_from_stream(entry, position, stream, stream_name ? stream_name : "");
  int result = load_from_file(entry, true);
  return result == -2 ? -1 : result;
}

// For copies: the file again when it is there, else the image in hand.
int reload_custom_aperture(uint8_t* entry, const uint8_t* fallback) {
  int result = load_from_file(entry, fallback == nullptr);
  if (result != -2) return result;
  if (!fallback) return -1;
  uint8_t* copy = duplicate_custom_image(fallback);
  return copy ? attach_custom_image(entry, copy) : -1;
}

uint8_t* duplicate_custom_image(const uint8_t* image) {
  int length = custom_image_length(image);
  auto* copy = static_cast<uint8_t*>(alloc_or_fail(static_cast<size_t>(length)));
  if (copy) std::memcpy(copy, image, static_cast<size_t>(length));
  return copy;
}

int write_custom_aperture(const uint8_t* image, const char* file_name) {
  int length = custom_image_length(image);
  if (length > CAP_MAX_LENGTH || length <= CAP_HEADER_SIZE) {
    message_error(TXT_WRITE_FAILURE, shown_name(file_name).c_str());
    return -1;
  }
  uint8_t header[CAP_HEADER_SIZE];
  std::memcpy(header, image, sizeof header);
  put_u16(header + CAP_OFFSET_SIZE, static_cast<uint16_t>(length + 20));
  FILE* f = dos_fopen(file_name, "wb");
  bool ok = f != nullptr;
  if (ok) {
    size_t rest = static_cast<size_t>(length - CAP_HEADER_SIZE);
    ok = std::fwrite(header, 1, sizeof header, f) == sizeof header &&
         std::fwrite(image + CAP_HEADER_SIZE, 1, rest, f) == rest;
    if (dos_fclose(f) != 0) ok = false;
  }
  if (!ok) {
    message_error(TXT_WRITE_FAILURE, shown_name(file_name).c_str());
    return -1;
  }
  return 1;
}

// ---- Growing by a distance ------------------------------------------------

namespace {

// One axis of a box or rectangle from `a` to `b` grown by delta on each side;
// a side shrunk past the other meets it in the middle.
void grow_span(int64_t a, int64_t b, int64_t delta, int32_t& a_out, int32_t& b_out) {
  int64_t ga = a <= b ? a - delta : a + delta;
  int64_t gb = a <= b ? b + delta : b - delta;
  if ((a <= b && ga > gb) || (a > b && ga < gb)) ga = gb = (a + b) / 2;
  a_out = clamp_to_long(ga);
  b_out = clamp_to_long(gb);
}

// The drawing records written so far, and where the grown drawing's current
// point stands against the original's.
struct grower {
  int64_t delta = 0;
  std::string out;
  int32_t true_x = 0, true_y = 0;  // the original's current point
  int32_t out_x = 0, out_y = 0;    // the grown drawing's current point
  long open_move = -1;             // a move no drawing record has used yet
  bool width_set = false;

  void emit(const cap_record& r) {
    uint8_t bytes[CAP_LARGEST_RECORD];
    int n = cap_record_encode(r, bytes);
    out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
  }
  void emit_move(int32_t x, int32_t y) {
    open_move = static_cast<long>(out.size());
    emit({CAP_MOVE, {x, y, 0, 0}});
    out_x = x;
    out_y = y;
  }
  // The next drawing record starts at (x, y): a move not yet used is
  // redirected, else a move is put in.
  void start_at(int32_t x, int32_t y) {
    if (out_x != x || out_y != y) {
      if (open_move >= 0) {
        auto* p = reinterpret_cast<uint8_t*>(out.data()) + open_move + 1;
        put_i32(p, x);
        put_i32(p + 4, y);
        out_x = x;
        out_y = y;
      } else {
        emit_move(x, y);
      }
    }
    open_move = -1;
  }
  // Lines drawn before any width is set have width 0 and must grow too.
  void need_width() {
    if (width_set) return;
    width_set = true;
    if (delta > 0) emit({CAP_WIDTH, {grown_length(0, 2 * delta), 0, 0, 0}});
  }
  void take(const cap_record& r) {
    const int32_t* o = r.operand;
    switch (r.opcode) {
      case CAP_WIDTH:
        width_set = true;
        emit({CAP_WIDTH, {grown_length(o[0], 2 * delta), 0, 0, 0}});
        break;
      case CAP_MOVE:
        emit_move(o[0], o[1]);
        true_x = o[0];
        true_y = o[1];
        break;
      case CAP_LINE:
        need_width();
        start_at(true_x, true_y);
        emit(r);
        true_x = out_x = o[0];
        true_y = out_y = o[1];
        break;
      case CAP_ARC_CW:
      case CAP_ARC_CCW:
        need_width();
        start_at(true_x, true_y);
        emit(r);
        true_x = out_x = o[2];
        true_y = out_y = o[3];
        break;
      case CAP_DISC:
        start_at(true_x, true_y);
        emit({CAP_DISC, {grown_length(o[0], delta), 0, 0, 0}});
        break;
      case CAP_RECTANGLE: {
        int32_t cx, cy, px, py;
        grow_span(true_x, o[0], delta, cx, px);
        grow_span(true_y, o[1], delta, cy, py);
        start_at(cx, cy);
        emit({CAP_RECTANGLE, {px, py, 0, 0}});
        out_x = px;
        out_y = py;
        true_x = o[0];
        true_y = o[1];
        break;
      }
      default:  // end styles and unknown bytes
        emit(r);
        break;
    }
  }
};

}  // namespace

uint8_t* grow_custom_image(const uint8_t* image, int32_t delta) {
  int length = custom_image_length(image);
  grower g;
  g.delta = delta;
  cap_walker walker;
  cap_walk_start(walker, image, static_cast<size_t>(length));
  cap_record record;
  while (cap_walk_next(walker, record) == 1) g.take(record);
  g.out.push_back(static_cast<char>(CAP_END));

  size_t grown = CAP_HEADER_SIZE + g.out.size();
  if (grown > static_cast<size_t>(CAP_MAX_LENGTH)) {
    message_error("%s", TXT_OUT_OF_MEMORY);
    return nullptr;
  }
  auto* result = static_cast<uint8_t*>(alloc_or_fail(grown));
  if (!result) return nullptr;
  cap_header h = cap_header_decode(image);
  grow_span(h.min_x, h.max_x, delta, h.min_x, h.max_x);
  grow_span(h.min_y, h.max_y, delta, h.min_y, h.max_y);
  h.size_plus_20 = static_cast<uint16_t>(grown);  // in memory: the image's own length
  cap_header_encode(h, result);
  result[1] = image[1];
  std::memcpy(result + CAP_HEADER_SIZE, g.out.data(), g.out.size());
  return result;
}
