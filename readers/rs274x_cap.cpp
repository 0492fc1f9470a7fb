// Aperture shapes to .CAP records.
#include "readers/rs274x_cap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "aper/cap_format.h"
#include "data/heap.h"
#include "platform/byte_image.h"

namespace {

// The .CAP length field is 16 bits and holds the file length plus 20.
constexpr size_t CAP_MAX_LENGTH = 0xFFFF - 20;

using interval = std::pair<double, double>;
using interval_list = std::vector<interval>;

// Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3, and clamps to plus or minus
// 2147483647. The first test is written negated so that NaN takes it too and never reaches the
// cast.
int32_t nm(double v) {
  if (!(v > -2147483647.0)) return -2147483647;
  if (v > 2147483647.0) return 2147483647;
  return static_cast<int32_t>(std::lround(v));
}

// Collects the drawing records as encoded bytes, without header or end mark, and follows the state
// a reader would be in (line ends, width), so that a state record is written only when something
// changes. The box is kept apart from the records: whoever writes a record must also call grow.
struct cap_writer {
  std::vector<uint8_t> records;
  int64_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;  // the box starts at the origin
  int square_ends = 0;  // reader state: round ends at the start
  int32_t width = 0;
  bool width_set = false;

  // Rounds before comparing, so the box holds the same whole numbers as the records. The clamp in
  // nm also keeps the 64-bit bounds inside 32 bits for the header.
  void grow(double x, double y) {
    const int64_t ix = nm(x), iy = nm(y);
    min_x = std::min(min_x, ix);
    max_x = std::max(max_x, ix);
    min_y = std::min(min_y, iy);
    max_y = std::max(max_y, iy);
  }
  void put(const cap_record& r) {
    uint8_t bytes[CAP_LARGEST_RECORD];
    // The encoder returns how many bytes it used; just those are appended, so records vary in
    // length.
    const int n = cap_record_encode(r, bytes);
    records.insert(records.end(), bytes, bytes + n);
  }
  void op(uint8_t code) {
    cap_record r;
    r.opcode = code;
    put(r);
  }
  void op(uint8_t code, double a) {
    cap_record r;
    r.opcode = code;
    r.operand[0] = nm(a);
    put(r);
  }
  void op(uint8_t code, double a, double b) {
    cap_record r;
    r.opcode = code;
    r.operand[0] = nm(a);
    r.operand[1] = nm(b);
    put(r);
  }
  void op(uint8_t code, double a, double b, double c, double d) {
    cap_record r;
    r.opcode = code;
    r.operand[0] = nm(a);
    r.operand[1] = nm(b);
    r.operand[2] = nm(c);
    r.operand[3] = nm(d);
    put(r);
  }
  void ends(int square) {
    if (square_ends == square) return;
    op(square ? CAP_SQUARE_ENDS : CAP_ROUND_ENDS);
    square_ends = square;
  }
  // Compares the rounded width, since that is what the record holds. width_set makes sure the
  // first width is written even when it equals the initial 0.
  void line_width(double w) {
    const int32_t v = nm(w);
    if (width_set && v == width) return;
    op(CAP_WIDTH, w);
    width = v;
    width_set = true;
  }
  void rectangle(double x1, double y1, double x2, double y2) {
    op(CAP_MOVE, x1, y1);
    op(CAP_RECTANGLE, x2, y2);
    grow(x1, y1);
    grow(x2, y2);
  }
};

// ---- Rows -----------------------------------------------------------------

void normalise(interval_list* list) {
  // Sorting by start means each interval needs comparing with the last kept one only. Touching
  // intervals merge too: {0,4}, {3,6}, {6,8}, {9,9} becomes {0,8}, the empty last one being
  // dropped.
  std::sort(list->begin(), list->end());
  interval_list out;
  for (const interval& i : *list) {
    if (!(i.second > i.first)) continue;
    if (!out.empty() && i.first <= out.back().second) {
      out.back().second = std::max(out.back().second, i.second);
    } else {
      out.push_back(i);
    }
  }
  *list = std::move(out);
}

// The chord of the circle at height y, by Pythagoras: radius 5 and a row 3 off the centre give
// half a chord of 4. A zero or negative radius adds nothing, which the ring case relies on when
// its width reaches the centre.
void disc_row(double cx, double cy, double r, double y, interval_list* out) {
  const double dy = y - cy;
  if (std::fabs(dy) >= r) return;
  const double h = std::sqrt(r * r - dy * dy);
  out->push_back({cx - h, cx + h});
}

// Even-odd filling: the crossings of all rings are pooled, sorted and paired, so a ring inside
// another cuts a hole. A ring may repeat its first point or not; the index wraps, and a
// zero-length closing edge adds no crossing.
void polygon_row(const std::vector<std::vector<shape_point>>& rings, double y, interval_list* out) {
  std::vector<double> xs;
  for (const auto& ring : rings) {
    const size_t n = ring.size();
    for (size_t i = 0; i < n; ++i) {
      const shape_point& p = ring[i];
      const shape_point& q = ring[(i + 1) % n];
      // Half-open, so a vertex on the row counts for one of its edges.
      if ((p.y <= y && y < q.y) || (q.y <= y && y < p.y)) {
        // The half-open test has ruled out p.y == q.y, so this cannot divide by zero.
        xs.push_back(p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y));
      }
    }
  }
  std::sort(xs.begin(), xs.end());
  for (size_t i = 0; i + 1 < xs.size(); i += 2) out->push_back({xs[i], xs[i + 1]});
}

