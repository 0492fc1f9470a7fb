// write_checkplot: the file, its PostScript or HPGL header, the layers'
// pads and traces with progress and Ctrl Break, the trailer and the
// closing tone.
#include "output/checkplot.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/messages.h"
#include "core/round.h"
#include "data/aperture_list.h"
#include "data/aperture_sets.h"
#include "data/drill_rack.h"
#include "data/instance_nodes.h"
#include "data/layer_store.h"
#include "data/record_walk.h"
#include "output/checkplot_output.h"
#include "output/checkplot_shapes.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "readers/hpgl_plotters.h"

// Plots the selected layers into one file, in PostScript or HPGL. write_checkplot corrects the
// settings, fills the shared checkplot_state, opens the file and has a header written, which also
// fixes the units for the shapes that follow. It then totals the blocks for the progress display
// and draws layer by layer through write_kind, pads before traces. A Ctrl Break or file error sets
// a flag that skips the remaining drawing, but the trailer, flush and close still run before the
// failure is reported.
const char* const TXT_OPEN_OUTPUT_FAILED = "Failed to open output file \"%s\"";

namespace {

const char* const PRODUCT_NAME = "MO-TARNEX";
const char* const PRODUCT_VERSION = "5.0";
// An inch is 25,400,000 nm and 72 points, so a coordinate of 25,400,000 becomes 72 points before
// scaling.
constexpr double POINTS_PER_NM = 72.0 / 25400000.0;

// Both hooks may stay null: without break_pending no break is ever seen, and without tone a
// finished plot ends silently.
struct checkplot_hooks_record {
  int (*break_pending)() = nullptr;
  void (*tone)() = nullptr;
};
checkplot_hooks_record checkplot_hooks;

int break_poll() { return checkplot_hooks.break_pending ? checkplot_hooks.break_pending() != 0 : 0; }

// The usual 24-character date text and its line feed.
std::string date_text() {
  static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const clock_datetime t = clock_now();
  char text[64];
  // The double remainder keeps the table index in range even for odd clock values: month 0 gives
  // (-1 % 12 + 12) % 12 = 11, "Dec", instead of reading before the table.
  std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %d\n", days[(t.weekday % 7 + 7) % 7],
                months[((t.month - 1) % 12 + 12) % 12], t.day, t.hour, t.minute, t.second, t.year);
  return text;
}

// The file name of a layer's list or rack.
const char* set_file_name(int layer) {
  const int set = layer_table[layer].aperture_set;
  return set == RACK_SET ? drill_rack_name() : aperture_list_name(set);
}

