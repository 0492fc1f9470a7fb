// The checkplot's path operations in PostScript and HPGL, the number text
// and the output buffer.
#include "output/checkplot_output.h"

#include <cmath>
#include <cstdarg>
#include <cstring>

#include "core/round.h"
#include "readers/hpgl_fill.h"

// Turns paths into PostScript or HPGL text, collected in a buffer that goes to the file in blocks.
// A path runs from path_begin through path_line and path_arc to path_close, then to path_fill or
// path_outline. PostScript and CLASS_POLYGON plotters get their commands while the path is built;
// for the other plotters the outline is stored in checkplot_state.polygon and replayed as pen
// strokes or hatch lines. Arcs start at the recorded pen position, so whatever moves the pen must
// record it through set_pen.
checkplot_state_record checkplot_state;

namespace {

constexpr double DEGREES = 57.29577951308232;
constexpr double CHORD_STEP = 5.0;  // degrees of a chord on a plotter without arcs

checkplot_state_record& st() { return checkplot_state; }
bool postscript() { return st().language == LANGUAGE_POSTSCRIPT; }
bool polygon_mode() { return st().language == LANGUAGE_HPGL && st().plotter == CLASS_POLYGON; }

// "%f" text with its trailing zeros and a final point removed.
std::string trimmed(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", value);
  size_t n = std::strlen(text);
  if (std::strchr(text, '.')) {
    while (n > 0 && text[n - 1] == '0') --n;
    if (n > 0 && text[n - 1] == '.') --n;
  }
  std::string out(text, n);
  // A tiny negative value such as -0.0000001 prints as -0.000000 and is trimmed to -0.
  if (out == "-0") out = "0";
  return out;
}

void set_pen(int32_t x, int32_t y, int down) {
  st().pen_x = x;
  st().pen_y = y;
  st().pen_known = 1;
  st().pen_down = down;
}

// The arc command from the pen position (see path_arc).
void write_arc(int32_t cx, int32_t cy, int32_t dx, int32_t dy, int clockwise) {
  checkplot_state_record& s = st();
  const double sx = static_cast<double>(s.pen_x) - cx, sy = static_cast<double>(s.pen_y) - cy;
  // With a zero end vector or the pen on the centre there is no angle to work from: nothing is
  // written and the pen stays where it was.
  if ((dx == 0 && dy == 0) || (sx == 0 && sy == 0)) return;
  double a0 = std::atan2(sy, sx) * DEGREES;
  double a1 = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * DEGREES;
  // The radius is the length of the end vector; the pen position supplies only the starting angle.
  const double r = std::hypot(static_cast<double>(dx), static_cast<double>(dy));
  const int32_t end_x = clamp_to_world(static_cast<int64_t>(cx) + dx);
  const int32_t end_y = clamp_to_world(static_cast<int64_t>(cy) + dy);
  if (postscript()) {
    // A full circle goes once round from where the pen is, so that no line
    // is drawn to another starting angle.
    if (a0 == a1) a1 = clockwise ? a0 - 360 : a0 + 360;
    emit("%s %s %s %s %s %s\n", format_number(cx).c_str(), format_number(cy).c_str(),
         format_number(static_cast<int64_t>(r)).c_str(), trimmed(a0).c_str(), trimmed(a1).c_str(),
         clockwise ? "cw" : "ccw");
  } else {
    // atan2 gives angles within +-180, so one end is moved by a turn until a1 - a0 has the sign of
    // the direction. Counter-clockwise from 90 to 0 becomes 90 to 360, a sweep of 270; clockwise
    // from 0 to 90 becomes 360 to 90, a sweep of -270. Equal angles become a full circle.
    if (clockwise && a1 >= a0) a0 += 360;
    if (!clockwise && a1 <= a0) a1 += 360;
    if (s.plotter != CLASS_NO_ARC) {
      // AA draws only with the pen down, and set_pen below records it as down.
      if (!s.pen_down) emit("PD;");
      emit("AA%s,%s,%s;", format_number(cx).c_str(), format_number(cy).c_str(),
           trimmed(a1 - a0).c_str());
    } else {
      const double sweep = std::fabs(a1 - a0);
      const double n = sweep / CHORD_STEP;
      // The sweep is divided into equal chords of at most CHORD_STEP: 90 degrees give 18 chords of
      // 5, while 92 give 19 of about 4.84.
      const double step = n == std::floor(n) ? CHORD_STEP : sweep / (std::floor(n) + 1);
      const double dir = a1 > a0 ? 1 : -1;
      const long steps = std::lround(sweep / step);
      for (long k = 1; k < steps; ++k) {
        const double a = (a0 + dir * step * static_cast<double>(k)) / DEGREES;
        line_to(clamp_to_world(static_cast<int64_t>(cx + r * std::cos(a))),
                clamp_to_world(static_cast<int64_t>(cy + r * std::sin(a))));
      }
      // The last chord goes to the exact end point instead of a computed one, so that rounding
      // leaves no gap before the next piece of the path.
      line_to(end_x, end_y);
    }
  }
  set_pen(end_x, end_y, 1);
}

// The pen lifted and moved, in HPGL only (the polygon buffer's replay).
void hpgl_move(int32_t x, int32_t y) {
  emit("PU%s,%s;", format_number(x).c_str(), format_number(y).c_str());
  set_pen(x, y, 0);
}

// The buffer's outline as points, arcs as chords of at most CHORD_STEP
// degrees, for the hatch fill.
std::vector<polygon_point> buffer_points() {
  std::vector<polygon_point> pts;
  const std::vector<polygon_entry>& poly = st().polygon;
  for (size_t i = 0; i < poly.size(); ++i) {
    const polygon_entry& e = poly[i];
    // An arc entry holds only its end and centre; its start is the end of the entry before it, so
    // the first entry cannot be an arc.
    if (e.arc && i > 0) {
      const polygon_entry& p = poly[i - 1];
      const double sx = static_cast<double>(p.x) - e.cx, sy = static_cast<double>(p.y) - e.cy;
      const double ex = static_cast<double>(e.x) - e.cx, ey = static_cast<double>(e.y) - e.cy;
      double a0 = std::atan2(sy, sx), a1 = std::atan2(ey, ex);
      if (e.clockwise && a1 >= a0) a0 += 2 * M_PI;
      if (!e.clockwise && a1 <= a0) a1 += 2 * M_PI;
      const double r = std::hypot(ex, ey);
      // Rounding up keeps each chord within the limit: 92 degrees give 19. The loop adds just the
      // 18 points between, since the start is already in the list and the end is added after it.
      const int n = static_cast<int>(std::ceil(std::fabs(a1 - a0) * DEGREES / CHORD_STEP));
      for (int k = 1; k < n; ++k) {
        const double a = a0 + (a1 - a0) * k / n;
        pts.push_back({1, e.cx + r * std::cos(a), e.cy + r * std::sin(a)});
      }
    }
    pts.push_back({1, static_cast<double>(e.x), static_cast<double>(e.y)});
  }
  return pts;
}

void fill_move(void*, double x, double y) {
  move_to(clamp_to_world(static_cast<int64_t>(std::llround(x))),
          clamp_to_world(static_cast<int64_t>(std::llround(y))));
}
void fill_draw(void*, double x, double y) {
  line_to(clamp_to_world(static_cast<int64_t>(std::llround(x))),
          clamp_to_world(static_cast<int64_t>(std::llround(y))));
}
int fill_stopped(void*) { return st().file_error; }

// The software fill of the buffer: hatch lines a pen width apart.
void software_fill() {
  std::vector<polygon_point> pts = buffer_points();
  if (static_cast<int>(pts.size()) <= POLYGON_MIN_POINTS) return;
  // The ring points into pts, which has to stay alive until hatch_polygons returns.
  polygon_ring ring{pts.data(), static_cast<int>(pts.size())};
  hatch_pass pass{};
  pass.spacing = st().pen_width;
  pass.min_spacing = 1;
  pass.angle = st().fill_angle;
  pass.alternate = 1;
  pass.align = 0;
  pass.pen_width = st().pen_width;
  // The hatch strokes go out through move_to and line_to, rounded to the nearest unit, and
  // fill_stopped reports a failed write to the hatcher.
  fill_sink sink{fill_move, fill_draw, fill_stopped, nullptr, nullptr};
  hatch_polygons(&ring, 1, pass, sink);
}

}  // namespace