// Offsets both ends by half the width at right angles to the line: (0,0) to (10,0) with width 4
// gives corners at y 2 and -2. Without a length there is no direction, and the corners fall on a
// vertical segment of length w.
std::vector<shape_point> bar_corners(const aperture_shape& s) {
  const double dx = s.x2 - s.x1, dy = s.y2 - s.y1, len = std::hypot(dx, dy);
  const double nx = len > 0 ? -dy / len * s.w / 2 : 0, ny = len > 0 ? dx / len * s.w / 2 : s.w / 2;
  return {{s.x1 + nx, s.y1 + ny}, {s.x2 + nx, s.y2 + ny}, {s.x2 - nx, s.y2 - ny},
          {s.x1 - nx, s.y1 - ny}, {s.x1 + nx, s.y1 + ny}};
}

// Replaces the content of `out` with a sorted, disjoint list. The body and round ends of a bar
// overlap, so the final normalise is what joins them.
void shape_intervals(const aperture_shape& s, double y, interval_list* out) {
  out->clear();
  switch (s.kind) {
    case SHAPE_DISC:
      disc_row(s.x1, s.y1, s.r, y, out);
      break;
    case SHAPE_BAR:
      if (s.x1 != s.x2 || s.y1 != s.y2) polygon_row({bar_corners(s)}, y, out);
      if (s.round_ends) {
        disc_row(s.x1, s.y1, s.w / 2, y, out);
        disc_row(s.x2, s.y2, s.w / 2, y, out);
      }
      break;
    case SHAPE_RING: {
      interval_list outer, inner;
      disc_row(s.x1, s.y1, s.r, y, &outer);
      // The hole has radius r - w. Where the row misses it, or it does not exist, the whole outer
      // chord is dark; otherwise one piece is left on each side.
      disc_row(s.x1, s.y1, s.r - s.w, y, &inner);
      if (outer.empty()) break;
      if (inner.empty()) {
        *out = outer;
      } else {
        out->push_back({outer[0].first, inner[0].first});
        out->push_back({inner[0].second, outer[0].second});
      }
      break;
    }
    case SHAPE_POLYGON:
      polygon_row(s.rings, y, out);
      break;
    default:
      break;
  }
  normalise(out);
}

// Both lists must be sorted and disjoint, because `start` only moves right; the result is so too.
// {0,10} minus {2,4} and {6,12}: {0,2} is written, start becomes 4, {4,6} is written, start
// becomes 12 and nothing is left.
interval_list subtract(const interval_list& a, const interval_list& b) {
  interval_list out;
  for (interval i : a) {
    double start = i.first;
    for (const interval& c : b) {
      if (c.second <= start || c.first >= i.second) continue;
      if (c.first > start) out.push_back({start, c.first});
      start = std::max(start, c.second);
    }
    if (start < i.second) out.push_back({start, i.second});
  }
  return out;
}

struct box {
  // Starts inside out, so the first point added sets all four sides and a box without points reads
  // as empty.
  double x1 = HUGE_VAL, y1 = HUGE_VAL, x2 = -HUGE_VAL, y2 = -HUGE_VAL;
  void add(double x, double y) {
    x1 = std::min(x1, x);
    y1 = std::min(y1, y);
    x2 = std::max(x2, x);
    y2 = std::max(y2, y);
  }
  bool empty() const { return !(x2 >= x1 && y2 >= y1); }
  // Strict comparisons: boxes that merely share an edge do not meet.
  bool meets(const box& o) const {
    return !empty() && !o.empty() && x1 < o.x2 && o.x1 < x2 && y1 < o.y2 && o.y1 < y2;
  }
};

