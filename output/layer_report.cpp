// The layer report: usage tables and the report's lines.
#include "output/layer_report.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "core/block_store.h"
#include "core/messages.h"
#include "core/shown_name.h"
#include "data/aperture_list.h"
#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/drill_rack.h"
#include "data/heap.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "data/records.h"
#include "data/units.h"

namespace {

// Counts how often a layer uses each aperture position and turns the result into report text.
// build_layer_report checks that the layer's set is loaded, has count_layer_usage fill temporary
// tables from the pad and trace chains, and formats the heading, one row per used position and a
// total. Example coordinates stay as stored integers until the rows are built, where the layer's
// offset and the display unit are applied. printed_layer_report joins the finished texts, and
// print_layer_report writes them to a stream.
constexpr long WALK_GUARD = 1L << 24;
const char* const COLUMN_HEADER = " Pos Code Type         Pads Traces    Example at (%s)";

void count_chain(int layer, int kind, layer_usage* u) {
  block_ref ref = layer_table[layer].first_block[kind];
  // The guard ends the walk after 16,777,216 blocks, so a damaged chain that loops back on itself
  // cannot hang the report.
  for (long guard = 0; !block_is_null(ref) && guard < WALK_GUARD; ++guard) {
    const auto* b = static_cast<const uint8_t*>(block_map(&ref, 0));
    // Clamping keeps a damaged count, negative or too large, from reading outside the block.
    const int n = std::clamp(block_count(b), 0, record_kinds[kind].per_block);
    for (int i = 0; i < n; ++i) {
      const uint8_t* r = block_record(b, kind, i);
      if (r[REC_FLAGS] & (REC_DELETED | REC_SUPPRESSED)) continue;
      int32_t x = get_i32(r + REC_X1);
      int32_t y = get_i32(r + REC_Y1);
      if (kind == KIND_TRACES) {
        // An arc takes two records. The second is skipped so that the arc counts once, and the
        // first holds the start point in X2 and Y2.
        if (is_arc_second_half(r)) continue;
        if (is_arc_first_half(r)) {
          x = get_i32(r + REC_X2);
          y = get_i32(r + REC_Y2);
        }
      }
      const int p = r[REC_APERTURE];
      long& count = kind == KIND_PADS ? u->pads[p] : u->traces[p];
      // This test must run before the count goes up: both counts still being zero marks the first
      // item at the position. As pads are counted first, a position with both shows a pad.
      if (u->pads[p] == 0 && u->traces[p] == 0) {
        u->example_x[p] = x;
        u->example_y[p] = y;
      }
      ++count;
      ++(kind == KIND_PADS ? u->total_pads : u->total_traces);
    }
    ref = block_next(b);
  }
}

std::string format(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* f, ...) {
  va_list args;
  va_start(args, f);
  std::string s = message_vformat(f, args);
  va_end(args);
  return s;
}

// Display units of a stored coordinate plus the layer's offset.
double shown(int32_t v, int32_t offset, const unit_info& u) {
  // The sum is made in 64 bits because coordinate plus offset may exceed 32.
  return static_cast<double>(int64_t{v} + offset) * u.per_internal;
}

// One row: position, code, type, marker, the counts and the example.
std::string usage_row(const uint8_t* set, int p, const layer_usage& usage, int32_t ox, int32_t oy,
                      const unit_info& u) {
  // These defaults remain for a position beyond the end of an aperture list, so its items still
  // get a row, shown as D0 with type -1.
  char letter = 'D';
  int code = 0;
  int type = -1;
  bool invisible = false;
  if (set_is_rack(set)) {
    letter = 'T';
    // Rack positions stand for tool numbers directly: position 0 is T1. The range check below
    // comes first so that no entry past the rack's end is read.
    code = p + 1;
    type = APT_DRILL;
    invisible = p < set_count(set) && (rack_entry_at(set, p)[RKE_TYPE] & RACK_INVISIBLE);
  } else if (p < set_count(set)) {
    const uint8_t* e = aperture_entry_at(set, p);
    code = get_i16(e + APE_CODE);
    // The sign of the stored code selects the letter: -12 is shown as E12, 12 as D12.
    letter = code < 0 ? 'E' : 'D';
    code = std::abs(code);
    type = e[APE_TYPE] & APERTURE_TYPE_MASK;
    invisible = (e[APE_TYPE] & APERTURE_INVISIBLE) != 0;
  }
  return format("%3d %c%-3d%-9s%s ", p + 1, letter, code, aperture_type_name(type),
                invisible ? "*" : " ") +
         format(" %6ld", usage.pads[p]) + format(" %6ld", usage.traces[p]) +
         format("   %.*f, %.*f", u.decimals, shown(usage.example_x[p], ox, u), u.decimals,
                shown(usage.example_y[p], oy, u));
}

}  // namespace

