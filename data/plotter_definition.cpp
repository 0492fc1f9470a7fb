// Plotter definitions: the record image, loading with upgrades, saving and
// the reading scale.
#include "data/plotter_definition.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "data/aperture_list.h"
#include "platform/byte_image.h"
#include "platform/dos_files.h"
#include "core/messages.h"

// Converts plotter definitions between their file image and the record in memory, and derives the
// scale for reading coordinates. Loading works on raw bytes first: the image is marked, read,
// upgraded and checked, and reaches the caller's record only once all of that has passed. Encoding
// lays the named fields over the image kept in the record, and both saving and comparing go
// through it. One rule for digit counts, plotter_digits_fault, serves the loader and the two
// setters.
const char* const PDF_ABS_INC_NAMES[2] = {"Absolute   ", "Incremental"};
// The entries follow the PDF_ZERO_ values 0 to 3, so the two must change together; the padding
// gives each entry eight characters.
const char* const PDF_ZERO_NAMES[4] = {"Leading ", "Trailing", "None    ", "Decimal "};
const char* const PDF_UNITS_NAMES[2] = {"inch", "mm  "};
const char* const PDF_COORDS_NAMES[2] = {"Abs", "User"};
const char* const PDF_ARC_STYLE_NAMES[3] = {"Quadrant", "Full 360", "Vector"};
const char* const PDF_CHARSET_NAMES[3] = {"ASCII ", "EBCDIC", "EIA   "};
const char* const PDF_NO_YES_NAMES[2] = {"No ", "Yes"};
const char* const TXT_SAVE_PDF_PROMPT = "Filename for saving this plotter definition";
const char* const TXT_SAVE_PDF_CHANGES = "Do you want to save these plotter definition changes?";
const char* const TXT_PDF_PRECISION_RANGE = "Precision must be 0-9";
const char* const TXT_PDF_DIGITS_TOTAL =
    "Whole Digits and Precision may have at most 18 digits together";
const char* const TXT_PDF_DIGITS_REFUSED =
    "\"%s\": Whole Digits %d and Precision %d cannot be read - %s";

static_assert(PLOTTER_DEFINITION_SIZE == 942, "the .PDF image is 942 bytes");

namespace {

// Texts kept inside the image; each one's space runs to the next field.
struct text_field {
  int at;
  int size;
};
// The size includes the NUL: 148 - 85 = 63 bytes hold at most 62 characters.
constexpr text_field TEXT_85 = {85, 148 - 85};
constexpr text_field TEXT_169 = {169, 190 - 169};
constexpr text_field TEXT_190 = {190, 276 - 190};
constexpr text_field TEXT_403 = {403, 444 - 403};
constexpr text_field TEXT_460 = {460, 834 - 460};
constexpr text_field TEXT_834 = {834, 875 - 834};
constexpr text_field TEXT_919 = {919, PLOTTER_DEFINITION_SIZE - 919};
constexpr int FLAGS_875 = 875;
// Marks a field the file was too short to supply. A file that really stores 0xFF in such a place
// is treated the same way.
constexpr uint8_t ABSENT = 0xFF;

// Length of a text, never running past its own space (a file may hold one
// without its terminating NUL).
size_t text_length(const uint8_t* image, text_field f) {
  const uint8_t* p = image + f.at;
  // Stops at size - 1 at the latest, so index `n` is still inside the field and a NUL can be
  // written there.
  size_t n = 0;
  while (n + 1 < static_cast<size_t>(f.size) && p[n] != 0) ++n;
  return n;
}

// Copies `length` characters starting at `from` into the text `to`, cut to
// fit its space, NUL-terminated; the rest of the destination is left alone.
void put_text(uint8_t* image, text_field to, const uint8_t* from, size_t length) {
  size_t room = static_cast<size_t>(to.size) - 1;
  if (length > room) length = room;
  // memmove allows the source to lie in the same image as the destination.
  std::memmove(image + to.at, from, length);
  image[to.at + length] = 0;
}

void copy_text(uint8_t* image, text_field from, text_field to) {
  put_text(image, to, image + from.at, text_length(image, from));
}

// The format text at 169: every "#r" becomes "#k" ("##" is one literal "#").
// When `split` is set, the first other token and everything after it move to
// the text at 460 and the text ends with "#d" in its place.
void rewrite_format_tokens(uint8_t* image, bool split) {
  uint8_t* text = image + TEXT_169.at;
  size_t length = text_length(image, TEXT_169);
  text[length] = 0;  // a text filling its whole space ends there
  // A single "#" as the last character has no token letter after it and is left alone.
  for (size_t i = 0; i + 1 < length; ++i) {
    if (text[i] != '#') continue;
    uint8_t next = text[i + 1];
    if (next == '#') {
      // Skips the second "#" so that it cannot start a token: "##r" stays a literal "#" followed
      // by "r".
      ++i;
    } else if (next == 'r') {
      text[i + 1] = 'k';
      ++i;
    } else if (split) {
      // The tail has to be copied before "#d" overwrites its start. "X#rY#n" becomes "X#kY#d" with
      // "#n" at 460; any "#r" in the tail moves over unchanged.
      put_text(image, TEXT_460, text + i, length - i);
      // i + 1 < length <= size - 1, so "#d" and its NUL fit.
      text[i + 1] = 'd';
      text[i + 2] = 0;
      return;
    }
  }
}

std::string add_pdf_extension(const char* file_name) {
  // A null name starts out as an empty string, and a longer one is cut to 255 characters before
  // the extension is added.
  char name[256] = {};
  if (file_name) std::snprintf(name, sizeof name, "%s", file_name);
  add_default_extension(name, sizeof name, "PDF");
  return name;
}

}  // namespace