box shape_box(const aperture_shape& s) {
  box b;
  switch (s.kind) {
    case SHAPE_DISC:
    case SHAPE_RING:
      b.add(s.x1 - s.r, s.y1 - s.r);
      b.add(s.x1 + s.r, s.y1 + s.r);
      break;
    case SHAPE_BAR:
      for (const shape_point& p : bar_corners(s)) b.add(p.x, p.y);
      if (s.round_ends) {
        b.add(s.x1 - s.w / 2, s.y1 - s.w / 2);
        b.add(s.x1 + s.w / 2, s.y1 + s.w / 2);
        b.add(s.x2 - s.w / 2, s.y2 - s.w / 2);
        b.add(s.x2 + s.w / 2, s.y2 + s.w / 2);
      }
      break;
    case SHAPE_POLYGON:
      for (const auto& ring : s.rings)
        for (const shape_point& p : ring) b.add(p.x, p.y);
      break;
    default:
      break;
  }
  return b;
}

// Rows of `rows` across the box, each the dark intervals `row_of` gives at
// its middle, as filled rectangles; rows alike are joined.
template <typename RowOf>
void fill_rows(cap_writer& w, const box& b, int rows, RowOf row_of) {
  if (b.empty()) return;
  const double y0 = std::round(b.y1), y1 = std::round(b.y2);
  if (!(y1 > y0)) return;
  const double height = y1 - y0;
  // At most one row per nm of height, so that rounding cannot give a row without height.
  if (rows > height) rows = static_cast<int>(height);
  if (rows < 1) rows = 1;
  std::vector<std::pair<int32_t, int32_t>> pending, current;
  double pending_from = y0;
  auto flush = [&](double to) {
    for (const auto& i : pending) w.rectangle(i.first, pending_from, i.second, to);
  };
  for (int k = 0; k < rows; ++k) {
    // Both edges come from the same formula, so each row starts exactly where the one before
    // ended. Height 10 in 4 rows from 0 gives the edges 0, 3, 5, 8, 10.
    const double from = std::round(y0 + height * k / rows);
    const double to = std::round(y0 + height * (k + 1) / rows);
    interval_list dark;
    row_of((from + to) / 2, &dark);
    current.clear();
    for (const interval& i : dark) {
      // Rounding comes before the comparison with the pending rows, so rows that differ by less
      // than the output can show still join. Intervals that round to no width are dropped.
      const int32_t a = nm(i.first), c = nm(i.second);
      if (c > a) current.emplace_back(a, c);
    }
    // A change closes the pending rectangles at this row's lower edge and starts a new run. Blank
    // rows give an empty list, which flushes to nothing.
    if (current != pending) {
      flush(from);
      pending = current;
      pending_from = from;
    }
  }
  flush(y1);
}

// Does not look at the exposure; build_records passes in dark shapes only.
void draw_shape(cap_writer& w, const aperture_shape& s, int rows) {
  switch (s.kind) {
    case SHAPE_DISC:
      if (!(s.r > 0)) return;
      w.op(CAP_MOVE, s.x1, s.y1);
      w.op(CAP_DISC, s.r);
      w.grow(s.x1 - s.r, s.y1 - s.r);
      w.grow(s.x1 + s.r, s.y1 + s.r);
      return;
    case SHAPE_BAR: {
      const bool point = s.x1 == s.x2 && s.y1 == s.y2;
      // A square-ended bar without length has no area, and shape_intervals gives no intervals for
      // it either, so both ways of building agree.
      if (!(s.w > 0) || (point && !s.round_ends)) return;
      if (point) {
        aperture_shape d = s;
        d.kind = SHAPE_DISC;
        d.r = s.w / 2;
        draw_shape(w, d, rows);
        return;
      }
      w.ends(s.round_ends ? 0 : 1);
      w.line_width(s.w);
      w.op(CAP_MOVE, s.x1, s.y1);
      w.op(CAP_LINE, s.x2, s.y2);
      const box b = shape_box(s);
      w.grow(b.x1, b.y1);
      w.grow(b.x2, b.y2);
      return;
    }
    case SHAPE_RING: {
      if (!(s.w > 0) || !(s.r > 0)) return;
      // The pen runs along the middle of the ring: radius 10 and width 4 give a path at radius 8,
      // which covers 6 to 10.
      const double mid = s.r - s.w / 2;
      w.line_width(s.w);
      w.op(CAP_MOVE, s.x1 + mid, s.y1);
      // Two half circles, right to left and back, each starting where the last record ended. The
      // operands are the centre, then the end point.
      w.op(CAP_ARC_CCW, s.x1, s.y1, s.x1 - mid, s.y1);
      w.op(CAP_ARC_CCW, s.x1, s.y1, s.x1 + mid, s.y1);
      w.grow(s.x1 - s.r, s.y1 - s.r);
      w.grow(s.x1 + s.r, s.y1 + s.r);
      return;
    }
    case SHAPE_POLYGON:
      fill_rows(w, shape_box(s), rows, [&](double y, interval_list* out) {
        shape_intervals(s, y, out);
      });
      return;
    default:
      return;
  }
}

