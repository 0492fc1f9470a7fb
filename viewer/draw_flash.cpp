// Pads: the record resolved to its aperture, the style handling, the flash
// shapes of every aperture type and the custom apertures' drawing records.
#include <algorithm>
#include <cstdlib>

#include "aper/cap_format.h"
#include "aper/cap_reader.h"
#include "data/aperture_records.h"
#include "data/custom_aperture.h"
#include "data/records.h"
#include "gfx/graphics_device.h"
#include "gfx/world_shapes.h"
#include "platform/byte_image.h"
#include "viewer/aperture_sizes.h"
#include "viewer/draw_settings.h"
#include "viewer/render_context.h"
#include "viewer/render_layers.h"

namespace {

// The converted sizes of `type` from the raw dimensions in pad_a, pad_b.
void convert_sizes(int type) {
  render_context_record& rc = render_context;
  // The screen takes no pen allowance off, so the edge is 0: a rectangle of 100 by 60 gets half
  // sizes 50 and 30.
  const pad_sizes s = convert_pad_sizes(type, rc.pad_a, rc.pad_b, 0);
  if (type == APT_DRAW || type == APT_ROUND || type == APT_OCTAGON || type == APT_DRILL ||
      type == APT_SQUARE || type == APT_RECTANGLE || type == APT_CUSTOM ||
      type == APT_CSTM_THRM || type == APT_OBLONG || type == APT_ANNULUS ||
      type == APT_THERMAL || type == APT_TARGET) {
    rc.pad_a = s.a;
    rc.pad_b = s.b;
    rc.pad_c = s.c;
  }
  if (s.round_ends >= 0) render_context.round_ends = s.round_ends;
}

// A full ring of centre-line radius r and width w around (x, y).
int ring(int32_t x, int32_t y, int64_t r, int32_t w, int fill) {
  const int32_t rr = clamp_to_world(r);
  return world_arc(x, y, rr, 0, rr, 0, w, 0, fill, render_context.round_ends);
}

}  // namespace

void draw_flash(int type, int fill, int hairlines) {
  render_context_record& rc = render_context;
  // The sizes are converted in place, so this must happen once per load: a second pass would take
  // a round pad of 100 from radius 50 to 25. Clearing the flag lets draw_pad call this twice for
  // one pad and lets later pads on the same position reuse the sizes.
  if (rc.sizes_stale) convert_sizes(type);
  rc.sizes_stale = 0;
  const int64_t x = rc.pad_x, y = rc.pad_y;
  const int64_t a = rc.pad_a, b = rc.pad_b, c = rc.pad_c;
  // Offsets are added in 64 bits and clamped afterwards, so a pad near the edge of the world
  // cannot wrap round to the other side.
  auto X = [&](int64_t dx) { return clamp_to_world(x + dx); };
  auto Y = [&](int64_t dy) { return clamp_to_world(y + dy); };
  switch (type) {
    case APT_DRAW:
    case APT_ROUND:
      world_ellipse(X(0), Y(0), rc.pad_a, rc.pad_a, fill);
      break;
    case APT_OCTAGON:
      world_octagon(X(0), Y(0), rc.pad_a, fill);
      break;
    case APT_SQUARE:
    case APT_RECTANGLE:
      world_rect(X(-a), Y(-b), X(a), Y(b), fill);
      break;
    case APT_OBLONG:
      draw_stroke(X(-a), Y(-b), X(a), Y(b), rc.pad_c, fill);
      break;
    case APT_ANNULUS:
      if (!fill || a == c) {
        world_ellipse(X(0), Y(0), rc.pad_a, rc.pad_a, fill);
        world_ellipse(X(0), Y(0), rc.pad_c, rc.pad_c, fill);
      } else {
        render_context.round_ends = 0;
        // One stroke covers the ring when its centre line runs midway: outer 50 and inner 30 give
        // radius 40 and width 20, which spans 30 to 50.
        ring(X(0), Y(0), c + (a - c) / 2, clamp_to_world(a - c), fill);
      }
      break;
    case APT_THERMAL: {
      const int32_t w = rc.pad_c;
      const int filled = redraw_state.filled;
      // Each stroke stops short of the corners by its width, which leaves the four gaps. An
      // aperture of 100 by 60 has c = 20 and a = 40, so this stroke runs from x = -20 to 20 at y =
      // 40 and spans 30 to 50. Filling follows the redraw state here, not the fill argument.
      draw_stroke(X(-a + c), Y(a), X(a - c), Y(a), w, filled);
      draw_stroke(X(a), Y(a - c), X(a), Y(-a + c), w, filled);
      draw_stroke(X(a - c), Y(-a), X(-a + c), Y(-a), w, filled);
      draw_stroke(X(-a), Y(-a + c), X(-a), Y(a - c), w, filled);
      break;
    }
    case APT_TARGET: {
      // The rings below end flat; the cross of every flash, not only of the
      // first one after a change of aperture, has round ends.
      render_context.round_ends = 1;
      const int32_t w = rc.pad_b;
      const int across = draw_stroke(X(-a), Y(0), X(a), Y(0), w, fill);
      const int up = draw_stroke(X(0), Y(-a), X(0), Y(a), w, fill);
      if (across || up) {
        render_context.round_ends = 0;
        // Dividing first rounds down: a radius of 50 gives a quarter of 12 and rings at 12, 24 and
        // 36.
        const int64_t quarter = a / 4;
        for (int k = 1; k <= 3; ++k) ring(X(0), Y(0), k * quarter, w, fill);
      }
      break;
    }
    case APT_CUSTOM:
    case APT_CSTM_THRM:
      if (rc.custom_image) draw_custom_flash(fill, hairlines);
      break;
    case APT_DRILL: {
      const int32_t r = rc.pad_a;
      if (fill) {
        // The disc uses the current colour shifted down four bits; the pop comes before the
        // outline and the cross so that they keep the pad's own colour.
        color_push();
        color_set(0, screen_state.current_color >> 4);
        world_ellipse(X(0), Y(0), r, r, 1);
        color_pop();
      }
      world_ellipse(X(0), Y(0), r, r, 0);
      render_context.round_ends = 1;
      draw_stroke(X(-r), Y(0), X(r), Y(0), 0, fill);
      draw_stroke(X(0), Y(-r), X(0), Y(r), 0, fill);
      break;
    }
    default:  // Slit and the types without a shape
      break;
  }
}

