// The layer report: usage tables, the exact lines and their printed copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/aperture_sets.h"
#include "data/drill_rack.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "output/layer_report.h"
#include "tests/output/output_fixture.h"
#include "tests/support/message_capture.h"

namespace {

using lines = std::vector<std::string>;
// One millimetre in stored units, which are nanometres; an inch is therefore 25400000.
constexpr int32_t MM = 1000000;

class ReportTest : public OutputTest {};

TEST_F(ReportTest, LinesOfAPhotoplotLayerWithAnOffset) {
  // The codes cover the forms of the code column: 10 prints as D10, the negative -11 as E11, and
  // 123 fills the column so that the type name follows without a space. The invisible round gets
  // the asterisk.
  install_list(0, {{APT_DRAW, 10, 0, MM / 4},
                   {APT_ROUND, -11, 0, 2 * MM, 0, true},
                   {APT_RECTANGLE, 123, 0, MM, 2 * MM}},
               "TOP.APR");
  // The offset moves every printed coordinate. The left extent is 0 - 0.125 + 1 = 0.875 and the
  // top one is 8 + 1 - 0.5 = 8.5, set by the rectangle pad.
  layer_table[0].offset_x = MM;
  layer_table[0].offset_y = -MM / 2;
  store_record(0, 0, 0, 10 * MM, 0, 0, KIND_TRACES, 0, 1);
  // Positions count from 0 here and from 1 in the report, so position 1 is row 2. Of its two pads
  // the first stored is the example: 3 + 1 and 4 - 0.5 give 4.000, 3.500.
  store_record(0, 3 * MM, 4 * MM, 0, 0, 1, KIND_PADS, 0, 1);
  store_record(0, 5 * MM, 6 * MM, 0, 0, 1, KIND_PADS, 0, 1);
  store_record(0, 7 * MM, 8 * MM, 0, 0, 2, KIND_PADS, 0, 1);
  // Position 2 now has a pad and a trace. The row counts both but takes its example from the pad,
  // 7 + 1 and 8 - 0.5, not from this trace.
  store_record(0, 1 * MM, 1 * MM, 2 * MM, 2 * MM, 2, KIND_TRACES, 0, 1);
  message_capture messages;
  layer_report_text r;
  ASSERT_EQ(build_layer_report(0, 1, &r), 1);
  EXPECT_EQ(messages.texts(), lines{});
  // Extents: the traces and pads with their margins (0.125 mm of the draw,
  // 1 mm of the round, 0.5 x 1 mm of the rectangle), plus the offset.
  EXPECT_EQ(r.heading, " Extents: 0.875,-0.625mm  to 11.125,8.500mm \n Uses: TOP.APR\n");
  EXPECT_EQ(r.column_header, " Pos Code Type         Pads Traces    Example at (mm  )");
  EXPECT_EQ(r.rows, (lines{
                        "  1 D10 Draw             0      1   1.000, -0.500",
                        "  2 E11 Round    *       2      0   4.000, 3.500",
                        "  3 D123Rectangle        1      1   8.000, 7.500",
                        "Total      3      2",
                    }));
  // The printed copy holds the same lines with a blank line before the heading, after it and after
  // the total.
  EXPECT_EQ(printed_layer_report(r),
            "\n Extents: 0.875,-0.625mm  to 11.125,8.500mm \n Uses: TOP.APR\n\n"
            " Pos Code Type         Pads Traces    Example at (mm  )\n"
            "  1 D10 Draw             0      1   1.000, -0.500\n"
            "  2 E11 Round    *       2      0   4.000, 3.500\n"
            "  3 D123Rectangle        1      1   8.000, 7.500\n"
            "Total      3      2\n\n");
}

// The pad is 0.01 inch wide and sits at 1 inch, 0.5 inch, so its margin is 0.005 inch or 0.127 mm.
// In mm the left extent is 25.4 - 0.127 = 25.273. Inches print with four decimals, mm with three
// and mils with two.
TEST_F(ReportTest, UnitsOfTheReport) {
  install_list(0, {{APT_ROUND, 10, 0, 254000}});
  store_record(0, 25400000, 12700000, 0, 0, 0, KIND_PADS, 0, 1);
  struct row {
    int units;
    const char* heading;
    const char* example;
  };
  const row rows[] = {
      {0, " Extents: 0.9950,0.4950\"   to 1.0050,0.5050\"  \n Uses: L.APR\n",
       "  1 D10 Round            1      0   1.0000, 0.5000"},
      {1, " Extents: 25.273,12.573mm  to 25.527,12.827mm \n Uses: L.APR\n",
       "  1 D10 Round            1      0   25.400, 12.700"},
      {2, " Extents: 995.00,495.00mil to 1005.00,505.00mil\n Uses: L.APR\n",
       "  1 D10 Round            1      0   1000.00, 500.00"},
  };
  // Padded to four characters, so the column header has the same width in each unit.
  const char* const names[] = {"inch", "mm  ", "mil "};
  for (const row& r : rows) {
    SCOPED_TRACE(r.units);
    layer_report_text t;
    ASSERT_EQ(build_layer_report(0, r.units, &t), 1);
    EXPECT_EQ(t.heading, r.heading);
    EXPECT_EQ(t.column_header,
              std::string(" Pos Code Type         Pads Traces    Example at (") + names[r.units] + ")");
    EXPECT_EQ(t.rows.front(), r.example);
  }
}

// Each arc takes two records in the trace chain, so counting records would give 6 instead of 3.
// The example is the first arc's point at 1 mm, 0 and not its centre at 0, 0. Position 0 is unused
// and gets no row.
TEST_F(ReportTest, ThreeArcsWithOneApertureAreOneRowOfTraces) {
  install_list(0, {{APT_ROUND, 10, 0, MM}, {APT_DRAW, 11, 0, MM / 10}});
  for (int k = 1; k <= 3; ++k) store_arc(0, 0, 0, k * MM, 0, 0, k * MM, 1, 0, 0, 1);
  layer_report_text r;
  ASSERT_EQ(build_layer_report(0, 1, &r), 1);
  EXPECT_EQ(r.rows, (lines{"  2 D11 Draw             0      3   1.000, 0.000", "Total      0      3"}));
}

// The two skipped pads come first and use the same aperture as the live one, so they must affect
// neither its count nor its example. REC_QUERIED does not exclude a record.
TEST_F(ReportTest, DeletedAndSuppressedRecordsAreNotCounted) {
  install_list(0, {{APT_ROUND, 10, 0, MM}, {APT_ROUND, 11, 0, MM}});
  store_record(0, 1, 1, 0, 0, 0, KIND_PADS, REC_DELETED, 1);
  store_record(0, 2, 2, 0, 0, 0, KIND_PADS, REC_SUPPRESSED, 1);
  store_record(0, 3 * MM, 3 * MM, 0, 0, 0, KIND_PADS, REC_QUERIED, 1);
  store_record(0, 4, 4, 5, 5, 1, KIND_TRACES, REC_DELETED, 1);
  layer_usage usage;
  count_layer_usage(0, &usage);
  EXPECT_EQ(usage.used_count, 1);
  EXPECT_EQ(usage.pads[0], 1);
  EXPECT_EQ(usage.example_x[0], 3 * MM);
  EXPECT_EQ(usage.total_traces, 0);
  layer_report_text r;
  ASSERT_EQ(build_layer_report(0, 1, &r), 1);
  EXPECT_EQ(r.rows, (lines{"  1 D10 Round            1      0   3.000, 3.000", "Total      1      0"}));
}

TEST_F(ReportTest, ADrillLayerShowsToolNumbers) {
  install_rack({MM, 2 * MM, 3 * MM}, "NC.RCK");
  // Sets only the flag bit, so the type stored in the same byte survives.
  rack_entry_at(drill_rack(), 2)[RKE_TYPE] |= RACK_INVISIBLE;
  layer_table[2].aperture_set = RACK_SET;
  // The highest position is stored first, yet the rows come out in position order, and the unused
  // second tool has none. This 3 mm hole sets the extents at -1.5, while the 1 mm hole at 2 mm
  // sets the right one, 2.5.
  store_record(2, 0, 0, 0, 0, 2, KIND_PADS, 0, 1);
  store_record(2, MM, 0, 0, 0, 0, KIND_PADS, 0, 1);
  store_record(2, 2 * MM, 0, 0, 0, 0, KIND_PADS, 0, 1);
  layer_report_text r;
  ASSERT_EQ(build_layer_report(2, 1, &r), 1);
  EXPECT_EQ(r.heading, " Extents: -1.500,-1.500mm  to 2.500,1.500mm \n Uses: NC.RCK\n");
  EXPECT_EQ(r.rows, (lines{"  1 T1  Drill            2      0   1.000, 0.000",
                           "  3 T3  Drill    *       1      0   0.000, 0.000",
                           "Total      3      0"}));
}

// A layer without records is no failure: the build still returns 1. The heading is not compared
// here.
TEST_F(ReportTest, AnEmptyLayerReportsOnlyTheTotal) {
  install_list(0, {{APT_ROUND, 10, 0, MM}});
  layer_report_text r;
  ASSERT_EQ(build_layer_report(4, 1, &r), 1);
  EXPECT_EQ(r.rows, lines{"Total      0      0"});
}

TEST_F(ReportTest, ASetThatIsNotLoadedGivesNoReport) {
  struct row {
    int set;
    const char* message;
  };
  const row rows[] = {{2, "Aperture List C is not loaded"}, {RACK_SET, "No drill rack loaded"}};
  for (const row& r : rows) {
    layer_table[0].aperture_set = static_cast<int8_t>(r.set);
    // A new capture for each case keeps the first message out of the second comparison.
    message_capture messages;
    layer_report_text t;
    EXPECT_EQ(build_layer_report(0, 1, &t), 0);
    EXPECT_EQ(messages.texts(), lines{r.message});
  }
}

}  // namespace
