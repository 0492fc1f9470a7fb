// Plotter definitions (.PDF): how the numbers of a photoplotter or NC file are
// written (digits, zeros, units, arcs, character code, origin). Owns the
// 942-byte record image, its loading with the upgrades of older versions, its
// saving, and the reading scale derived from it.
#pragma once

#include <cstdint>

enum {
  PLOTTER_DEFINITION_SIZE = 942,
  PLOTTER_DEFINITION_VERSION = 431,
  PLOTTER_DEFINITION_OLDEST = 427,
};

// Byte offsets of the fields the readers interpret.
enum {
  PDF_AT_VERSION = 0,
  PDF_AT_COORDINATES = 2,
  PDF_AT_NC_DRAW_SUPPRESSION = 148,
  PDF_AT_WHOLE_DIGITS = 276,
  PDF_AT_PRECISION = 277,
  PDF_AT_ABS_INC = 278,
  PDF_AT_UNITS = 279,
  PDF_AT_ZERO_SUPPRESSION = 280,
  PDF_AT_MAGTAPE_FILTER = 308,
  PDF_AT_ARC_STYLE = 310,
  PDF_AT_CHARACTER_SET = 398,
  PDF_AT_FLASH_DRAW_CHECK = 399,
  PDF_AT_MODAL_TOOL_PECK = 401,
  PDF_AT_X_OFFSET = 444,
  PDF_AT_Y_OFFSET = 448,
};

enum { PDF_COORDS_ABS = 0, PDF_COORDS_USER = 1 };
enum { PDF_ABSOLUTE = 0, PDF_INCREMENTAL = 1 };
enum { PDF_UNITS_INCH = 0, PDF_UNITS_MM = 1 };
enum { PDF_ZERO_LEADING = 0, PDF_ZERO_TRAILING = 1, PDF_ZERO_NONE = 2, PDF_ZERO_DECIMAL = 3 };
enum { PDF_ARC_QUADRANT = 0, PDF_ARC_FULL_360 = 1, PDF_ARC_VECTOR = 2 };
enum { PDF_CHARSET_ASCII = 0, PDF_CHARSET_EBCDIC = 1, PDF_CHARSET_EIA = 2 };

// The record as the program uses it. `image` keeps every byte of the file,
// including the fields no reader interprets; the named fields take precedence
// over their bytes in `image` when the record is encoded.
struct plotter_definition {
  int16_t version = 0;
  uint8_t coordinates = PDF_COORDS_ABS;
  uint8_t nc_draw_suppression = 0;
  uint8_t whole_digits = 2;
  uint8_t precision = 3;
  uint8_t abs_inc = PDF_ABSOLUTE;
  uint8_t units = PDF_UNITS_INCH;
  uint8_t zero_suppression = PDF_ZERO_LEADING;
  uint8_t magtape_filter = 0;
  uint8_t arc_style = PDF_ARC_QUADRANT;
  uint8_t character_set = PDF_CHARSET_ASCII;
  uint8_t flash_draw_check = 0;
  uint8_t modal_tool_peck = 1;
  int32_t x_offset = 0;  // nm
  int32_t y_offset = 0;  // nm
  uint8_t image[PLOTTER_DEFINITION_SIZE] = {};
};

// Choice names of the reading dialog, in field order of the values.
extern const char* const PDF_ABS_INC_NAMES[2];      // "Absolute   ", "Incremental"
extern const char* const PDF_ZERO_NAMES[4];         // "Leading ", ...
extern const char* const PDF_UNITS_NAMES[2];        // "inch", "mm  "
extern const char* const PDF_COORDS_NAMES[2];       // "Abs", "User"
extern const char* const PDF_ARC_STYLE_NAMES[3];    // "Quadrant", "Full 360", "Vector"
extern const char* const PDF_CHARSET_NAMES[3];      // "ASCII ", "EBCDIC", "EIA   "
extern const char* const PDF_NO_YES_NAMES[2];       // "No ", "Yes"
extern const char* const TXT_SAVE_PDF_PROMPT;       // "Filename for saving this plotter definition"
extern const char* const TXT_SAVE_PDF_CHANGES;      // "Do you want to save these plotter definition changes?"

// The definition in force when none is loaded: version 0, 2.3 digits, modal
// flashes on, everything else zero.
void plotter_definition_defaults(plotter_definition* record);
void plotter_definition_encode(const plotter_definition& record, uint8_t* bytes);
void plotter_definition_decode(const uint8_t* bytes, plotter_definition* record);
// Whether the two records would be written as the same bytes.
bool plotter_definition_same(const plotter_definition& a, const plotter_definition& b);

// Upgrades an image read from a file in place (versions 427-431, fields a
// shorter file lacks marked 0xFF beforehand). Returns 1 when a byte changed.
int plotter_definition_upgrade(uint8_t* image);

// Adds the extension "PDF", reads and upgrades the file and writes the
// upgraded record back in place when anything changed. 1 or 0 (after its
// message); on 0 `record` is unchanged. A definition whose digit counts no
// reading can use (plotter_digits_fault) is refused with
// TXT_PDF_DIGITS_REFUSED, and its file is left as it was.
int load_plotter_definition(const char* file_name, plotter_definition* record);
// Writes the record under `file_name` (extension "PDF" added) as version
// 431. The caller asks for the name (TXT_SAVE_PDF_PROMPT). 1, or 0 after
// 'disk full or other error writing "%s"' with the version set to 0.
int save_plotter_definition(const char* file_name, plotter_definition* record);

// Digits after the implied decimal point and before it, 0 read as 3 and 2.
int plotter_precision(const plotter_definition& record);
int plotter_whole_digits(const plotter_definition& record);

// The digit counts a reading can use. Precision is 0-9 (what one digit of the
// dialog's field or of a format statement can say); whole digits and
// precision together, 0 counted as 2 and 3, are at most 18, so that a number
// of the full width with its trailing zeros put back stays an exact 64-bit
// value. Every accepted count keeps the exact-ratio scale below.
enum { PDF_PRECISION_MAX = 9, PDF_TOTAL_DIGITS_MAX = 18 };
// "Precision must be 0-9"
extern const char* const TXT_PDF_PRECISION_RANGE;
// "Whole Digits and Precision may have at most 18 digits together"
extern const char* const TXT_PDF_DIGITS_TOTAL;
// "\"%s\": Whole Digits %d and Precision %d cannot be read - %s" (file name,
// the counts, one of the two texts above)
extern const char* const TXT_PDF_DIGITS_REFUSED;
// Null when a reading can use these counts (as stored: 0 reads as the
// default), else the message that says what is wrong.
const char* plotter_digits_fault(int whole_digits, int precision);
// The definition's own counts, checked the same way.
const char* plotter_definition_digits_fault(const plotter_definition& record);
// For the reading dialog's "Whole Digits" and "Precision" fields: the value
// is taken (1), or its message is shown and the record is left alone (0).
int plotter_set_whole_digits(plotter_definition* record, int value);
int plotter_set_precision(plotter_definition* record, int value);

// Nanometres per unit of the last digit, exactly: num / den. Inch data with
// many decimals has a fractional scale (precision 6: 25.4 nm per digit), so
// the scale is a ratio and only the final coordinate is rounded.
struct reading_scale {
  int64_t num = 1;
  int64_t den = 1;
};
// Meant for a definition plotter_definition_digits_fault accepts.
reading_scale plotter_scale(const plotter_definition& record, int units);
double reading_scale_value(const reading_scale& scale);