void draw_custom_flash(int fill, int hairlines) {
  const render_context_record& rc = render_context;
  const uint8_t* image = rc.custom_image;
  if (!image) return;
  const int length = custom_image_length(image);
  if (length < CAP_HEADER_SIZE) return;
  const int64_t x = rc.pad_x, y = rc.pad_y;
  auto X = [&](int64_t dx) { return clamp_to_world(x + dx); };
  auto Y = [&](int64_t dy) { return clamp_to_world(y + dy); };
  const cap_header h = cap_header_decode(image);
  // The header's box, moved to the pad, lets a flash outside the view be skipped before its
  // records are walked.
  if (!world_box_visible(X(h.min_x), Y(h.min_y), X(h.max_x), Y(h.max_y))) return;

  const int filled = redraw_state.filled;
  // Every flash starts with round ends, because an earlier image may have finished on a
  // square-ends record.
  render_context.round_ends = 1;
  // Hairlines work by ignoring the width records, so this stays 0 for the whole walk.
  int32_t width = 0;
  // The current point, relative to the pad position; lines, rectangles and arcs start from it and
  // move it to their end, while a disc leaves it alone.
  int64_t cx = 0, cy = 0;
  cap_walker walker;
  cap_walk_start(walker, image, static_cast<size_t>(length));
  cap_record r;
  while (cap_walk_next(walker, r) == 1) {
    const int32_t* o = r.operand;
    switch (r.opcode) {
      case CAP_WIDTH:
        if (!hairlines) width = o[0];
        break;
      case CAP_MOVE:
        cx = o[0];
        cy = o[1];
        break;
      case CAP_LINE:
        draw_stroke(X(cx), Y(cy), X(o[0]), Y(o[1]), width, filled);
        cx = o[0];
        cy = o[1];
        break;
      case CAP_RECTANGLE:
        world_rect(X(cx), Y(cy), X(o[0]), Y(o[1]), fill);
        cx = o[0];
        cy = o[1];
        break;
      case CAP_DISC:
        world_ellipse(X(cx), Y(cy), o[0], o[0], fill);
        break;
      case CAP_ARC_CW:
      case CAP_ARC_CCW:
        // Operands 0 and 1 are the centre, 2 and 3 the end; the start is the current point. Both
        // go to world_arc relative to the centre: from (30, 20) about (20, 20) to (20, 30) they
        // become (10, 0) and (0, 10). Widening comes before the subtraction so that it cannot
        // overflow.
        world_arc(X(o[0]), Y(o[1]), clamp_to_world(cx - o[0]), clamp_to_world(cy - o[1]),
                  clamp_to_world(static_cast<int64_t>(o[2]) - o[0]),
                  clamp_to_world(static_cast<int64_t>(o[3]) - o[1]), width, r.opcode == CAP_ARC_CW,
                  filled, render_context.round_ends);
        cx = o[2];
        cy = o[3];
        break;
      case CAP_SQUARE_ENDS:
        render_context.round_ends = 0;
        break;
      case CAP_ROUND_ENDS:
        render_context.round_ends = 1;
        break;
      default:
        break;
    }
  }
}