// Whether a clear shape takes something away from a dark one before it; if
// not, the shapes can be drawn one by one (clear ones left out).
bool needs_rows(const std::vector<aperture_shape>& shapes) {
  // Compares boxes, not outlines, so it may say yes when nothing is really cut; that costs rows
  // but not correctness. A clear shape before any dark one has nothing to remove.
  std::vector<box> dark;
  for (const aperture_shape& s : shapes) {
    const box b = shape_box(s);
    if (s.exposure) {
      dark.push_back(b);
      continue;
    }
    for (const box& d : dark)
      if (d.meets(b)) return true;
  }
  return false;
}

bool build_records(const std::vector<aperture_shape>& shapes, int rows, cap_writer* w) {
  if (needs_rows(shapes)) {
    // Clear shapes cannot add area, so the rows need to span the dark ones only.
    box all;
    for (const aperture_shape& s : shapes) {
      if (!s.exposure) continue;
      const box b = shape_box(s);
      if (!b.empty()) {
        all.add(b.x1, b.y1);
        all.add(b.x2, b.y2);
      }
    }
    fill_rows(*w, all, rows, [&](double y, interval_list* out) { shape_row(shapes, y, out); });
  } else {
    for (const aperture_shape& s : shapes) {
      if (s.exposure) draw_shape(*w, s, rows);
      if (w->records.size() > CAP_MAX_LENGTH) return false;
    }
  }
  // Counts the header and the end byte as well, which keeps the total length within the 16-bit
  // field.
  return w->records.size() + CAP_HEADER_SIZE + 1 <= CAP_MAX_LENGTH;
}

}  // namespace

// Order matters: a clear shape cuts what came before it, and a later dark one can fill the hole
// again. Dark {0,10}, clear {4,6}, dark {5,7} gives {0,4} and {5,10}.
void shape_row(const std::vector<aperture_shape>& shapes, double y, interval_list* out) {
  out->clear();
  interval_list one;
  for (const aperture_shape& s : shapes) {
    shape_intervals(s, y, &one);
    if (s.exposure) {
      out->insert(out->end(), one.begin(), one.end());
      normalise(out);
    } else if (!out->empty()) {
      *out = subtract(*out, one);
    }
  }
}

uint8_t* build_aperture_image(const std::vector<aperture_shape>& shapes, std::string* fault) {
  cap_writer w;
  bool fits = false;
  for (int rows = CAP_FILL_ROWS; rows >= CAP_FILL_ROWS_MIN && !fits; rows /= 2) {
    // Each try starts with a fresh writer, or the records, box and pen state of the rejected one
    // would carry over.
    w = cap_writer{};
    fits = build_records(shapes, rows, &w);
  }
  if (!fits) {
    *fault = "too complex for a custom aperture";
    return nullptr;
  }
  const size_t length = CAP_HEADER_SIZE + w.records.size() + 1;
  auto* image = static_cast<uint8_t*>(alloc_memory(length));
  if (!image) {
    *fault = "out of memory";
    return nullptr;
  }
  cap_header h;
  h.valid = CAP_VALID;
  h.min_x = static_cast<int32_t>(w.min_x);
  h.min_y = static_cast<int32_t>(w.min_y);
  h.max_x = static_cast<int32_t>(w.max_x);
  h.max_y = static_cast<int32_t>(w.max_y);
  h.size_plus_20 = static_cast<uint16_t>(length);  // in memory: the image's own length
  cap_header_encode(h, image);
  // An aperture without dark area has no records; its image is the header followed by the end
  // byte.
  if (!w.records.empty()) std::memcpy(image + CAP_HEADER_SIZE, w.records.data(), w.records.size());
  image[length - 1] = CAP_END;
  return image;
}
