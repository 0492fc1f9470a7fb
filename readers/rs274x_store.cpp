// The photoplot parser's way into the layer: plain data straight to
// store_record / store_arc; RS-274-X data through the image transform, the
// open region and the step-and-repeat log.
#include "readers/rs274x_store.h"

#include "data/layer_store.h"
#include "data/records.h"
#include "readers/gerber_parser.h"
#include "readers/read_framework.h"
#include "readers/rs274x.h"
#include "readers/rs274x_regions.h"
#include "readers/rs274x_repeat.h"

namespace {

// Carries each trace, pad and arc from the parser into the current layer or into the outline of
// the open region. Points first go through place, which applies the image transform when there is
// one. An open region then takes the traces and arcs; otherwise they are stored and, inside a step
// and repeat, logged. Pads are stored even while a region is open.
void place(int32_t* x, int32_t* y) {
  if (rs274x.transformed) rs274x_transform(*x, *y, x, y);
}

}  // namespace

int photoplot_store_layer_trace(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int aperture) {
  if (!store_record(reading_state.layer, x1, y1, x2, y2, aperture, KIND_TRACES, 0, 1))
    return store_failed();
  // Logged after the transform and once stored, so a copy needs no more than a shift.
  if (repeat_active()) repeat_log_trace(x1, y1, x2, y2, aperture);
  return 1;
}

int photoplot_store_trace(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int aperture) {
  place(&x1, &y1);
  place(&x2, &y2);
  if (region_active()) {
    region_line(x1, y1, x2, y2);
    return 1;
  }
  return photoplot_store_layer_trace(x1, y1, x2, y2, aperture);
}

int photoplot_store_pad(int32_t x, int32_t y, int aperture) {
  place(&x, &y);
  if (region_active())
    rs274x_report_once(RSX_FLASH_IN_REGION, "flash inside a region - drawn as a flash");
  if (!store_record(reading_state.layer, x, y, 0, 0, aperture, KIND_PADS, 0, 1)) return store_failed();
  if (repeat_active()) repeat_log_pad(x, y, aperture);
  return 1;
}

int photoplot_store_arc(int32_t cx, int32_t cy, int32_t sx, int32_t sy, int32_t ex, int32_t ey,
                        int aperture, int clockwise) {
  place(&cx, &cy);
  place(&sx, &sy);
  place(&ex, &ey);
  // A mirrored image reverses the sense of travel; without this the arc would sweep the other part
  // of its circle.
  if (rs274x.transformed && rs274x_transform_reflects()) clockwise = !clockwise;
  if (region_active()) {
    region_arc(cx, cy, sx, sy, ex, ey, clockwise);
    return 1;
  }
  if (!store_arc(reading_state.layer, cx, cy, sx, sy, ex, ey, aperture, clockwise, 0, 1))
    return store_failed();
  if (repeat_active()) repeat_log_arc(cx, cy, sx, sy, ex, ey, aperture, clockwise);
  return 1;
}