// Models 1 and 2 have the arc command only, 3 and up also the polygon buffer; 0 and below have
// neither.
int plotter_model_class(int model) {
  if (model <= 0) return CLASS_NO_ARC;
  return model <= 2 ? CLASS_ARC : CLASS_POLYGON;
}

// Integer output cuts toward zero: with a unit_factor of 0.001, 1999 nm becomes 1, otherwise
// 1.999.
std::string format_number(int64_t nm) {
  const double v = static_cast<double>(nm) * st().unit_factor;
  if (st().integer_output) return std::to_string(static_cast<long>(v));
  return trimmed(v);
}

std::string format_real(double value) { return trimmed(value); }

// The buffer is emptied even when nothing could be written, so after an error further output is
// dropped and emit still finds room. The fflush makes a full disk show up here rather than at the
// close.
void output_flush() {
  checkplot_state_record& s = st();
  if (s.used > 0 && s.file && !s.file_error) {
    if (std::fwrite(s.buffer, 1, static_cast<size_t>(s.used), s.file) !=
            static_cast<size_t>(s.used) ||
        std::fflush(s.file) != 0)
      s.file_error = 1;
  }
  s.used = 0;
}

// Formatted text beyond 511 characters is cut, and a formatting error writes nothing.
void emit(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  checkplot_state_record& s = st();
  const int length = n < 0 ? 0 : (n >= static_cast<int>(sizeof text) ? static_cast<int>(sizeof text) - 1 : n);
  for (int i = 0; i < length; ++i) {
    // Room for two bytes is needed because a newline is stored as carriage return and line feed.
    if (s.used + 2 > OUTPUT_BUFFER_SIZE) output_flush();
    if (text[i] == '\n') s.buffer[s.used++] = '\r';
    s.buffer[s.used++] = text[i];
  }
  if (s.used >= OUTPUT_FLUSH_AT) output_flush();
}

