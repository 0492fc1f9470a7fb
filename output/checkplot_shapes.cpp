// Checkplot shapes, pads and traces.
#include "output/checkplot_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "aper/cap_format.h"
#include "aper/cap_reader.h"
#include "core/round.h"
#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/custom_aperture.h"
#include "data/layer_table.h"
#include "data/records.h"
#include "output/checkplot_output.h"
#include "platform/byte_image.h"
#include "viewer/aperture_sizes.h"

namespace {

// Turns pad and trace records into path operations of the output layer. checkplot_layer_begin
// picks the aperture set; after it, checkplot_pad and checkplot_trace resolve a record's aperture,
// convert its sizes and keep them in the shared layer_context for the records that follow. The
// emit functions then build closed outlines, or plain strokes where the width is zero or the
// PostScript interpreter does the widening. Width and cap of thick lines and arcs travel through
// the graphics state rather than as arguments, so they must be set before those calls.
constexpr int NO_POSITION = 0xFF;
constexpr double OCTAGON_FLAT = 0.414215889;

// The cached sizes hold for a record only while its position equals the last one of its kind and
// sizes_stale is 0. Pads and traces share that one flag, so whichever kind resolves an aperture
// resets the other's last position. The image pointers are borrowed and never freed here.
struct checkplot_layer_record {
  const uint8_t* set_image = nullptr;
  int set_count = 0;
  int nc = 0;
  int last_pad_position = NO_POSITION;
  int last_trace_position = NO_POSITION;
  int sizes_stale = 1;
  int pad_type = 0;
  const uint8_t* custom = nullptr;
  pad_sizes pad;
  trace_sizes trace;
};
checkplot_layer_record layer_context;

bool postscript() { return checkplot_state.language == LANGUAGE_POSTSCRIPT; }
int32_t at(int64_t v) { return clamp_to_world(v); }
int32_t rounded(double v) { return round_to_long(v); }

// Closes the path and fills and/or outlines it.
void finish(int fill) {
  // A filled PostScript shape gets the fill alone. HPGL gets fill and outline, and an unfilled
  // shape gets just the outline in both languages.
  path_close();
  if (fill) path_fill();
  if (!(postscript() && fill)) path_outline();
}

// The resolved aperture of `position` in the layer's set: 0 when it is not
// there or invisible.
int resolve(int position, int* type, int32_t* x, int32_t* y, const uint8_t** entry) {
  const checkplot_layer_record& c = layer_context;
  // Failure returns before the outputs are written, so callers may use them only after a 1.
  if (!c.set_image || position < 0 || position >= c.set_count) return 0;
  // In a rack set the entry has one diameter, which serves as both x and y, and the type is forced
  // to APT_DRILL.
  if (c.nc) {
    const uint8_t* e = rack_entry_at(c.set_image, position);
    if (e[RKE_TYPE] & RACK_INVISIBLE) return 0;
    *type = APT_DRILL;
    *x = *y = get_i32(e + RKE_DIAMETER);
    *entry = e;
    return 1;
  }
  const uint8_t* e = aperture_entry_at(c.set_image, position);
  if (e[APE_TYPE] & APERTURE_INVISIBLE) return 0;
  *type = e[APE_TYPE] & APERTURE_TYPE_MASK;
  *x = get_i32(e + APE_X);
  *y = get_i32(e + APE_Y);
  *entry = e;
  return 1;
}

// Replays the aperture's image around (px, py). The point (cx, cy) is the current point in image
// coordinates; the offset of the pad is added only when a shape is emitted. The push and pop keep
// the image's width and cap changes from reaching later shapes.
void custom_pad(int32_t px, int32_t py) {
  const uint8_t* image = layer_context.custom;
  if (!image) return;
  const int length = custom_image_length(image);
  // An image too short for its header draws nothing.
  if (length < CAP_HEADER_SIZE) return;
  const int filled = checkplot_state.filled;
  auto X = [&](int64_t dx) { return at(px + dx); };
  auto Y = [&](int64_t dy) { return at(py + dy); };
  state_push();
  // Lines have zero width until the image sets one.
  set_line_width(0, filled);
  set_line_cap(1, 1);
  int64_t cx = 0, cy = 0;
  cap_walker walker;
  cap_walk_start(walker, image, static_cast<size_t>(length));
  cap_record r;
  // The walk ends when the walker returns anything but 1, or as soon as the output has failed.
  while (cap_walk_next(walker, r) == 1 && !checkplot_state.file_error) {
    const int32_t* o = r.operand;
    switch (r.opcode) {
      case CAP_WIDTH:
        // In ball_stick mode the widths of the image are ignored, so its lines and arcs stay thin
        // strokes.
        if (!checkplot_state.ball_stick) set_line_width(o[0], filled);
        break;
      case CAP_MOVE:
        cx = o[0];
        cy = o[1];
        break;
      case CAP_LINE:
        emit_thick_line(X(cx), Y(cy), X(o[0]), Y(o[1]), filled);
        cx = o[0];
        cy = o[1];
        break;
      case CAP_RECTANGLE:
        emit_rectangle(X(cx), Y(cy), X(o[0]), Y(o[1]), filled);
        cx = o[0];
        cy = o[1];
        break;
      case CAP_DISC:
        // A disc leaves the current point where it was, unlike lines, rectangles and arcs, which
        // move it to their end.
        emit_circle(X(cx), Y(cy), o[0], filled);
        break;
      case CAP_ARC_CW:
      case CAP_ARC_CCW:
        // The operands are centre, then end point, while emit_thick_arc wants offsets from the
        // centre. With the current point at (100, 0) and operands 0, 0, 0, 100, the start offset
        // is (100, 0) and the end offset (0, 100).
        emit_thick_arc(X(o[0]), Y(o[1]), at(cx - o[0]), at(cy - o[1]),
                       at(static_cast<int64_t>(o[2]) - o[0]), at(static_cast<int64_t>(o[3]) - o[1]),
                       r.opcode == CAP_ARC_CW, filled);
        cx = o[2];
        cy = o[3];
        break;
      case CAP_SQUARE_ENDS:
        set_line_cap(0, 1);
        break;
      case CAP_ROUND_ENDS:
        set_line_cap(1, 1);
        break;
      default:
        break;
    }
  }
  state_pop();
}

// The full ring of width w at centre-line radius r.
void full_ring(int32_t x, int32_t y, int64_t r, int32_t w, int fill) {
  state_push();
  set_line_width(w, checkplot_state.filled);
  const int32_t rr = at(r);
  emit_thick_arc(x, y, rr, 0, rr, 0, 0, fill);
  state_pop();
}

// Draws the pad from the sizes cached in c.pad, whose a, b and c mean different things per type,
// as the cases show. Some cases change width or cap without a push; checkplot_pad has by then
// reset the last trace position, which makes the next trace convert its sizes and set its width
// again.
void flash(int32_t x, int32_t y) {
  checkplot_layer_record& c = layer_context;
  const checkplot_state_record& s = checkplot_state;
  const int filled = s.filled;
  const int64_t a = c.pad.a, b = c.pad.b, cc = c.pad.c;
  auto X = [&](int64_t dx) { return at(x + dx); };
  auto Y = [&](int64_t dy) { return at(y + dy); };
  const int type = c.nc ? APT_DRILL : c.pad_type;
  switch (type) {
    case APT_DRILL: {
      const int32_t r = c.pad.a;
      set_line_width(0, filled);
      // The drill mark is a circle with a cross, drawn with fill 0 even when the plot is filled.
      emit_circle(x, y, r, 0);
      emit_thick_line(X(-r), y, X(r), y, 0);
      emit_thick_line(x, Y(-r), x, Y(r), 0);
      break;
    }
    case APT_DRAW:
    case APT_ROUND:
      emit_circle(x, y, c.pad.a, filled);
      break;
    case APT_OCTAGON:
      emit_octagon(x, y, c.pad.a, filled);
      break;
    case APT_SQUARE:
    case APT_RECTANGLE:
      emit_rectangle(X(-a), Y(-b), X(a), Y(b), filled);
      break;
    case APT_OBLONG:
      set_line_cap(1, 1);
      set_line_width(c.pad.c, filled);
      // The line joins the centres of the two round ends. With a = 300, b = 0 and c = 200 the
      // centre line is 600 long and the pad measures 800 by 200.
      emit_thick_line(X(-a), Y(-b), X(a), Y(b), filled);
      break;
    case APT_ANNULUS:
      if (!filled || a == cc) {
        emit_circle(x, y, c.pad.a, filled);
        if (cc != a) emit_circle(x, y, c.pad.c, filled);
      } else {
        // One stroke covers the band between the radii: a = 500 and cc = 300 give centre-line
        // radius 400 and width 200, so 300 to 500. Unfilled, the two edges are drawn as separate
        // circles instead.
        full_ring(x, y, cc + (a - cc) / 2, at(a - cc), filled);
      }
      break;
    case APT_THERMAL:
      set_line_cap(1, 1);
      state_push();
      set_line_width(c.pad.c, filled);
      // Four bars lie on the sides of a square of half size a, each ending cc short of the
      // corners. With a = 500 and cc = 100 the first runs from -400 to 400, and its round ends
      // reach 450, which leaves the corners open.
      emit_thick_line(X(-a + cc), Y(a), X(a - cc), Y(a), filled);
      emit_thick_line(X(a), Y(a - cc), X(a), Y(-a + cc), filled);
      emit_thick_line(X(a - cc), Y(-a), X(-a + cc), Y(-a), filled);
      emit_thick_line(X(-a), Y(-a + cc), X(-a), Y(a - cc), filled);
      state_pop();
      break;
    case APT_TARGET: {
      set_line_cap(1, 1);
      state_push();
      set_line_width(c.pad.b, filled);
      emit_thick_line(X(-a), y, X(a), y, filled);
      emit_thick_line(x, Y(-a), x, Y(a), filled);
      const int64_t quarter = a / 4;
      // The rings sit at one, two and three quarters of a: 250, 500 and 750 for a = 1000. The
      // cross lines alone reach the full a.
      for (int k = 1; k <= 3; ++k) full_ring(x, y, k * quarter, c.pad.b, filled);
      state_pop();
      break;
    }
    case APT_CUSTOM:
    case APT_CSTM_THRM:
      custom_pad(x, y);
      break;
    default:  // Slit and the types without a shape
      break;
  }
}

// Appends the convex hull of `p` (Andrew's monotone chain), corners only.
std::vector<std::pair<int64_t, int64_t>> hull(std::vector<std::pair<int64_t, int64_t>> p) {
  std::sort(p.begin(), p.end());
  // Duplicates must go first: a trace of zero length gives every corner twice, and a repeated
  // point has no direction for the turn test.
  p.erase(std::unique(p.begin(), p.end()), p.end());
  if (p.size() < 3) return p;
  // Positive for a left turn from o over a to b. It works in double because the product of two
  // 32-bit-wide spans can pass the int64 range.
  auto cross = [](const auto& o, const auto& a, const auto& b) {
    return static_cast<double>(a.first - o.first) * static_cast<double>(b.second - o.second) -
           static_cast<double>(a.second - o.second) * static_cast<double>(b.first - o.first);
  };
  std::vector<std::pair<int64_t, int64_t>> h(2 * p.size());
  size_t k = 0;
  // The lower chain, left to right. A point that makes no left turn is dropped, so points along a
  // straight edge vanish too.
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  // The upper chain, right to left. The bound t keeps the popping from eating into the finished
  // lower chain.
  for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
    h[k++] = p[i - 1];
  }
  // The upper chain ends on the starting point again; the path is closed later, so that repeat is
  // cut off.
  h.resize(k - 1);
  return h;
}

}  // namespace

