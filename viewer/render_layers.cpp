// The redraw, one layer, and the walk over a layer's block chains.
#include "viewer/render_layers.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>

#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/layer_table.h"
#include "data/records.h"
#include "gfx/graphics_device.h"
#include "gfx/view_navigation.h"
#include "gfx/world_shapes.h"
#include "gfx/world_window.h"
#include "core/block_store.h"
#include "ui/key_codes.h"
#include "viewer/draw_settings.h"
#include "viewer/render_context.h"

// Draws the view layer by layer, from the last to the first. redraw_view prepares the screen and
// calls draw_layer, which has render_layer_begin fill render_context for the layer and then sends
// its trace chain and its pad chain through walk_chain to the drawing functions. The context must
// be filled before any record is drawn or aperture resolved. A break sets
// redraw_state.halt_requested, which every loop on the way out tests; nothing here clears it, so
// it has to be 0 when a redraw starts.
render_context_record render_context;

namespace {
constexpr int POLL_EVERY = 32;

const char* const TXT_HALTS = "{Ctrl Break} halts drawing";
const char* const TXT_SLOWDOWN = "slowdown = %d (%s)";
const char* const TXT_WAIT_PROMPT = "{%s} ({L} labels this layer, {F10} lists apertures)";
const char* const TXT_PRESS_KEY = "> press any key to continue <";

// Both flags are needed: a layer with data that is switched off is skipped, and so is a shown one
// that is empty.
bool layer_drawable(int layer) {
  const int both = LAYER_HOLDS_DATA | LAYER_SHOWN;
  return (layer_table[layer].flags & both) == both;
}

void show_status(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Does nothing when the screen has no status function. Text beyond 159 characters is cut off.
void show_status(const char* format, ...) {
  const redraw_screen& screen = redraw_screen_current();
  if (!screen.status) return;
  char text[160];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  screen.status(text);
}

// After each drawn record: `slowdown` polls, then one more whenever the
// records left in the block are a multiple of 32. True when halted.
bool poll_after_item(int left_in_block) {
  redraw_state_record& rs = redraw_state;
  // The polls themselves are the delay, so a higher slowdown takes longer per record and still
  // reacts to a break at once.
  for (int i = 0; i < draw_settings.slowdown; ++i) {
    if (break_poll()) {
      rs.halt_requested = 1;
      return true;
    }
  }
  // With 64, 32 or 0 records left this polls once more, so the last record of a block is always
  // included.
  if (left_in_block % POLL_EVERY == 0 && break_poll()) rs.halt_requested = 1;
  return rs.halt_requested != 0;
}

// The chain of one kind from `first`, blocks wholly outside the window (less
// the layer offset) skipped by their extents without a look at their records.
template <int kind>
void walk_chain(block_ref first, int32_t offset_x, int32_t offset_y) {
  redraw_state_record& rs = redraw_state;
  // The window is moved into the layer's coordinates once instead of moving every block. This
  // needs 64 bits: -2,000,000,000 less an offset of 1,000,000,000 does not fit in 32.
  const int64_t box_min_x = static_cast<int64_t>(world_window.wx_min) - offset_x;
  const int64_t box_min_y = static_cast<int64_t>(world_window.wy_min) - offset_y;
  const int64_t box_max_x = static_cast<int64_t>(world_window.wx_max) - offset_x;
  const int64_t box_max_y = static_cast<int64_t>(world_window.wy_max) - offset_y;
  const int size = record_kinds[kind].record_size;
  const int capacity = record_kinds[kind].per_block;

  block_ref ref = first;
  while (!block_is_null(ref)) {
    const auto* block = static_cast<const uint8_t*>(block_map(&ref, 0));
    if (!block) return;
    const block_ref next = block_next(block);
    const extents e = block_extents(block);
    // The comparisons are strict, so a block that just touches the window's edge is still drawn.
    if (e.min_x > box_max_x || e.min_y > box_max_y || e.max_x < box_min_x || e.max_y < box_min_y) {
      // A skipped block draws no record that would poll, so it polls here; otherwise a long run of
      // blocks outside the window could not be halted.
      if (rs.halt_requested || break_poll()) {
        rs.halt_requested = 1;
        return;
      }
      ref = next;
      continue;
    }
    int count = block_count(block);
    // A count above the capacity would take the record pointer beyond the block.
    if (count > capacity) count = capacity;
    const uint8_t* record = block + BLOCK_HEADER_BYTES;
    for (int i = 0; i < count; ++i, record += size) {
      int drawn;
      if constexpr (kind == KIND_PADS) {
        drawn = draw_pad(record, offset_x, offset_y, 0);
      } else {
        // An arc's first half always has its second half behind it in the
        // block; one that does not is damaged and left alone.
        if (i + 1 >= count && is_arc_first_half(record)) continue;
        drawn = draw_trace(record, offset_x, offset_y);
      }
      // At full speed only every 32nd record polls: the call is skipped.
      if (drawn && (draw_settings.slowdown != 0 || (count - i - 1) % POLL_EVERY == 0) &&
          poll_after_item(count - i - 1))
        return;
      // Also ends the walk when the flag was set somewhere other than in poll_after_item.
      if (rs.halt_requested) return;
    }
    ref = next;
  }
}

// Wait mode between layers: the prompt and its keys, until a key that
// continues.
void wait_between_layers(int layer) {
  const redraw_screen& screen = redraw_screen_current();
  // Without a key function there is nothing to wait for, and drawing goes straight on.
  if (!screen.wait_key) return;
  for (;;) {
    show_status(TXT_WAIT_PROMPT, TXT_PRESS_KEY);
    int key = screen.wait_key();
    // toupper is defined only for values of an unsigned char (and EOF), so larger key codes are
    // passed on unchanged.
    if (key > 0 && key < 256) key = std::toupper(key);
    if (key == KEY_F10) {
      if (screen.list_apertures) screen.list_apertures(layer_table[layer].aperture_set);
    } else if (key == 'L') {
      // Draws the labels over the layer just finished, then the loop shows the prompt again.
      draw_layer(layer, 1);
    } else {
      return;
    }
  }
}

}  // namespace

// Works on the set that render_layer_begin put in the context. On a result of 0, *out is left
// untouched, so callers must test the result before using it.
int resolve_aperture(int position, resolved_aperture* out) {
  const render_context_record& rc = render_context;
  if (!rc.set_image || position < 0 || position >= rc.set_count) return 0;
  if (rc.nc) {
    const uint8_t* entry = rack_entry_at(rc.set_image, position);
    if (entry[RKE_TYPE] & RACK_INVISIBLE) return 0;
    out->type = APT_DRILL;
    // A drill has one size, so the diameter serves as both X and Y.
    out->x = out->y = get_i32(entry + RKE_DIAMETER);
    out->entry = entry;
    return 1;
  }
  const uint8_t* entry = aperture_entry_at(rc.set_image, position);
  if (entry[APE_TYPE] & APERTURE_INVISIBLE) return 0;
  // Bits 4-6 of the type byte carry no meaning and are kept as read.
  out->type = entry[APE_TYPE] & APERTURE_TYPE_MASK;
  out->x = get_i32(entry + APE_X);
  out->y = get_i32(entry + APE_Y);
  out->entry = entry;
  return 1;
}

void draw_label(int64_t x, int64_t y, int position, int flags) {
  color_push();
  // Only the foreground changes; the background is taken from the high four bits of the current
  // colour, 1 for 0x1A.
  if (flags & REC_QUERIED) color_set(7, screen_state.current_color >> 4);
  gfx_printf(static_cast<int>(x - 4), static_cast<int>(y - 6), "%s%d",
             aperture_set_letter(render_context.set), position + 1);
  color_pop();
}

// Has to run before a layer's records are drawn. The colour is set even when the layer has no
// aperture set and 0 is returned, so the caller must save and restore it, as draw_layer does.
int render_layer_begin(int layer) {
  render_context_record& rc = render_context;
  if (!layer_index_valid(layer)) return 0;
  const layer_record& l = layer_table[layer];
  rc.layer = layer;
  rc.set = l.aperture_set;
  rc.set_image = aperture_set(l.aperture_set);
  // A count of 0 without an image makes resolve_aperture refuse every position.
  rc.set_count = rc.set_image ? set_count(rc.set_image) : 0;
  rc.nc = l.aperture_set == RACK_SET;
  // The cached sizes belong to the previous layer's set, where the same position may be a
  // different aperture, so they are dropped.
  rc.sizes_stale = 1;
  rc.last_pad_position = NO_POSITION;
  rc.last_trace_position = NO_POSITION;
  rc.colour = l.colour & 15;
  color_set(rc.colour, 0);
  return rc.set_image != nullptr;
}

void draw_layer(int layer, int labels) {
  if (!layer_index_valid(layer) || !layer_drawable(layer)) return;
  const layer_record& l = layer_table[layer];
  render_context.labels = labels;
  color_push();
  if (render_layer_begin(layer)) {
    walk_chain<KIND_TRACES>(l.first_block[KIND_TRACES], l.offset_x, l.offset_y);
    // After a halt in the traces the pads are left out, but the colour saved above is still
    // restored.
    if (!redraw_state.halt_requested)
      walk_chain<KIND_PADS>(l.first_block[KIND_PADS], l.offset_x, l.offset_y);
  }
  color_pop();
}

void redraw_view() {
  redraw_state_record& rs = redraw_state;
  const redraw_screen& screen = redraw_screen_current();
  const bool labels = rs.label_mode != 0;
  color_push();
  // Labels are added to the picture already there, so that mode clears nothing and only hides the
  // cursor.
  if (!labels) {
    color_set(0, 0);
    gfx_fill_rect(0, 0, screen_state.clip_width - 1, screen_state.clip_height - 1);
    // The fill has wiped the overlays off the screen, so their state is forgotten rather than
    // undone later.
    view_overlays_forget();
    if (screen.panels_forget) screen.panels_forget();
    color_set(8, 0);
    world_rect(plotter_bed.min_x, plotter_bed.min_y, plotter_bed.max_x, plotter_bed.max_y, 0);
    rs.filled = draw_settings.draw_style == STYLE_NORMAL;
  } else if (screen.cursor_hide) {
    screen.cursor_hide();
  }

  // Counted beforehand so that there is no wait after the last layer: three drawable layers give
  // two waits.
  int remaining = 0;
  if (rs.wait_mode) {
    for (int i = 0; i < LAYER_COUNT; ++i) remaining += layer_drawable(i);
  }

  for (int i = LAYER_COUNT - 1; i >= 0; --i) {
    if (!layer_drawable(i)) continue;
    if (draw_settings.slowdown != 0)
      show_status(TXT_SLOWDOWN, draw_settings.slowdown, TXT_HALTS);
    else
      show_status("%s", TXT_HALTS);
    draw_layer(i, labels);
    // Leaves the loop but not the function, so the colour, the overlays and the modes below are
    // still put right.
    if (rs.halt_requested) break;
    if (rs.wait_mode) {
      if (--remaining > 0)
        wait_between_layers(i);
      else
        rs.wait_mode = 0;
    }
  }

  color_pop();
  if (screen.overlays_show) screen.overlays_show();
  // Both modes hold for a single redraw and have to be requested again.
  rs.label_mode = 0;
  rs.wait_mode = 0;
}

void render_reset() { render_context = render_context_record{}; }
