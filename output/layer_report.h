// The layer report of the Layers menu: a layer's extents, the aperture set it
// uses, and for every aperture position it uses how many pads and traces use
// it and where one of them lies. Builds the usage tables and the report's
// text; the report window shows that text and prints it like every list.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

inline constexpr int USAGE_POSITIONS = 256;  // every value of a record's position byte

// The usage tables of one report.
struct layer_usage {
  long pads[USAGE_POSITIONS];
  long traces[USAGE_POSITIONS];
  int32_t example_x[USAGE_POSITIONS];  // the first item seen at the position
  int32_t example_y[USAGE_POSITIONS];  // (stored coordinates, without the offset)
  long total_pads;
  long total_traces;
  int used[USAGE_POSITIONS];  // the positions with a pad or a trace, ascending
  int used_count;
};

// Counts the live records of `layer` (neither deleted nor suppressed; an arc
// once, its example being its start point), pads first, then traces, into
// `usage` (cleared first).
void count_layer_usage(int layer, layer_usage* usage);

// The report window's texts: the heading lines (" Extents: ...\n Uses: ...\n",
// the window's title), the column header (its second title line) and the
// list: one row per used position, then the total.
struct layer_report_text {
  std::string heading;
  std::string column_header;
  std::vector<std::string> rows;
};

// Builds the report of `layer` (0-based) with lengths in display `units`.
// The layer's set must be loaded ("Aperture List %s is not loaded", or "No
// drill rack loaded"); the usage tables need memory ("out of memory"). The
// layer's extents are brought up to date first. 1 built, 0 not.
int build_layer_report(int layer, int units, layer_report_text* report);

// The report as the list printing writes it: "\n%s\n" with the heading,
// "%s\n" with the column header, "%s\n" for every row, then "\n".
std::string printed_layer_report(const layer_report_text& report);
// The same written to an open stream. 1, or 0 when writing failed.
int print_layer_report(const layer_report_text& report, FILE* out);