void postscript_header(const checkplot_settings& s, const char* file_name,
                       const bool selection[LAYER_COUNT]) {
  checkplot_state.integer_output = 0;
  checkplot_state.unit_factor = 1.0;  // the bounding box is in points, formatted as reals
  emit("%%!PS-Adobe-2.0\n");
  emit("%%%%Creator: %s (TM) %s\n", PRODUCT_NAME, PRODUCT_VERSION);
  emit("%%%%Title: %s\n", file_name);
  // No line feed in this format, because date_text already ends with one.
  emit("%%%%CreationDate: %s", date_text().c_str());

  // The limits start reversed so that the first box replaces them; if they are still reversed
  // after the loop, no layer had an extent and the box becomes 0 0 0 0.
  int64_t min_x = INT64_MAX, min_y = INT64_MAX, max_x = INT64_MIN, max_y = INT64_MIN;
  for (int layer = 0; layer < LAYER_COUNT; ++layer) {
    if (!selection[layer]) continue;
    // The extents have to be current before the box is read, or the bounding box would describe
    // earlier data.
    recompute_extents(layer, 0);
    const layer_record& l = layer_table[layer];
    if (l.box.min_x > l.box.max_x || l.box.min_y > l.box.max_y) continue;
    auto widen = [&](int64_t dx, int64_t dy) {
      min_x = std::min(min_x, l.box.min_x + dx);
      min_y = std::min(min_y, l.box.min_y + dy);
      max_x = std::max(max_x, l.box.max_x + dx);
      max_y = std::max(max_y, l.box.max_y + dy);
    };
    // The box counts once at the layer's own offset and once more per live copy node, whose offset
    // adds to the layer's: offset 1000 and node 500 place that copy at 1500. The sums are made in
    // 64 bits, so they cannot wrap.
    widen(l.offset_x, l.offset_y);
    for (uint32_t ref = first_copy_node(layer); ref; ref = next_copy_node(ref)) {
      const uint8_t* image = copy_node_image(ref);
      if (!image) break;
      const copy_node n = decode_copy_node(image);
      if (n.flags & REC_DELETED) continue;
      widen(static_cast<int64_t>(l.offset_x) + n.offset_x,
            static_cast<int64_t>(l.offset_y) + n.offset_y);
    }
  }
  if (min_x > max_x) min_x = min_y = max_x = max_y = 0;
  auto bx = [&](int64_t v) { return format_real(static_cast<double>(v) * POINTS_PER_NM * s.x_scaling); };
  auto by = [&](int64_t v) { return format_real(static_cast<double>(v) * POINTS_PER_NM * s.y_scaling); };
  emit("%%%%BoundingBox: %s %s %s %s\n", bx(min_x).c_str(), by(min_y).c_str(), bx(max_x).c_str(),
       by(max_y).c_str());
  emit("%% CheckPlot of layers:\n");
  for (int layer = 0; layer < LAYER_COUNT; ++layer) {
    if (!selection[layer]) continue;
    emit("%%  %d: %s (using %s)\n", layer + 1, layer_file_name(layer).c_str(), set_file_name(layer));
  }
  emit("%%%%EndComments\n/TSdict 20 dict def\nTSdict begin\n");
  emit("/lt { lineto } def\n/mt { moveto } def\n/lw { setlinewidth } def\n/sc { setlinecap } def\n");
  emit("/gs { gsave } def\n/gr { grestore } def\n/sk { stroke } def\n/fi { fill } def\n");
  emit("/cp { closepath } def\n/cw { arcn } def\n/ccw { arc } def\nend\n%%%%EndProlog\nTSdict begin\n");
  // After this scale one user unit is 1/2540 inch, or 10,000 nm, which matches the unit_factor of
  // 0.0001 set below: 25,400,000 nm become 2540 units and print as 72 points. Changing one of the
  // two without the other changes the plot's size.
  emit("%s %s scale\n", format_real(s.x_scaling * 72 / 2540).c_str(),
       format_real(s.y_scaling * 72 / 2540).c_str());
  checkplot_state.integer_output = 0;
  checkplot_state.unit_factor = 0.0001;
}

void hpgl_header(const checkplot_settings& s) {
  // Plotter 0 means PostScript, so the HPGL rows are numbered from 1 in the settings and from 0 in
  // the table.
  const plotter_row& row = plotter_row_at(s.output_plotter - 1);
  checkplot_state_record& st = checkplot_state;
  st.plotter = plotter_model_class(row.model);
  // A plotter unit is 0.025 mm, or 25,000 nm. Times the unit_factor this is 25 user units for the
  // polygon class (0.001) and 2.5 for the others (0.0001), so f and unit_factor must change
  // together.
  const double f = st.plotter == CLASS_POLYGON ? 25.0 : 2.5;
  st.unit_factor = st.plotter == CLASS_POLYGON ? 0.001 : 0.0001;
  st.integer_output = st.plotter == CLASS_NO_ARC;
  // IP takes its corners as x1,y1,x2,y2 but SC takes x1,x2,y1,y2, hence the different argument
  // order. Dividing by the scaling enlarges the plot: at 2.0 half as many user units span the same
  // paper.
  emit("DF;IP%d,%d,%d,%d;SC%ld,%ld,%ld,%ld;\n", row.p1x, row.p1y, row.p2x, row.p2y,
       static_cast<long>(round_to_long(row.p1x * f / s.x_scaling)),
       static_cast<long>(round_to_long(row.p2x * f / s.x_scaling)),
       static_cast<long>(round_to_long(row.p1y * f / s.y_scaling)),
       static_cast<long>(round_to_long(row.p2y * f / s.y_scaling)));
  st.pen_down = 0;
}