void emit_circle(int32_t x, int32_t y, int32_t r, int fill) {
  if (r <= 0) return;
  const int32_t left = at(static_cast<int64_t>(x) - r);
  if (postscript() || fill) {
    // The path starts at the leftmost point and the arc ends at the same offset (-r, 0), which
    // makes a full turn.
    path_begin(left, y);
    path_arc(x, y, -r, 0, 0);
    finish(fill);
  } else {
    // An unfilled HPGL circle needs no path: it is a single arc command from the same leftmost
    // point.
    state_push();
    move_to(left, y);
    arc_to(x, y, -r, 0, 1);
    stroke();
    state_pop();
  }
}

void emit_rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int fill) {
  int64_t lx = std::min(x1, x2), hx = std::max(x1, x2);
  int64_t ly = std::min(y1, y2), hy = std::max(y1, y2);
  // Each side moves in by half the edge adjust: 0 to 100 with an adjust of 40 becomes 20 to 80.
  const int64_t e = checkplot_state.edge_adjust / 2;
  lx += e, hx -= e, ly += e, hy -= e;
  // A side shorter than the adjust would turn inside out, so it collapses to its middle: 0 to 30
  // with an adjust of 40 gives 20 and 10, and both become 15.
  if (lx > hx) lx = hx = (lx + hx) / 2;
  if (ly > hy) ly = hy = (ly + hy) / 2;
  path_begin(at(lx), at(ly));
  path_line(at(hx), at(ly));
  path_line(at(hx), at(hy));
  path_line(at(lx), at(hy));
  path_close();
  if (fill) {
    // A rectangle taller than wide sets the fill angle to 90 before filling; others use the angle
    // already in the state.
    if (hy - ly > hx - lx) checkplot_state.fill_angle = 90;
    path_fill();
  }
  if (!(postscript() && fill)) path_outline();
}