// The assignment also zeroes `image`, so no bytes of a previously loaded file remain.
void plotter_definition_defaults(plotter_definition* record) { *record = plotter_definition{}; }

void plotter_definition_encode(const plotter_definition& r, uint8_t* b) {
  // The stored image goes down first because its bytes for the named fields may be out of date;
  // the lines below replace them.
  std::memcpy(b, r.image, PLOTTER_DEFINITION_SIZE);
  put_i16(b + PDF_AT_VERSION, r.version);
  b[PDF_AT_COORDINATES] = r.coordinates;
  b[PDF_AT_NC_DRAW_SUPPRESSION] = r.nc_draw_suppression;
  b[PDF_AT_WHOLE_DIGITS] = r.whole_digits;
  b[PDF_AT_PRECISION] = r.precision;
  b[PDF_AT_ABS_INC] = r.abs_inc;
  b[PDF_AT_UNITS] = r.units;
  b[PDF_AT_ZERO_SUPPRESSION] = r.zero_suppression;
  b[PDF_AT_MAGTAPE_FILTER] = r.magtape_filter;
  b[PDF_AT_ARC_STYLE] = r.arc_style;
  b[PDF_AT_CHARACTER_SET] = r.character_set;
  b[PDF_AT_FLASH_DRAW_CHECK] = r.flash_draw_check;
  b[PDF_AT_MODAL_TOOL_PECK] = r.modal_tool_peck;
  put_i32(b + PDF_AT_X_OFFSET, r.x_offset);
  put_i32(b + PDF_AT_Y_OFFSET, r.y_offset);
}

void plotter_definition_decode(const uint8_t* b, plotter_definition* r) {
  std::memcpy(r->image, b, PLOTTER_DEFINITION_SIZE);
  r->version = get_i16(b + PDF_AT_VERSION);
  r->coordinates = b[PDF_AT_COORDINATES];
  r->nc_draw_suppression = b[PDF_AT_NC_DRAW_SUPPRESSION];
  r->whole_digits = b[PDF_AT_WHOLE_DIGITS];
  r->precision = b[PDF_AT_PRECISION];
  r->abs_inc = b[PDF_AT_ABS_INC];
  r->units = b[PDF_AT_UNITS];
  r->zero_suppression = b[PDF_AT_ZERO_SUPPRESSION];
  r->magtape_filter = b[PDF_AT_MAGTAPE_FILTER];
  r->arc_style = b[PDF_AT_ARC_STYLE];
  r->character_set = b[PDF_AT_CHARACTER_SET];
  r->flash_draw_check = b[PDF_AT_FLASH_DRAW_CHECK];
  r->modal_tool_peck = b[PDF_AT_MODAL_TOOL_PECK];
  r->x_offset = get_i32(b + PDF_AT_X_OFFSET);
  r->y_offset = get_i32(b + PDF_AT_Y_OFFSET);
}

