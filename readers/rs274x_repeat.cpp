// Step and repeat: the log of the records of the first copy and the copies
// stored from it.
#include "readers/rs274x_repeat.h"

#include <cmath>
#include <vector>

#include "data/layer_store.h"
#include "data/records.h"
#include "readers/gerber_parser.h"
#include "readers/read_errors.h"
#include "readers/read_framework.h"
#include "readers/rs274x.h"

namespace {

// Keeps the records of the first copy as they are stored and stores them again, shifted, for the
// other copies. The repeat_log functions append to one shared log while a step and repeat is open.
// repeat_close walks that log through store_copy and then empties it, and repeat_open closes what
// was open before it takes new steps. Data that ends with a step and repeat open therefore needs a
// last repeat_close to get its copies.
enum { LOGGED_PAD, LOGGED_TRACE, LOGGED_ARC };

struct logged_record {
  uint8_t kind;
  uint8_t clockwise;
  uint8_t aperture;
  // x and y alternate: a pad uses the first pair, a trace two pairs for its ends, an arc three for
  // centre, start and end.
  int32_t v[6];
};

struct repeat_state {
  int open = 0;
  long nx = 1, ny = 1;
  double ax = 0, ay = 0, bx = 0, by = 0;
  int too_large = 0;  // the log passed its limit: no copies
  std::vector<logged_record> log;
};
repeat_state repeat;

// Rounds to a whole nanometre and holds the result within plus or minus 2147473647, 10000 short of
// the int32_t limit. The negated test also catches a NaN, which ends at the upper edge.
int32_t moved(int32_t v, double d) {
  constexpr double lo = INT32_MIN + 10001.0, hi = INT32_MAX - 10000.0;
  double r = std::round(v + d);
  if (!(r >= lo && r <= hi)) {
    rs274x_report_once(RSX_OUT_OF_RANGE,
                       "image transform leaves the coordinate range - held at its edge");
    r = r < lo ? lo : hi;
  }
  return static_cast<int32_t>(r);
}

int store_copy(const logged_record& r, double dx, double dy) {
  const int layer = reading_state.layer;
  uint8_t* stored = nullptr;
  switch (r.kind) {
    case LOGGED_PAD:
      stored = store_record(layer, moved(r.v[0], dx), moved(r.v[1], dy), 0, 0, r.aperture,
                            KIND_PADS, 0, 1);
      break;
    case LOGGED_TRACE:
      stored = store_record(layer, moved(r.v[0], dx), moved(r.v[1], dy), moved(r.v[2], dx),
                            moved(r.v[3], dy), r.aperture, KIND_TRACES, 0, 1);
      break;
    default:
      stored = store_arc(layer, moved(r.v[0], dx), moved(r.v[1], dy), moved(r.v[2], dx),
                         moved(r.v[3], dy), moved(r.v[4], dx), moved(r.v[5], dy), r.aperture,
                         r.clockwise, 0, 1);
      break;
  }
  return stored ? 1 : store_failed();
}

void log(const logged_record& r) {
  if (!repeat.open || repeat.too_large) return;
  // A partial log is not used: at the limit it is emptied, and too_large makes later calls return
  // at once and repeat_close skip the copies.
  if (static_cast<long>(repeat.log.size()) >= REPEAT_MAX_RECORDS) {
    repeat.too_large = 1;
    repeat.log.clear();
    return;
  }
  repeat.log.push_back(r);
}

}  // namespace

int repeat_close() {
  if (!repeat.open) return 1;
  repeat.open = 0;
  const long copies = repeat.nx * repeat.ny;
  // The total includes the first copy: 1000 records at 5000 copies give 5000000, above the limit,
  // so no further copy is stored.
  const double total = static_cast<double>(repeat.log.size()) * static_cast<double>(copies);
  int ok = 1;
  if (repeat.too_large || total > REPEAT_MAX_RECORDS) {
    if (copies > 1)
      rs274x_report_once(RSX_REPEAT_TOO_LARGE,
                         "step and repeat too large - only its first copy is stored");
  } else {
    for (long i = 0; i < repeat.nx && ok; ++i) {
      for (long j = 0; j < repeat.ny && ok; ++j) {
        if (i == 0 && j == 0) continue;
        const double dx = i * repeat.ax + j * repeat.bx, dy = i * repeat.ay + j * repeat.by;
        // store_copy goes straight to the layer and not through log(), so the vector does not grow
        // while it is walked.
        for (const logged_record& r : repeat.log) {
          if (!store_copy(r, dx, dy)) {
            ok = 0;
            break;
          }
        }
      }
    }
  }
  repeat.log.clear();
  repeat.log.shrink_to_fit();
  repeat.too_large = 0;
  return ok;
}

int repeat_open(long nx, long ny, double ax, double ay, double bx, double by) {
  // Must come first: the copies still owed use the old counts and steps, which are overwritten
  // below.
  int ok = repeat_close();
  repeat.open = 1;
  repeat.nx = nx;
  repeat.ny = ny;
  repeat.ax = ax;
  repeat.ay = ay;
  repeat.bx = bx;
  repeat.by = by;
  repeat.too_large = static_cast<double>(nx) * static_cast<double>(ny) > REPEAT_MAX_RECORDS;
  return ok;
}

int repeat_active() { return repeat.open; }

void repeat_log_pad(int32_t x, int32_t y, int aperture) {
  log({LOGGED_PAD, 0, static_cast<uint8_t>(aperture), {x, y, 0, 0, 0, 0}});
}
void repeat_log_trace(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int aperture) {
  log({LOGGED_TRACE, 0, static_cast<uint8_t>(aperture), {x1, y1, x2, y2, 0, 0}});
}
void repeat_log_arc(int32_t cx, int32_t cy, int32_t sx, int32_t sy, int32_t ex, int32_t ey,
                    int aperture, int clockwise) {
  log({LOGGED_ARC, static_cast<uint8_t>(clockwise), static_cast<uint8_t>(aperture),
       {cx, cy, sx, sy, ex, ey}});
}

void repeat_reset() { repeat = repeat_state{}; }