void emit_octagon(int32_t x, int32_t y, int32_t r, int fill) {
  if (r <= 0) return;
  // Half the length of a flat side. With r = 1000, k is 414 and the path runs from (1000, -414) to
  // (1000, 414), then to (414, 1000) and on round.
  const int64_t k = std::llround(r * OCTAGON_FLAT);
  const int64_t corners[8][2] = {{r, -k}, {r, k}, {k, r}, {-k, r}, {-r, k}, {-r, -k}, {-k, -r}, {k, -r}};
  path_begin(at(x + corners[0][0]), at(y + corners[0][1]));
  for (int i = 1; i < 8; ++i) path_line(at(x + corners[i][0]), at(y + corners[i][1]));
  finish(fill);
}

// Three ways out: a thin stroke for zero width, a stroke widened by the interpreter for filled
// PostScript, and otherwise an outline built here from the half width and the cap.
void emit_thick_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int fill) {
  const graphics_entry& g = graphics_top();
  const int32_t w = g.width;
  checkplot_state_record& s = checkplot_state;
  if (w <= 0) {
    // No move is written when the pen already stands at the start, so joined thin lines run on as
    // one chain.
    if (!(s.pen_known && s.pen_x == x1 && s.pen_y == y1)) move_to(x1, y1);
    line_to(x2, y2);
    stroke();
    return;
  }
  if (postscript() && fill) {
    move_to(x1, y1);
    line_to(x2, y2);
    stroke();
    return;
  }
  const double h = w / 2.0;
  const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
  const double length = std::hypot(dx, dy);
  // A line without length has no direction to offset along. With round caps it becomes a dot of
  // the line width, with flat caps nothing.
  if (length == 0) {
    if (g.cap) emit_circle(x1, y1, w / 2, fill);
    return;
  }
  // The offset points to the left of the direction of travel. From (0, 0) to (300, 400) with w =
  // 100 it is (-40, 30): the outline goes from (-40, 30) to (260, 430), round the end to (340,
  // 370), and back by (40, -30).
  const double nx = -dy / length * h, ny = dx / length * h;
  const int32_t ox = rounded(nx), oy = rounded(ny);
  path_begin(at(static_cast<int64_t>(x1) + ox), at(static_cast<int64_t>(y1) + oy));
  path_line(at(static_cast<int64_t>(x2) + ox), at(static_cast<int64_t>(y2) + oy));
  if (g.cap) {
    path_arc(x2, y2, -ox, -oy, 1);
  } else {
    path_line(at(static_cast<int64_t>(x2) - ox), at(static_cast<int64_t>(y2) - oy));
  }
  path_line(at(static_cast<int64_t>(x1) - ox), at(static_cast<int64_t>(y1) - oy));
  if (g.cap) path_arc(x1, y1, ox, oy, 1);
  finish(fill);
}