// Comparing encodings leaves out struct padding and outdated field bytes in `image`, so a
// precision changed from 3 to 4 and back counts as the same.
bool plotter_definition_same(const plotter_definition& a, const plotter_definition& b) {
  uint8_t ia[PLOTTER_DEFINITION_SIZE];
  uint8_t ib[PLOTTER_DEFINITION_SIZE];
  plotter_definition_encode(a, ia);
  plotter_definition_encode(b, ib);
  return std::memcmp(ia, ib, PLOTTER_DEFINITION_SIZE) == 0;
}

// The steps form a chain, each raising `version` to the next one's condition: 427 runs all three,
// 430 only the last, and 431 goes straight to the defaults below them.
int plotter_definition_upgrade(uint8_t* image) {
  uint8_t before[PLOTTER_DEFINITION_SIZE];
  std::memcpy(before, image, PLOTTER_DEFINITION_SIZE);
  int version = get_i16(image + PDF_AT_VERSION);

  if (version < 429) {
    image[PDF_AT_ARC_STYLE] = PDF_ARC_QUADRANT;
    image[311] = 0;
    image[352] = 0;
    image[373] = 0;
    put_i32(image + 394, 0);
    version = 429;
  }
  if (version == 429) {
    // The destination has 444 - 403 = 41 bytes, so a longer text is cut to 40 characters.
    copy_text(image, TEXT_85, TEXT_403);
    // Sixteen bytes clear both offsets and the eight bytes after them, ending right before the
    // text at 460.
    std::memset(image + PDF_AT_X_OFFSET, 0, 16);
    version = 430;
  }
  if (version == 430) {
    // A text at 190 moves to 460 and leaves "#d" behind. The format text is then not split, since
    // its tail would overwrite what was just put at 460.
    if (text_length(image, TEXT_190) != 0) {
      copy_text(image, TEXT_190, TEXT_460);
      put_text(image, TEXT_190, reinterpret_cast<const uint8_t*>("#d"), 2);
      rewrite_format_tokens(image, false);
    } else {
      rewrite_format_tokens(image, true);
    }
  }
  put_i16(image + PDF_AT_VERSION, PLOTTER_DEFINITION_VERSION);
  // Only a pair of zeros is replaced here; a single zero stays stored and is read as its default
  // by plotter_precision or plotter_whole_digits.
  if (image[PDF_AT_WHOLE_DIGITS] + image[PDF_AT_PRECISION] == 0) {
    image[PDF_AT_WHOLE_DIGITS] = 2;
    image[PDF_AT_PRECISION] = 3;
  }
  // These copies must come after the version steps, which may have just rewritten the texts at 460
  // and 190.
  if (image[TEXT_834.at] == ABSENT) copy_text(image, TEXT_460, TEXT_834);
  if (image[TEXT_919.at] == ABSENT) copy_text(image, TEXT_190, TEXT_919);
  // The bytes are tested one by one because a file may end between them.
  for (int i = 0; i < 3; ++i) {
    if (image[FLAGS_875 + i] == ABSENT) image[FLAGS_875 + i] = 1;
  }
  return std::memcmp(before, image, PLOTTER_DEFINITION_SIZE) != 0 ? 1 : 0;
}

