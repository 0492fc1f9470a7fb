// The compile, the generator state and the primitive operations, each of
// which appends .CAP records, grows the bounding box and notes the text
// position of the command for every record.
#include "aper/generator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "aper/cap_format.h"
#include "aper/parser.h"
#include "aper/report.h"
#include "aper/scanner.h"
#include "core/round.h"
#include "platform/byte_image.h"

namespace {

// Turns the parser's calls into a .CAP image, with everything kept in the single static `gen`.
// compile_description resets the drawing state, runs the parser and then completes the header.
// During the parse, the header calls set scale, mirroring and rotation, and the primitives bring
// their coordinates into the final frame, append a record through emit and widen the box. Values
// stay unrounded in `gen` and are rounded only when written, so rounding errors do not add up over
// relative moves.
constexpr double DEGREES_TO_RADIANS = 0.017453292522222223;  // 3.141592654 / 180
constexpr double PI = 3.141592654;
// An arc around a centre this close to the current point draws nothing.
constexpr double SMALLEST_RADIUS = 2.0;

struct generator_state {
  uint8_t image[CAP_BUFFER_SIZE] = {};
  // Offset of the current end byte, which the next record overwrites.
  int code_end = CAP_HEADER_SIZE;
  int cap_length = 0;
  int item_position[CAP_MAX_ITEMS] = {};
  int item_count = 0;
  int command_position = 0;
  bool full = false;

  // Survive from one compile to the next.
  int unit_code = -1;
  double unit_factor = 0;
  bool units_changed = true;

  // Nanometres per number in the text: the unit's factor times the declared multiplier.
  double scale = 0;
  bool mirror_x = false, mirror_y = false;
  double rot_cos = 1, rot_sin = 0;
  bool pen_down = false, absolute = true;
  double current_x = 0, current_y = 0;
  double line_weight = 0;
  double box_min_x = 0, box_min_y = 0, box_max_x = 0, box_max_y = 0;
};

generator_state gen;

// Mirrors first and turns second; the other order gives a different result. A rotation of 90 takes
// (1, 0) to (0, -1), so with y upward positive degrees turn clockwise.
void transform(double& x, double& y) {
  if (gen.mirror_x) x = -x;
  if (gen.mirror_y) y = -y;
  double tx = x * gen.rot_cos + y * gen.rot_sin;
  double ty = -x * gen.rot_sin + y * gen.rot_cos;
  x = tx;
  y = ty;
}

// The box starts as the point (0, 0) and only widens, so it includes the origin even when nothing
// is drawn there.
void grow(double x, double y, double margin) {
  gen.box_max_x = std::max(gen.box_max_x, x + margin);
  gen.box_max_y = std::max(gen.box_max_y, y + margin);
  gen.box_min_x = std::min(gen.box_min_x, x - margin);
  gen.box_min_y = std::min(gen.box_min_y, y - margin);
}

// Appends one record, its item entry and the terminating 0 byte. A record
// that would not fit refuses the compile (one message) instead of writing
// past the buffers.
void emit(uint8_t opcode, double a = 0, double b = 0, double c = 0, double d = 0) {
  // Once a record is refused, later ones are dropped silently, which keeps it to one message and
  // leaves no hole in the middle of the records.
  if (gen.full) return;
  cap_record record;
  record.opcode = opcode;
  record.operand[0] = round_to_long(a);
  record.operand[1] = round_to_long(b);
  record.operand[2] = round_to_long(c);
  record.operand[3] = round_to_long(d);
  int size = cap_record_size(opcode);
  if (gen.item_count >= CAP_MAX_ITEMS) {
    gen.full = true;
    aper_report("Aperture too complex: more than %d drawing items", CAP_MAX_ITEMS);
    return;
  }
  // The extra 1 keeps room for the end byte: a 17-byte arc still fits at code_end 11984, since
  // 11984 + 17 + 1 = 12002.
  if (gen.code_end + size + 1 > CAP_BUFFER_SIZE) {
    gen.full = true;
    aper_report("Aperture too large: more than %d bytes of compiled code", CAP_BUFFER_SIZE);
    return;
  }
  cap_record_encode(record, gen.image + gen.code_end);
  gen.code_end += size;
  // Added together with the record, so entry k belongs to record k.
  gen.item_position[gen.item_count++] = gen.command_position;
  gen.image[gen.code_end] = CAP_END;
}

void write_box() {
  // Decoding first keeps the valid, spare and size fields, since encoding writes the whole header.
  cap_header header = cap_header_decode(gen.image);
  header.min_x = round_to_long(gen.box_min_x);
  header.min_y = round_to_long(gen.box_min_y);
  header.max_x = round_to_long(gen.box_max_x);
  header.max_y = round_to_long(gen.box_max_y);
  cap_header_encode(header, gen.image);
}

}  // namespace