void emit_thick_arc(int32_t cx, int32_t cy, int32_t sx, int32_t sy, int32_t ex, int32_t ey,
                    int clockwise, int fill) {
  const graphics_entry& g = graphics_top();
  const int32_t w = g.width;
  const double rs = std::hypot(static_cast<double>(sx), static_cast<double>(sy));
  const double re = std::hypot(static_cast<double>(ex), static_cast<double>(ey));
  // An end lying on the centre has no direction and would divide by zero in the scaling below.
  if (rs == 0 || re == 0) return;
  if (w <= 0 || (postscript() && fill)) {
    move_to(at(static_cast<int64_t>(cx) + sx), at(static_cast<int64_t>(cy) + sy));
    arc_to(cx, cy, ex, ey, clockwise);
    stroke();
    return;
  }
  const double h = w / 2.0;
  const double r = rs;
  // The outline: outer arc, end, inner arc back, start. The ends of a full
  // ring meet, so it has none.
  const bool full = sx == ex && sy == ey;
  auto scaled = [](int32_t v, double from, double to) { return rounded(v * (to / from)); };
  // Both ends take the start radius, so a slightly uneven arc still gets an even band. A width
  // above twice the radius would make the inner radius negative, so it stops at 0.
  const double ro = r + h, ri = std::max(r - h, 0.0);
  const int32_t osx = scaled(sx, rs, ro), osy = scaled(sy, rs, ro);
  const int32_t oex = scaled(ex, re, ro), oey = scaled(ey, re, ro);
  const int32_t isx = scaled(sx, rs, ri), isy = scaled(sy, rs, ri);
  const int32_t iex = scaled(ex, re, ri), iey = scaled(ey, re, ri);
  auto P = [&](int32_t base, int32_t d) { return at(static_cast<int64_t>(base) + d); };
  path_begin(P(cx, osx), P(cy, osy));
  path_arc(cx, cy, oex, oey, clockwise);
  const int32_t end_x = P(cx, ex), end_y = P(cy, ey);
  if (g.cap && !full) {
    // The end cap turns the same way as the arc. For a quarter from (1000, 0) to (0, 1000) with w
    // = 200 the outer arc ends at (0, 1100), and the cap swings around (0, 1000) to (0, 900).
    path_arc(end_x, end_y, at(static_cast<int64_t>(cx) + iex - end_x),
             at(static_cast<int64_t>(cy) + iey - end_y), clockwise);
  } else {
    // For flat ends this is the end edge, and closing the path draws the start edge. For a full
    // ring it is the seam from the outer to the inner circle.
    path_line(P(cx, iex), P(cy, iey));
  }
  if (ri > 0) {
    // The inner arc runs against the outer one, back to the start. With inner radius 0 there is no
    // arc to draw and the path goes through the centre.
    path_arc(cx, cy, isx, isy, !clockwise);
  } else {
    path_line(cx, cy);
  }
  if (g.cap && !full) {
    const int32_t start_x = P(cx, sx), start_y = P(cy, sy);
    path_arc(start_x, start_y, at(static_cast<int64_t>(cx) + osx - start_x),
             at(static_cast<int64_t>(cy) + osy - start_y), clockwise);
  }
  finish(fill);
}