void move_to(int32_t x, int32_t y) {
  if (postscript()) {
    emit("%s %s mt\n", format_number(x).c_str(), format_number(y).c_str());
  } else {
    // The pen is up there already (a fill starting where its path began).
    const checkplot_state_record& s = st();
    if (s.pen_known && !s.pen_down && s.pen_x == x && s.pen_y == y) return;
    emit("PU%s,%s;", format_number(x).c_str(), format_number(y).c_str());
  }
  set_pen(x, y, 0);
}

void line_to(int32_t x, int32_t y) {
  if (postscript()) {
    emit("%s %s lt\n", format_number(x).c_str(), format_number(y).c_str());
  } else {
    emit("PD%s,%s;", format_number(x).c_str(), format_number(y).c_str());
  }
  set_pen(x, y, 1);
}

void stroke() {
  if (postscript()) {
    emit("sk\n");
    st().pen_known = 0;  // a stroke ends the PostScript path and its current point
  }
}

// Starts a new path and discards the stored one. The fill angle goes back to 0 too, so a caller
// wanting another angle must set it after this call and before path_fill.
void path_begin(int32_t x, int32_t y) {
  checkplot_state_record& s = st();
  s.fill_angle = 0;
  s.polygon.clear();
  if (polygon_mode()) {
    emit("PU%s,%s;PM0;PD;", format_number(x).c_str(), format_number(y).c_str());
    s.polygon.push_back({x, y, 0, 0, 0, 0});  // where the polygon closes
    set_pen(x, y, 1);
  } else {
    if (!postscript()) s.polygon.push_back({x, y, 0, 0, 0, 0});
    move_to(x, y);
  }
}

void path_line(int32_t x, int32_t y) {
  if (postscript() || polygon_mode()) {
    line_to(x, y);
  } else {
    st().polygon.push_back({x, y, 0, 0, 0, 0});
    // Nothing has been sent to the plotter yet; the position is kept as the start of a following
    // path_arc. Marking the pen as down also stops move_to from skipping the first real move as
    // redundant.
    set_pen(x, y, 1);
  }
}

void path_arc(int32_t cx, int32_t cy, int32_t dx, int32_t dy, int clockwise) {
  checkplot_state_record& s = st();
  if (postscript() || polygon_mode()) {
    write_arc(cx, cy, dx, dy, clockwise);
    return;
  }
  // The same test as in write_arc, so that an arc without an angle never enters the buffer.
  if ((dx == 0 && dy == 0) || (s.pen_x == cx && s.pen_y == cy)) return;
  const int32_t x = clamp_to_world(static_cast<int64_t>(cx) + dx);
  const int32_t y = clamp_to_world(static_cast<int64_t>(cy) + dy);
  s.polygon.push_back({x, y, cx, cy, 1, static_cast<uint8_t>(clockwise ? 1 : 0)});
  set_pen(x, y, 1);
}