void compile_description(const char* text) {
  gen.current_x = gen.current_y = 0;
  gen.box_min_x = gen.box_min_y = gen.box_max_x = gen.box_max_y = 0;
  gen.line_weight = 0;
  gen.scale = 0;
  gen.mirror_x = gen.mirror_y = false;
  gen.rot_cos = 1;
  gen.rot_sin = 0;
  gen.pen_down = false;
  gen.absolute = true;
  gen.command_position = 0;
  gen.full = false;
  gen.image[CAP_OFFSET_VALID] = 0;
  gen.code_end = CAP_HEADER_SIZE;
  gen.image[gen.code_end] = CAP_END;
  // Must come before the parse, because success is judged below by the number of messages shown.
  aper_report_reset();

  size_t n = text ? std::strlen(text) : 0;
  if (n > 0) {
    gen.item_count = 0;
    aper_scan_start(text, static_cast<int>(std::min<size_t>(n, 0x7fffffff)));
    aper_parse();
  }

  gen.cap_length = 0;
  if (aper_messages_shown() == 0 && gen.code_end > CAP_HEADER_SIZE) {
    gen.image[CAP_OFFSET_VALID] = CAP_VALID;
    gen.cap_length = gen.code_end + 1;
    // One disc record ends at offset 20 + 5 = 25, so the length is 26 and the field 46. The
    // largest value, 12002 + 20, fits in 16 bits.
    put_u16(gen.image + CAP_OFFSET_SIZE, static_cast<uint16_t>(gen.cap_length + 20));
  }
  // A failed compile gets its box too, covering what was drawn before the error.
  write_box();
}

const uint8_t* compiled_aperture() { return gen.image; }
int cap_length() { return gen.cap_length; }
int code_end() { return gen.code_end; }
int item_count() { return gen.item_count; }
int item_position(int k) {
  return k >= 0 && k < gen.item_count ? gen.item_position[k] : 0;
}
int unit_code() { return gen.unit_code; }
double unit_factor() { return gen.unit_factor; }
bool units_changed() { return gen.units_changed; }
void units_changed_clear() { gen.units_changed = false; }

void declare_units(int unit_token, double times) {
  int code = UNIT_MM;
  double factor = 1000000;
  switch (unit_token) {
    case APER_MIL:
      code = UNIT_MIL;
      factor = 25400;
      break;
    case APER_MICRON:
      code = UNIT_MICRON;
      factor = 1000;
      break;
    case APER_INCH:
      code = UNIT_INCH;
      factor = 25400000;
      break;
    default:
      break;
  }
  // Only the unit itself is compared, not the multiplier. The first declaration also counts as a
  // change, as the code starts at -1. The flag stays set until units_changed_clear.
  if (code != gen.unit_code) gen.units_changed = true;
  gen.unit_code = code;
  gen.unit_factor = factor;
  // Inches with a multiplier of 0.001 give 25400000 * 0.001 = 25400 nanometres per number.
  gen.scale = factor * times;
}

double generator_scale() { return gen.scale; }

void header_start() {
  gen.mirror_x = gen.mirror_y = false;
  gen.rot_cos = 1;
  gen.rot_sin = 0;
}

void set_mirror_x() { gen.mirror_x = true; }
void set_mirror_y() { gen.mirror_y = true; }

// Replaces the earlier angle instead of adding to it, so the last rotation in a header counts.
void set_rotation(double degrees) {
  gen.rot_cos = std::cos(degrees * PI / 180);
  gen.rot_sin = std::sin(degrees * PI / 180);
}