void emit_rect_stroke(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t half_x,
                      int32_t half_y, int fill) {
  // The swept area is the convex hull of the rectangle placed at both ends. Half sizes 50 and 20
  // from (0, 0) to (1000, 0) leave four of the eight corners, spanning -50 to 1050 by -20 to 20.
  std::vector<std::pair<int64_t, int64_t>> corners;
  for (int k = 0; k < 2; ++k) {
    const int64_t x = k ? x2 : x1, y = k ? y2 : y1;
    for (int sx : {-1, 1})
      for (int sy : {-1, 1}) corners.push_back({x + sx * half_x, y + sy * half_y});
  }
  const auto h = hull(corners);
  // Half sizes that leave no area, so that the corners fall on a line or a point, draw nothing.
  if (h.size() < 3) return;
  // The hull's first corner is its lowest-left one; the rectangle's own
  // edge adjust is not taken again here (the half sizes carry it).
  path_begin(at(h[0].first), at(h[0].second));
  for (size_t i = 1; i < h.size(); ++i) path_line(at(h[i].first), at(h[i].second));
  finish(fill);
}

int checkplot_layer_begin(int layer) {
  checkplot_layer_record& c = layer_context;
  // The layer number indexes the table directly, so the caller must pass a valid one.
  const layer_record& l = layer_table[layer];
  c.set_image = aperture_set(l.aperture_set);
  // Without a set the count is 0 and resolve fails, so the layer's pads and traces are left out.
  c.set_count = c.set_image ? set_count(c.set_image) : 0;
  c.nc = l.aperture_set == RACK_SET;
  c.last_pad_position = c.last_trace_position = NO_POSITION;
  c.sizes_stale = 1;
  return c.set_image != nullptr;
}

// Needed whenever edge_adjust or ball_stick changes: the cached sizes depend on them, but the
// cache check compares only the position.
void checkplot_sizes_stale() { layer_context.sizes_stale = 1; }