namespace {

// The label of the pad at the current pad position.
[[gnu::noinline]] int pad_label(int position, int flags) {
  const render_context_record& rc = render_context;
  resolved_aperture ap;
  if (!resolve_aperture(position, &ap)) return 0;
  int32_t x1 = rc.pad_x, y1 = rc.pad_y, x2 = rc.pad_x, y2 = rc.pad_y;
  if (world_clip_segment(&x1, &y1, &x2, &y2, 0)) draw_label(x1, y1, position, flags);
  // 1 means that the aperture resolved, even when the label fell outside the view.
  return 1;
}

// A change of aperture position: its entry looked up and its raw sizes
// loaded (converted by the next draw_flash); 0 when it cannot be drawn. Kept
// out of draw_pad, which mostly sees the position repeat.
[[gnu::noinline]] int pad_position_changed(int position) {
  render_context_record& rc = render_context;
  resolved_aperture ap;
  // Failure leaves the cached position, type and sizes untouched, so pads on the earlier position
  // can still use them.
  if (!resolve_aperture(position, &ap)) return 0;
  rc.sizes_stale = 1;
  rc.last_pad_position = position;
  rc.pad_type = ap.type;
  // Only the diameter is loaded for NC data; draw_pad flashes it as a drill, which reads pad_a
  // alone.
  if (rc.nc) {
    rc.pad_a = ap.x;
  } else if (aperture_type_is_custom(ap.type)) {
    rc.custom_image = custom_image(ap.entry);
    rc.pad_a = rc.pad_b = 0;
    if (rc.custom_image && custom_image_length(rc.custom_image) >= CAP_HEADER_SIZE) {
      const cap_header h = cap_header_decode(rc.custom_image);
      // The nearer side of the box counts on each axis: a box from -30 to 50 gives 30, which
      // draw_flash then halves to 15.
      rc.pad_a = clamp_to_world(std::min(std::llabs(h.min_x), std::llabs(h.max_x)));
      rc.pad_b = clamp_to_world(std::min(std::llabs(h.min_y), std::llabs(h.max_y)));
    }
  } else {
    rc.custom_image = nullptr;
    rc.pad_a = ap.x;
    rc.pad_b = ap.y;
  }
  return 1;
}

}  // namespace

int draw_pad(const uint8_t* pad, int32_t offset_x, int32_t offset_y, int highlight) {
  render_context_record& rc = render_context;
  const int flags = pad[REC_FLAGS];
  if (flags & (REC_DELETED | REC_SUPPRESSED)) return 0;
  const int position = pad[REC_APERTURE];
  rc.pad_x = offset_clamped(get_i32(pad + REC_X1), offset_x);
  rc.pad_y = offset_clamped(get_i32(pad + REC_Y1), offset_y);

  // Labels leave before the aperture cache is consulted, so a label redraw neither needs nor
  // changes it.
  if (rc.labels) return pad_label(position, flags);

  // While the position repeats, its entry was found visible and its sizes
  // are in the cache: nothing to look up.
  if ((position != rc.last_pad_position || rc.sizes_stale) && !pad_position_changed(position))
    return 0;
  const int type = rc.pad_type;
  if (flags & REC_QUERIED) highlight = 1;

  const int style = draw_settings.draw_style;
  const int ball_stick = style == STYLE_BALL_STICK;
  if (!rc.nc) {
    // Normal style draws the solid shape and is done; the other styles and NC go on to the second
    // block below.
    if (style == STYLE_NORMAL) {
      draw_flash(type, 1, 0);
    } else if (style == STYLE_TRANSPARENT && highlight && type >= APT_THERMAL) {
      draw_flash(type, 0, 0);
    }
  }
  if (rc.nc || style != STYLE_NORMAL) {
    color_push();
    if (rc.nc) {
      draw_flash(APT_DRILL, redraw_state.filled, ball_stick);
    } else {
      // A marked pad is drawn as in Ball&Stick.
      draw_flash(type, 0, highlight || ball_stick);
    }
    color_pop();
  }
  return 1;
}