void body_start() {
  gen.pen_down = false;
  gen.absolute = true;
}

void set_pen(bool down) { gen.pen_down = down; }
void set_absolute(bool absolute) { gen.absolute = absolute; }
bool pen_is_down() { return gen.pen_down; }
bool mode_is_absolute() { return gen.absolute; }
void mark_command(int position) { gen.command_position = position; }

void plot_to(double x, double y, bool pen, bool absolute) {
  // A relative offset is transformed before it is added, because the current point is already in
  // the final frame and must not be turned twice.
  transform(x, y);
  double nx = absolute ? x : gen.current_x + x;
  double ny = absolute ? y : gen.current_y + y;
  if (!pen) {
    emit(CAP_MOVE, nx, ny);
  } else {
    double hw = gen.line_weight / 2;
    // Both ends grow by half the width. A line of width 100 from (0, 0) to (1000, 0) gives a box
    // from (-50, -50) to (1050, 50). A pen-up move leaves the box alone.
    grow(gen.current_x, gen.current_y, hw);
    emit(CAP_LINE, nx, ny);
    grow(nx, ny, hw);
  }
  gen.current_x = nx;
  gen.current_y = ny;
}

void draw_arc(double cx, double cy, double sweep, bool absolute, bool pen) {
  // Each mirror reverses the direction of travel, so the sweep changes sign with it; two mirrors
  // cancel out.
  if (gen.mirror_x) {
    cx = -cx;
    sweep = -sweep;
  }
  if (gen.mirror_y) {
    cy = -cy;
    sweep = -sweep;
  }
  double tx = cx * gen.rot_cos + cy * gen.rot_sin;
  double ty = -cx * gen.rot_sin + cy * gen.rot_cos;
  cx = tx;
  cy = ty;
  if (!absolute) {
    cx += gen.current_x;
    cy += gen.current_y;
  }
  double dx = gen.current_x - cx;
  double dy = gen.current_y - cy;
  double r = std::sqrt(dx * dx + dy * dy);
  // Written as a negated test so that a NaN radius returns as well. The current point stays where
  // it was.
  if (!(r > SMALLEST_RADIUS)) return;

  // The start angle is that of the current point seen from the centre. From (1000, 0) around (0,
  // 0), a sweep of 90 ends at (0, 1000) and is written as CAP_ARC_CCW.
  double a1 = std::atan2(dy, dx) + sweep * DEGREES_TO_RADIANS;
  double ex = cx + r * std::cos(a1);
  double ey = cy + r * std::sin(a1);
  if (pen) {
    emit(sweep < 0 ? CAP_ARC_CW : CAP_ARC_CCW, cx, cy, ex, ey);
    // Grows by the full circle even for a short arc, so the box can be larger than the ink but
    // does not cut it off.
    grow(cx, cy, r + gen.line_weight / 2);
  } else {
    emit(CAP_MOVE, ex, ey);
  }
  gen.current_x = ex;
  gen.current_y = ey;
}

// The current point is one corner and (x, y) the opposite one, which becomes the new current
// point, just as cap_pen_apply moves a reader's pen.
void fill_rectangle(double x, double y, bool absolute) {
  transform(x, y);
  if (!absolute) {
    x += gen.current_x;
    y += gen.current_y;
  }
  grow(gen.current_x, gen.current_y, 0);
  emit(CAP_RECTANGLE, x, y);
  gen.current_x = x;
  gen.current_y = y;
  grow(x, y, 0);
}

// The disc sits on the current point and does not move it.
void fill_circle(double r) {
  emit(CAP_DISC, r);
  grow(gen.current_x, gen.current_y, r);
}

void set_line_weight(double w) {
  emit(CAP_WIDTH, w);
  gen.line_weight = w;
}

void set_line_ends(int n) { emit(n != 0 ? CAP_SQUARE_ENDS : CAP_ROUND_ENDS); }

double current_x() { return gen.current_x; }
double current_y() { return gen.current_y; }
bool generator_full() { return gen.full; }

// Sets units_changed again and the unit code back to -1, unlike the reset at the start of a
// compile.
void generator_reset() { gen = generator_state{}; }