int load_plotter_definition(const char* file_name, plotter_definition* record) {
  std::string name = add_pdf_extension(file_name);
  bool writable = true;
  FILE* f = name.empty() ? nullptr : dos_fopen(name.c_str(), "r+b");
  if (!f && !name.empty()) {
    // A write-protected definition still loads; it is just not upgraded on disk.
    f = dos_fopen(name.c_str(), "rb");
    writable = false;
  }
  if (!f) {
    message_error(TXT_READ_FAILURE, name.c_str());
    return 0;
  }
  long length = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
  uint8_t version_bytes[2];
  if (length < 2 || std::fseek(f, 0, SEEK_SET) != 0 ||
      std::fread(version_bytes, 1, 2, f) != 2) {
    dos_fclose(f);
    message_error(TXT_READ_FAILURE, name.c_str());
    return 0;
  }
  // The version is checked from the first two bytes alone, so a file of another type is turned
  // away before the image is read.
  int version = get_i16(version_bytes);
  if (version < PLOTTER_DEFINITION_OLDEST || version > PLOTTER_DEFINITION_VERSION) {
    dos_fclose(f);
    message_error(TXT_WRONG_FILE_TYPE, name.c_str(), "PDF");
    return 0;
  }

  uint8_t image[PLOTTER_DEFINITION_SIZE] = {};
  // The marks go in before the read and survive only where the file ends early: an 880-byte file
  // overwrites those at 834 and 875 to 877 but leaves the one at 919.
  image[TEXT_834.at] = ABSENT;
  image[TEXT_919.at] = ABSENT;
  std::memset(image + FLAGS_875, ABSENT, 3);
  // A longer file is read only up to 942 bytes, and its extra length does not count as a change.
  size_t wanted = length < PLOTTER_DEFINITION_SIZE ? static_cast<size_t>(length)
                                                   : static_cast<size_t>(PLOTTER_DEFINITION_SIZE);
  if (std::fseek(f, 0, SEEK_SET) != 0 || std::fread(image, 1, wanted, f) != wanted) {
    dos_fclose(f);
    message_error(TXT_READ_FAILURE, name.c_str());
    return 0;
  }

  bool upgraded = plotter_definition_upgrade(image) != 0;
  int whole = image[PDF_AT_WHOLE_DIGITS], precision = image[PDF_AT_PRECISION];
  if (const char* fault = plotter_digits_fault(whole, precision)) {
    // Refused before anything is written back: the file stays as it was.
    dos_fclose(f);
    message_error(TXT_PDF_DIGITS_REFUSED, name.c_str(), whole, precision, fault);
    return 0;
  }
  // A short file is written back even if the upgrade altered nothing, so that it reaches full
  // size.
  bool changed = upgraded ||
                 wanted != static_cast<size_t>(PLOTTER_DEFINITION_SIZE);
  if (changed && writable) {
    // The seek returns to the start for the rewrite, and C also requires one between reading and
    // writing on the same stream.
    if (std::fseek(f, 0, SEEK_SET) != 0 ||
        std::fwrite(image, 1, PLOTTER_DEFINITION_SIZE, f) != PLOTTER_DEFINITION_SIZE) {
      // The record in memory is good; only the upgrade on disk failed.
      message_error(TXT_WRITE_FAILURE, name.c_str());
    }
  }
  dos_fclose(f);
  plotter_definition_decode(image, record);
  return 1;
}

int save_plotter_definition(const char* file_name, plotter_definition* record) {
  std::string name = add_pdf_extension(file_name);
  // Set before encoding, which takes the version from this field and not from `image`.
  record->version = PLOTTER_DEFINITION_VERSION;
  uint8_t image[PLOTTER_DEFINITION_SIZE];
  plotter_definition_encode(*record, image);
  FILE* f = name.empty() ? nullptr : dos_fopen(name.c_str(), "wb");
  bool ok = f && std::fwrite(image, 1, PLOTTER_DEFINITION_SIZE, f) == PLOTTER_DEFINITION_SIZE;
  // Buffered bytes may fail to reach the disk only at the close, so its result counts as part of
  // the write.
  if (f && dos_fclose(f) != 0) ok = false;
  if (!ok) {
    record->version = 0;
    message_error(TXT_WRITE_FAILURE, name.c_str());
    return 0;
  }
  // Brings the kept image in line with the named fields, but only after the file was written.
  std::memcpy(record->image, image, PLOTTER_DEFINITION_SIZE);
  return 1;
}