// Progress is counted in blocks. One record is shared by all write_kind calls of a plot, so once
// stopped is set it holds for the later kinds and layers too.
struct progress_record {
  long done = 0;
  long total = 0;
  int stopped = 0;  // a file error or a Ctrl Break
};

// One kind of one layer, every block without culling.
void write_kind(int layer, int kind, progress_record& p) {
  const layer_record& l = layer_table[layer];
  const int size = record_kinds[kind].record_size;
  const int capacity = record_kinds[kind].per_block;
  checkplot_sizes_stale();
  const int walked = walk_record_blocks(layer, kind, [&](const block_ref&, const uint8_t* block) {
    // The callback cannot end the walk, so after a stop the remaining blocks are still visited but
    // skipped here.
    if (p.stopped) return;
    working(++p.done, p.total);
    int count = block_count(block);
    // A damaged count must not lead the loop past the end of the block.
    if (count > capacity) count = capacity;
    const uint8_t* record = block + BLOCK_HEADER_BYTES;
    for (int i = 0; i < count && !p.stopped; ++i, record += size) {
      if (kind == KIND_PADS) {
        checkplot_pad(record, l.offset_x, l.offset_y);
      } else {
        // An arc's first half without its second half behind it is damaged.
        if (i + 1 >= count && is_arc_first_half(record)) continue;
        checkplot_trace(record, l.offset_x, l.offset_y);
      }
      working(p.done, p.total);
      // Polled after each record rather than each block, so a break takes effect in the middle of
      // a block.
      if (checkplot_state.file_error || break_poll()) p.stopped = 1;
    }
  });
  // An incomplete walk counts as a stop, so that a plot with missing items is reported as failed.
  if (!walked) p.stopped = 1;
}

}  // namespace

checkplot_settings checkplot_settings_sound(const checkplot_settings& in) {
  checkplot_settings s = in;
  if (s.pen_width <= 0) s.pen_width = CHECKPLOT_DEFAULT_PEN;
  // The scalings are used as divisors later, so zero, infinity and NaN are replaced by 1.0; the
  // isfinite test is what catches NaN, which compares unequal to 0.
  if (!(s.x_scaling != 0) || !std::isfinite(s.x_scaling)) s.x_scaling = 1.0;
  if (!(s.y_scaling != 0) || !std::isfinite(s.y_scaling)) s.y_scaling = 1.0;
  if (s.output_plotter >= CHECKPLOT_DEVICES) s.output_plotter = 0;
  if (s.output_style > 2) s.output_style = 0;
  return s;
}