int checkplot_pad(const uint8_t* pad, int32_t offset_x, int32_t offset_y) {
  checkplot_layer_record& c = layer_context;
  if (pad[REC_FLAGS] & (REC_DELETED | REC_SUPPRESSED)) return 0;
  const int position = pad[REC_APERTURE];
  if (position != c.last_pad_position || c.sizes_stale) {
    int type = 0;
    int32_t x = 0, y = 0;
    const uint8_t* entry = nullptr;
    // Returning before the cache is touched keeps the previous aperture's sizes usable for the
    // next pad.
    if (!resolve(position, &type, &x, &y, &entry)) return 0;
    c.last_pad_position = position;
    c.last_trace_position = NO_POSITION;  // the pad's sizes replaced the trace's
    c.sizes_stale = 0;
    c.pad_type = type;
    c.custom = nullptr;
    if (aperture_type_is_custom(type) && !c.nc) {
      c.custom = custom_image(entry);
      // A custom pad takes its shape from the image, so no x or y size goes into the conversion.
      x = y = 0;
    }
    c.pad = convert_pad_sizes(type, x, y, checkplot_state.edge_adjust);
  }
  // The offset is added in 64 bits, so a coordinate near the int32 limit cannot wrap before at()
  // narrows it.
  flash(at(static_cast<int64_t>(get_i32(pad + REC_X1)) + offset_x),
        at(static_cast<int64_t>(get_i32(pad + REC_Y1)) + offset_y));
  return 1;
}

int checkplot_trace(const uint8_t* trace, int32_t offset_x, int32_t offset_y) {
  checkplot_layer_record& c = layer_context;
  checkplot_state_record& s = checkplot_state;
  if (trace[REC_FLAGS] & (REC_DELETED | REC_SUPPRESSED)) return 0;
  // The first half draws the whole arc from both records, so the second must not be drawn again as
  // a line.
  if (is_arc_second_half(trace)) return 0;
  const int position = trace[REC_APERTURE];
  if (position != c.last_trace_position || c.sizes_stale) {
    int type = 0;
    int32_t x = 0, y = 0;
    const uint8_t* entry = nullptr;
    if (!resolve(position, &type, &x, &y, &entry)) return 0;
    c.last_trace_position = position;
    c.last_pad_position = NO_POSITION;
    c.sizes_stale = 0;
    c.trace = convert_trace_sizes(type, x, y, s.edge_adjust, s.ball_stick);
    // Width and cap stay in the graphics state, so a run of traces with one aperture sets them
    // once. A negative round_ends leaves the cap as it is.
    set_line_width(c.trace.width, s.filled);
    if (c.trace.round_ends >= 0) set_line_cap(c.trace.round_ends, 1);
  }
  const trace_sizes& t = c.trace;
  if (is_arc_first_half(trace)) {
    const uint8_t* second = trace + TRACE_RECORD_SIZE;
    // The arc is spread over both records: the centre's x is in the first and its y in the second,
    // the start is the first's second point, the end the second's. The second's aperture field
    // holds the direction, 1 for clockwise.
    const int64_t cx = get_i32(trace + REC_X1), cy = get_i32(second + REC_Y1);
    const int64_t sx = get_i32(trace + REC_X2), sy = get_i32(trace + REC_Y2);
    const int64_t ex = get_i32(second + REC_X2), ey = get_i32(second + REC_Y2);
    emit_thick_arc(at(cx + offset_x), at(cy + offset_y), at(sx - cx), at(sy - cy), at(ex - cx),
                   at(ey - cy), second[REC_APERTURE] == 1, s.filled);
    return 1;
  }
  const int32_t x1 = at(static_cast<int64_t>(get_i32(trace + REC_X1)) + offset_x);
  const int32_t y1 = at(static_cast<int64_t>(get_i32(trace + REC_Y1)) + offset_y);
  const int32_t x2 = at(static_cast<int64_t>(get_i32(trace + REC_X2)) + offset_x);
  const int32_t y2 = at(static_cast<int64_t>(get_i32(trace + REC_Y2)) + offset_y);
  // A rectangular aperture sweeps a hull. With zero width the trace falls through to
  // emit_thick_line.
  if (t.rect && t.width != 0) {
    emit_rect_stroke(x1, y1, x2, y2, t.half_x, t.half_y, s.filled);
  } else {
    emit_thick_line(x1, y1, x2, y2, s.filled);
  }
  return 1;
}

void checkplot_shapes_reset() { layer_context = checkplot_layer_record{}; }