void arc_to(int32_t cx, int32_t cy, int32_t dx, int32_t dy, int clockwise) {
  write_arc(cx, cy, dx, dy, clockwise);
}

void path_close() {
  checkplot_state_record& s = st();
  if (postscript()) {
    emit("cp\n");
    return;
  }
  if (polygon_mode()) {
    // The polygon closes where it started: PM0's point.
    if (!s.polygon.empty()) {
      const polygon_entry first = s.polygon.front();
      // In polygon mode the buffer holds just the starting point, and the closing line is drawn
      // only if the pen is elsewhere.
      if (s.pen_x != first.x || s.pen_y != first.y) line_to(first.x, first.y);
    }
    emit("PM2;");
    return;
  }
  if (!s.polygon.empty()) {
    const polygon_entry first = s.polygon.front();
    const polygon_entry& last = s.polygon.back();
    // A full circle already ends on its start and gets no second closing point.
    if (last.x != first.x || last.y != first.y) s.polygon.push_back({first.x, first.y, 0, 0, 0, 0});
  }
}

// The stored outline survives the fill, so on a plotter path_outline can follow for the same path.
void path_fill() {
  checkplot_state_record& s = st();
  if (postscript()) {
    emit("fi\n");
    s.pen_known = 0;
  } else if (polygon_mode()) {
    emit("FT1,1,%s;FP;\n", format_real(s.fill_angle).c_str());
  } else {
    software_fill();
  }
}

void path_outline() {
  checkplot_state_record& s = st();
  if (postscript()) {
    emit("sk\n");
    s.pen_known = 0;
  } else if (polygon_mode()) {
    emit("EP;\n");
  } else {
    const std::vector<polygon_entry> poly = s.polygon;
    for (size_t i = 0; i < poly.size(); ++i) {
      const polygon_entry& e = poly[i];
      if (i == 0) {
        hpgl_move(e.x, e.y);
      } else if (e.arc) {
        // The end vector is recovered from the stored end and centre. The arc starts at the pen,
        // which the previous replayed entry left at its own end.
        write_arc(e.cx, e.cy, clamp_to_world(static_cast<int64_t>(e.x) - e.cx),
                  clamp_to_world(static_cast<int64_t>(e.y) - e.cy), e.clockwise);
      } else {
        line_to(e.x, e.y);
      }
    }
  }
}

// width is the value in force and shown_width the last one written to the file. With write_it
// clear only width changes, so a later call still compares with what the file holds and leaves out
// a repeated command.
void set_line_width(int32_t width, int write_it) {
  graphics_entry& g = st().stack[st().depth];
  if (postscript() && write_it && width != g.shown_width) {
    emit("%s lw\n", format_number(width).c_str());
    g.shown_width = width;
  }
  g.width = width;
}

void set_line_cap(int cap, int write_it) {
  graphics_entry& g = st().stack[st().depth];
  if (postscript() && write_it && cap != g.shown_cap) {
    emit("%d sc\n", cap);
    g.shown_cap = cap;
  }
  g.cap = static_cast<uint8_t>(cap);
}

void state_push() {
  checkplot_state_record& s = st();
  if (postscript()) emit("gs\n");
  if (s.depth + 1 < GRAPHICS_STACK_DEPTH) {
    // The copy includes the shown values, so that after the matching state_pop they agree again
    // with what the restored PostScript state holds.
    s.stack[s.depth + 1] = s.stack[s.depth];
    ++s.depth;
  }
}

void state_pop() {
  checkplot_state_record& s = st();
  if (postscript()) {
    emit("gr\n");
    // grestore puts back the path and point of the gsave, which the writer
    // does not track: the next path starts with a move.
    s.pen_known = 0;
  }
  // A pop too many leaves the bottom entry in use.
  if (s.depth > 0) --s.depth;
}

// Forgets the file without closing it and drops buffered text, so both have to be dealt with
// first. The language, plotter class, units and pen width keep their values.
void checkplot_output_reset() {
  checkplot_state.file = nullptr;
  checkplot_state.used = 0;
  checkplot_state.file_error = 0;
  checkplot_state.polygon.clear();
  checkplot_state.depth = 0;
  checkplot_state.stack[0] = graphics_entry{};
  checkplot_state.pen_known = 0;
  checkplot_state.pen_down = 0;
  checkplot_state.fill_angle = 0;
}