void count_layer_usage(int layer, layer_usage* usage) {
  // The counting relies on zeroed tables and used_count; for an invalid layer the caller gets them
  // empty.
  std::memset(usage, 0, sizeof *usage);
  if (!layer_index_valid(layer)) return;
  count_chain(layer, KIND_PADS, usage);
  count_chain(layer, KIND_TRACES, usage);
  for (int p = 0; p < USAGE_POSITIONS; ++p) {
    if (usage->pads[p] > 0 || usage->traces[p] > 0) usage->used[usage->used_count++] = p;
  }
}

int build_layer_report(int layer, int units, layer_report_text* report) {
  if (!layer_index_valid(layer)) return 0;
  const layer_record& l = layer_table[layer];
  const uint8_t* set = aperture_set(l.aperture_set);
  if (!set) {
    if (l.aperture_set == RACK_SET)
      message_error("%s", TXT_NO_RACK);
    else
      message_error("Aperture List %s is not loaded", aperture_set_letter(l.aperture_set));
    return 0;
  }
  // The tables hold five arrays of 256 entries and are needed only while the rows are built, so
  // they are taken from the heap and freed before returning.
  auto* usage = static_cast<layer_usage*>(alloc_or_fail(sizeof(layer_usage)));
  if (!usage) return 0;
  // l refers to the table entry itself, so the heading below sees the refreshed box.
  recompute_extents(layer, 0);
  count_layer_usage(layer, usage);

  const unit_info& u = unit_of(units);
  const std::string uses =
      shown_name(l.aperture_set == RACK_SET ? drill_rack_name() : aperture_list_name(l.aperture_set));
  report->heading = format(" Extents: %.*f,%.*f%s to %.*f,%.*f%s\n Uses: %s\n", u.decimals,
                           shown(l.box.min_x, l.offset_x, u), u.decimals,
                           shown(l.box.min_y, l.offset_y, u), u.suffix, u.decimals,
                           shown(l.box.max_x, l.offset_x, u), u.decimals,
                           shown(l.box.max_y, l.offset_y, u), u.suffix, uses.c_str());
  report->column_header = format(COLUMN_HEADER, unit_name(units));
  report->rows.clear();
  for (int k = 0; k < usage->used_count; ++k)
    report->rows.push_back(usage_row(set, usage->used[k], *usage, l.offset_x, l.offset_y, u));
  report->rows.push_back(format("%s %6ld %6ld", "Total", usage->total_pads, usage->total_traces));
  free_memory(usage);
  return 1;
}

std::string printed_layer_report(const layer_report_text& report) {
  // The heading already ends with a line feed, so the one added here leaves a blank line before
  // the column header.
  std::string out = "\n" + report.heading + "\n" + report.column_header + "\n";
  for (const std::string& row : report.rows) out += row + "\n";
  return out + "\n";
}

int print_layer_report(const layer_report_text& report, FILE* out) {
  const std::string text = printed_layer_report(report);
  // ferror also reports an earlier error on the stream, so a 1 means that nothing has failed on it
  // so far.
  return std::fwrite(text.data(), 1, text.size(), out) == text.size() && !std::ferror(out) ? 1 : 0;
}