int plotter_precision(const plotter_definition& record) {
  return record.precision ? record.precision : 3;
}

int plotter_whole_digits(const plotter_definition& record) {
  return record.whole_digits ? record.whole_digits : 2;
}

const char* plotter_digits_fault(int whole_digits, int precision) {
  if (precision < 0 || precision > PDF_PRECISION_MAX) return TXT_PDF_PRECISION_RANGE;
  // Tested separately because a negative count would lower the sum: -5 and 9 give 4, which would
  // pass the limit.
  if (whole_digits < 0) return TXT_PDF_DIGITS_TOTAL;
  // Zeros count as their defaults: 16 and 0 make 16 + 3 = 19 and are refused, while 9 and 9 make
  // 18 and pass.
  int total = (whole_digits ? whole_digits : 2) + (precision ? precision : 3);
  if (total > PDF_TOTAL_DIGITS_MAX) return TXT_PDF_DIGITS_TOTAL;
  return nullptr;
}

const char* plotter_definition_digits_fault(const plotter_definition& record) {
  return plotter_digits_fault(record.whole_digits, record.precision);
}

// The check sees the full int before it is narrowed, so 256 is refused and not stored as 0. It
// uses the precision now in the record, so order matters: going from 12 and 6 to 9 and 9, the
// whole digits must be lowered first.
int plotter_set_whole_digits(plotter_definition* record, int value) {
  if (const char* fault = plotter_digits_fault(value, record->precision)) {
    message_error("%s", fault);
    return 0;
  }
  record->whole_digits = static_cast<uint8_t>(value);
  return 1;
}

int plotter_set_precision(plotter_definition* record, int value) {
  if (const char* fault = plotter_digits_fault(record->whole_digits, value)) {
    message_error("%s", fault);
    return 0;
  }
  record->precision = static_cast<uint8_t>(value);
  return 1;
}

reading_scale plotter_scale(const plotter_definition& record, int units) {
  reading_scale s;
  bool inch = units == PDF_UNITS_INCH;
  // With this setting the precision is ignored and the scale is nanometres per whole unit:
  // 25,400,000 for an inch, 1,000,000 for a millimetre.
  if (record.zero_suppression == PDF_ZERO_DECIMAL) {
    s.num = inch ? 25400000 : 1000000;
    return s;
  }
  // nm per digit: 10^(6 - P) in mm; 254 x 10^(5 - P) in inch. An accepted
  // precision keeps the denominator at 10^4 or below; a larger one (refused
  // wherever a definition comes in) is held at the largest accepted so that
  // no power can overflow.
  int precision = plotter_precision(record);
  if (precision > PDF_PRECISION_MAX) precision = PDF_PRECISION_MAX;
  // Inch with precision 6 gives 5 - 6 = -1, so 254 / 10; mm with precision 3 gives 3, so 1000 / 1.
  // Only one of the two loops below runs, depending on the sign.
  int exponent = (inch ? 5 : 6) - precision;
  s.num = inch ? 254 : 1;
  for (int i = 0; i < exponent; ++i) s.num *= 10;
  for (int i = 0; i > exponent; --i) s.den *= 10;
  // Halving is enough for lowest terms: 254 is 2 x 127 and the denominator has only the factors 2
  // and 5, so 254 / 10 ends as 127 / 5.
  while (s.num % 2 == 0 && s.den % 2 == 0) {
    s.num /= 2;
    s.den /= 2;
  }
  return s;
}

// The quotient is rounded to a double, so exact work should use `num` and `den` themselves.
double reading_scale_value(const reading_scale& scale) {
  return static_cast<double>(scale.num) / static_cast<double>(scale.den);
}