int write_checkplot(const checkplot_settings& settings, const char* file_name,
                    const bool selection_in[LAYER_COUNT], const int kinds[2]) {
  const checkplot_settings s = checkplot_settings_sound(settings);
  bool selection[LAYER_COUNT];
  // Selected layers without data are dropped here, so they appear neither in the header's list nor
  // in the pen sequence.
  for (int i = 0; i < LAYER_COUNT; ++i) selection[i] = selection_in[i] && layer_holds_data(i);
  progress_record progress;
  if (break_poll()) progress.stopped = 1;

  checkplot_output_reset();
  checkplot_shapes_reset();
  checkplot_state_record& st = checkplot_state;
  st.language = s.output_plotter == 0 ? LANGUAGE_POSTSCRIPT : LANGUAGE_HPGL;
  st.plotter = CLASS_NO_ARC;
  // Style 0 is filled, 2 is ball and stick, and 1 sets neither flag and so gives open outlines.
  st.filled = s.output_style == 0;
  st.ball_stick = s.output_style == 2;
  st.pen_width = s.pen_width;
  // The pen's width on paper is turned back into layer units: a width of 300,000 at scaling 2.0
  // covers only 150,000 of the layer. PostScript gets no adjustment.
  st.edge_adjust = s.edge_adjust_on && st.language == LANGUAGE_HPGL
                       ? round_to_long(s.pen_width / s.x_scaling)
                       : 0;

  FILE* file = dos_fopen(file_name, "wb");
  if (!file) {
    message_error(TXT_OPEN_OUTPUT_FAILED, file_name);
    return 1;
  }
  st.file = file;
  working(0, 0);

  if (st.language == LANGUAGE_POSTSCRIPT) {
    postscript_header(s, file_name, selection);
  } else {
    hpgl_header(s);
  }

  for (int layer = 0; layer < LAYER_COUNT; ++layer) {
    if (!selection[layer]) continue;
    // The total must count the same layers and kinds that are drawn below, since write_kind
    // advances done once per block.
    for (int kind = 0; kind < KIND_COUNT; ++kind)
      if (kinds[kind]) progress.total += layer_table[layer].block_count[kind];
  }

  int n = 0;
  // Layers go from the highest number to the lowest, so in PostScript the lower-numbered ones
  // paint over the others. With no blocks at all the file gets just its header and trailer.
  for (int layer = LAYER_COUNT - 1; layer >= 0 && progress.total > 0; --layer) {
    if (!selection[layer] || progress.stopped || st.file_error) continue;
    ++n;
    if (st.language == LANGUAGE_HPGL) {
      // Pens follow the count of plotted layers, not the layer number, and repeat after eight: the
      // ninth layer gets (9 - 1) % 8 + 1 = 1.
      emit("SP%d;\n", (n - 1) % 8 + 1);
      // PT expects the pen thickness in millimetres: a width of 300,000 nm is sent as 0.3.
      if (st.plotter == CLASS_POLYGON && st.filled)
        emit("PT%s;\n", format_real(s.pen_width * 0.000001).c_str());
    } else if (!st.filled) {
      // Open outlines are drawn with the pen width.
      set_line_width(s.pen_width, 1);
    }
    if (!checkplot_layer_begin(layer)) continue;  // no list or rack: nothing of it can be drawn
    if (kinds[0]) write_kind(layer, KIND_PADS, progress);
    if (kinds[1] && !progress.stopped) write_kind(layer, KIND_TRACES, progress);
  }

  if (st.language == LANGUAGE_POSTSCRIPT) {
    // This "end" closes the "TSdict begin" left open by the header.
    emit("end\n%%%%Trailer\nshowpage\n");
  } else {
    emit("SP0;\n");
  }
  // The flush has to come before the close, while the file can still take output. A failing close
  // counts as a write failure as well.
  output_flush();
  const int closed = dos_fclose(file) == 0;
  st.file = nullptr;
  // Ctrl Break ends with the same message as a real write failure, and the partial file is left on
  // disk.
  if (st.file_error || progress.stopped || !closed) {
    message_error(TXT_WRITE_FAILURE, file_name);
    return 1;
  }
  if (checkplot_hooks.tone) checkplot_hooks.tone();
  return 0;
}

void checkplot_break_set_hook(int (*break_pending)()) { checkplot_hooks.break_pending = break_pending; }
int checkplot_break_hook_is_set() { return checkplot_hooks.break_pending != nullptr; }
void checkplot_tone_set_hook(void (*tone)()) { checkplot_hooks.tone = tone; }
int checkplot_tone_hook_is_set() { return checkplot_hooks.tone != nullptr; }

// This drops the hooks as well, so they have to be set again before breaks or the tone work.
void checkplot_reset() {
  checkplot_hooks = checkplot_hooks_record{};
  checkplot_output_reset();
  checkplot_shapes_reset();
}
