// Copy and Copy NC: absolute positions, sets, names, the drill tools of Copy
// NC and the rack they need, the release question, and every stop.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "data/aperture_list.h"
#include "data/aperture_sets.h"
#include "data/drill_rack.h"
#include "data/instance_nodes.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "output/copy_layers.h"
#include "tests/output/output_fixture.h"
#include "tests/support/message_capture.h"

namespace {

using lines = std::vector<std::string>;
constexpr int32_t MM = 1000000;

// Fixture for running copy_layers_run on small boards and comparing what the destination holds
// with what the sources held. A test installs an aperture list, and a rack for Copy NC, before it
// stores records, because a record names its aperture by position in the list. Layer arguments
// here count from 0, while the form and the messages count from 1.
class CopyTest : public OutputTest {
 protected:
  // Layer `layer` on list A named `name`, with the items given.
  static void name_layer(int layer, const char* name) {
    // The copy is bounded by the size of the name field, so a longer name is cut and still
    // terminated.
    std::snprintf(layer_table[layer].file_name, LAYER_FILE_NAME_SIZE, "%s", name);
  }
  // Stores four items: a trace and an arc on list position 0, and one pad each on positions 1 and
  // 2. The counts 4 and 8 expected by the tests are one or two of these boards, with an arc
  // counted as one item.
  static void fill_board(int layer, const char* name) {
    name_layer(layer, name);
    store_record(layer, 0, 0, 10 * MM, 0, 0, KIND_TRACES, 0, 1);
    store_arc(layer, 5 * MM, 5 * MM, 10 * MM, 5 * MM, 5 * MM, 10 * MM, 0, 0, 0, 1);
    store_record(layer, 2 * MM, 3 * MM, 0, 0, 1, KIND_PADS, 0, 1);
    store_record(layer, -4 * MM, 7 * MM, 0, 0, 2, KIND_PADS, 0, 1);
  }
  // Rows are type, D code, tool number and size in nm. The tool numbers run against the list order
  // (position 1 has tool 2, position 2 has tool 1), so a Copy NC that kept the list position
  // instead of using the tool would show up.
  static void standard_list() {
    install_list(0, {{APT_DRAW, 10, 0, MM / 4},
                     {APT_ROUND, 11, 2, 2 * MM},
                     {APT_SQUARE, 12, 1, MM}});
  }
  // Returned by value as an array, so the caller keeps it in a variable while copy_layers_run
  // reads it through data().
  static std::array<bool, LAYER_COUNT> only(std::initializer_list<int> layers) {
    std::array<bool, LAYER_COUNT> s{};
    for (int l : layers) s[static_cast<size_t>(l)] = true;
    return s;
  }
};

TEST_F(CopyTest, TwoLayersWithOffsetsKeepEveryAbsolutePosition) {
  standard_list();
  fill_board(1, "BOARD.GBR");
  layer_table[1].offset_x = MM;  // layer 2 at 1 mm
  fill_board(2, "OTHER.GBR");
  layer_table[2].offset_x = -3 * MM;
  layer_table[2].offset_y = 2 * MM;
  layer_table[4].offset_x = MM / 2;  // the destination has an offset of its own
  // Stored coordinates must be rebased: the trace of layer 1 starts at 0 + 1 mm, so with a
  // destination offset of 0.5 mm it has to be stored at 0.5 mm, and its y at +1 mm to cancel the
  // -1 mm.
  layer_table[4].offset_y = -MM;
  const lines two = absolute_items(2, KIND_TRACES);
  // The expectation is collected before the copy runs, so it cannot pick up changes the copy
  // makes. Its order is the traces of both sources, then the pads of both, because the copy goes
  // through all traces before the first pad.
  lines expected = absolute_items(1, KIND_TRACES);
  expected.insert(expected.end(), two.begin(), two.end());
  for (int l : {1, 2}) {
    lines pads = absolute_items(l, KIND_PADS);
    expected.insert(expected.end(), pads.begin(), pads.end());
  }
  message_capture messages;
  auto sources = only({1, 2});
  EXPECT_EQ(copy_layers_run(sources.data(), 4, 1, 1, 0, 1), 8);
  EXPECT_EQ(messages.texts(), lines{});
  EXPECT_EQ(messages.questions(), lines{});
  EXPECT_EQ(absolute_items(4), expected);
  // The record stored 1 mm further than in layer 2 is where layer 2 shows it.
  EXPECT_EQ(absolute_items(4, KIND_TRACES)[0], "trace 0 1000000 0 11000000 0");
  const layer_record& d = layer_table[4];
  // The name comes from the source copied last, and MIX says that more than one layer went in.
  EXPECT_EQ(layer_file_name(4), "(OTHER.MIX)");
  EXPECT_EQ(d.flags & (LAYER_SHOWN | LAYER_HOLDS_DATA), LAYER_SHOWN | LAYER_HOLDS_DATA);
  EXPECT_EQ(d.aperture_set, 0);
  EXPECT_EQ(d.edited, 3);
  EXPECT_EQ(d.extents_stale, 0);
  EXPECT_EQ(d.holds_arcs, 1);
  // Extents of the copy, moved to where it is drawn, are the union of the
  // sources' (each with its offset).
  const auto shown_box = [](int l) {
    // The box is kept without the layer's offset, so boxes of layers with different offsets can be
    // compared only after adding it.
    const layer_record& r = layer_table[l];
    return std::vector<long long>{r.box.min_x + r.offset_x, r.box.min_y + r.offset_y,
                                  r.box.max_x + r.offset_x, r.box.max_y + r.offset_y};
  };
  // The sources' boxes are rebuilt first so that the union is not taken from values left over from
  // storing the records.
  recompute_extents(1, 1);
  recompute_extents(2, 1);
  std::vector<long long> a = shown_box(1), b = shown_box(2), c = shown_box(4);
  EXPECT_EQ(c, (std::vector<long long>{std::min(a[0], b[0]), std::min(a[1], b[1]),
                                       std::max(a[2], b[2]), std::max(a[3], b[3])}));
  // The sources are untouched.
  EXPECT_EQ(absolute_items(1, KIND_PADS), (lines{"pad 1 3000000 3000000", "pad 2 -3000000 7000000"}));
}

TEST_F(CopyTest, DestinationNames) {
  struct row {
    const char* source;
    int to_nc;
    int mixed;
    const char* name;
  };
  // The extension goes from the last dot, unless a path separator follows it: DIR.X\BOARD keeps
  // its dot. NC wins over MIX. A copy of a copy loses ".CPY)" but keeps its opening bracket, hence
  // the two brackets. The long name of 52 letters is cut to 44, so that the bracket and the
  // extension still fit in 50 characters.
  const row rows[] = {
      {"BOARD.GBR", 0, 0, "(BOARD.CPY)"},
      {"BOARD.GBR", 0, 1, "(BOARD.MIX)"},
      {"BOARD.GBR", 1, 0, "(BOARD.NC)"},
      {"BOARD.GBR", 1, 1, "(BOARD.NC)"},
      {"BOARD", 0, 0, "(BOARD.CPY)"},
      {"DIR.X\\BOARD", 0, 0, "(DIR.X\\BOARD.CPY)"},
      {"data/top.gbr", 0, 0, "(data/top.CPY)"},
      {"(BOARD.CPY)", 0, 0, "((BOARD.CPY)"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, 1,
       "(ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQR.MIX)"},
      {"", 0, 0, "(.CPY)"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.source);
    EXPECT_EQ(copy_destination_name(r.source, r.to_nc, r.mixed), r.name);
  }
}

TEST_F(CopyTest, OneSourceIntoAnEmptyLayerIsACopy) {
  standard_list();
  fill_board(0, "BOARD.GBR");
  message_capture messages;
  auto sources = only({0});
  EXPECT_EQ(copy_layers_run(sources.data(), 6, 1, 1, 0, 1), 4);
  EXPECT_EQ(layer_file_name(6), "(BOARD.CPY)");
  EXPECT_EQ(absolute_items(6), absolute_items(0));
}

TEST_F(CopyTest, FormDefaultsAndTheDestinationCheck) {
  EXPECT_EQ(copy_remembered(0).pads, 1);
  EXPECT_EQ(copy_remembered(0).traces, 1);
  EXPECT_EQ(copy_remembered(1).pads, 1);
  EXPECT_EQ(copy_remembered(1).traces, 0);
  // copy_remembered gives a reference to the stored choices, with separate ones for Copy (0) and
  // Copy NC (1), so this assignment is remembered until copy_layers_reset.
  copy_remembered(1).traces = 1;
  EXPECT_EQ(copy_remembered(0).traces, 1);
  EXPECT_EQ(copy_remembered(1).traces, 1);
  copy_layers_reset();
  EXPECT_EQ(copy_remembered(1).traces, 0);

  // Typed numbers count from 1. Anything outside 1-35 becomes 35 and not the nearest limit, so 0
  // and -2 give 35 too.
  const std::pair<long, int> checks[] = {{1, 1}, {35, 35}, {7, 7}, {0, 35}, {36, 35}, {-2, 35}};
  for (auto [typed, layer] : checks) EXPECT_EQ(copy_destination_check(typed), layer) << typed;

  standard_list();
  EXPECT_EQ(copy_default_destination(), 0);
  fill_board(0, "A.GBR");
  fill_board(1, "B.GBR");
  // The default is the first layer without data, as an index from 0: with layers 0 and 1 filled it
  // is 2.
  EXPECT_EQ(copy_default_destination(), 2);
}

TEST_F(CopyTest, CopyNcPutsPadsOnTheRackPositionsOfTheToolNumbers) {
  // D10 has no tool, D11 tool 2, D12 tool 1.
  standard_list();
  // Tool n sits at rack position n - 1, so the pad on D11 (tool 2) moves to position 1 and the pad
  // on D12 (tool 1) to position 0. Both tools are in this rack of two, so it must stay unchanged.
  install_rack({MM, 2 * MM});
  fill_board(0, "BOARD.GBR");
  store_record(0, 9 * MM, 9 * MM, 0, 0, 0, KIND_PADS, 0, 1);  // D10: no tool
  message_capture messages;
  auto sources = only({0});
  const copy_choices c = copy_remembered(1);
  // Two of the five stored items are copied: the remembered Copy NC choices leave out the trace
  // and the arc, and the pad on D10 has no tool to go to.
  EXPECT_EQ(copy_layers_run(sources.data(), 3, c.pads, c.traces, 1, 1), 2);
  EXPECT_EQ(messages.texts(), lines{});
  EXPECT_EQ(absolute_items(3), (lines{"pad 1 2000000 3000000", "pad 0 -4000000 7000000"}));
  EXPECT_EQ(layer_table[3].aperture_set, RACK_SET);
  EXPECT_EQ(layer_file_name(3), "(BOARD.NC)");
  EXPECT_EQ(drill_rack_count(), 2);
  EXPECT_EQ(drill_rack_changed(), 0);
  // The extents use the drill diameters: 1 mm at (-4, 7), 2 mm at (2, 3).
  EXPECT_EQ(layer_table[3].box.min_x, -4 * MM - MM / 2);
  EXPECT_EQ(layer_table[3].box.max_x, 3 * MM);
  EXPECT_EQ(layer_table[3].box.max_y, 7 * MM + MM / 2);
}

TEST_F(CopyTest, CopyNcWithTracesTurnsTracesAndArcsIntoTools) {
  // The draw aperture has a tool here, number 3, so the trace and the arc both land on rack
  // position 2. The arc keeps its centre, ends and direction.
  install_list(0, {{APT_DRAW, 10, 3, MM / 4}, {APT_ROUND, 11, 0, 2 * MM}});
  install_rack({MM, MM, MM});
  fill_board(0, "ROUT.GBR");
  message_capture messages;
  auto sources = only({0});
  EXPECT_EQ(copy_layers_run(sources.data(), 1, 0, 1, 1, 1), 2);
  EXPECT_EQ(absolute_items(1),
            (lines{"trace 2 0 0 10000000 0", "arc 2 5000000 5000000 10000000 5000000 5000000 10000000 ccw"}));
}

// A rack needs as many entries as the highest tool number, since positions follow the numbers.
// ensure_rack_for_tools gives 0 when a usable rack is there, 1 when there are neither tools nor a
// rack, and -1 when the rack cannot grow far enough. One message names the highest missing tool:
// tools 2 and 5 without a rack report T05 alone.
TEST_F(CopyTest, MissingToolsGrowTheRackWithDrillEntries) {
  struct row {
    const char* what;
    std::vector<int32_t> rack;  // empty: no rack
    std::vector<int> tools;
    int quiet;
    int result;
    lines messages;
    int count;
  };
  const row rows[] = {
      {"rack covers the tools", {MM, MM, MM}, {3, 1}, 0, 0, {}, 3},
      {"one tool beyond", {MM, MM}, {3, 1}, 0, 0, {"Tool T03 is not in the drill rack"}, 3},
      {"quiet", {MM}, {4}, 1, 0, {}, 4},
      {"no rack", {}, {2, 5}, 0, 0, {"Tool T05 is not in the drill rack"}, 5},
      {"no tools, no rack", {}, {0, 0}, 0, 1, {}, 0},
      {"no tools, a rack", {MM}, {0}, 0, 0, {}, 1},
      {"beyond any rack", {}, {255}, 0, -1, {"Tool T255 is not in the drill rack", "rack is full"}, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // The rows share one fixture, so the rack and lists of the row before have to go first; a rack
    // left over would turn a "no rack" row into another case.
    drill_rack_reset();
    aperture_lists_reset();
    std::vector<list_row> list;
    for (int t : r.tools) list.push_back({APT_ROUND, 10, t, MM});
    install_list(0, list);
    if (!r.rack.empty()) install_rack(r.rack, "OLD.RCK");
    message_capture messages;
    EXPECT_EQ(ensure_rack_for_tools(0, r.quiet, 2), r.result);
    EXPECT_EQ(messages.texts(), r.messages);
    EXPECT_EQ(drill_rack_count(), r.count);
    // Holds for the rows where the rack grew. It is then marked as changed and keeps its name,
    // while a newly made one is called UNTITLED and takes its units from the third argument, 2.
    if (r.count > static_cast<int>(r.rack.size())) {
      EXPECT_EQ(drill_rack_changed(), 1);
      EXPECT_EQ(set_version(drill_rack()), RACK_VERSION);
      EXPECT_STREQ(drill_rack_name(), r.rack.empty() ? "UNTITLED" : "OLD.RCK");
      if (r.rack.empty()) {
        EXPECT_EQ(drill_rack()[SET_UNITS], 2);
      }
      for (int p = 0; p < r.count; ++p) {
        const rack_entry e = decode_rack_entry(rack_entry_at(drill_rack(), p));
        EXPECT_EQ(e.type_byte, APT_DRILL);
        // Entries that were there keep their 1 mm, and added ones have diameter 0, as the list's
        // aperture size is not taken for a drill.
        EXPECT_EQ(e.diameter, p < static_cast<int>(r.rack.size()) ? MM : 0);
      }
    }
  }
}

TEST_F(CopyTest, CopyNcShowsTheMissingToolAndCopiesOntoTheGrownRack) {
  standard_list();
  install_rack({MM});
  fill_board(0, "BOARD.GBR");
  message_capture messages;
  auto sources = only({0});
  // Growing the rack does not stop the copy: the pad on tool 2 goes onto the entry just added, so
  // both pads arrive.
  EXPECT_EQ(copy_layers_run(sources.data(), 1, 1, 0, 1, 1), 2);
  EXPECT_EQ(messages.texts(), lines{"Tool T02 is not in the drill rack"});
  EXPECT_EQ(drill_rack_count(), 2);
}

TEST_F(CopyTest, NothingCopiedLeavesTheDestinationAsItWas) {
  install_list(0, {{APT_ROUND, 10, 0, MM}});
  fill_board(0, "BOARD.GBR");
  // A value other than the default, so that a copy which set the destination's list before finding
  // that it had nothing to do would be noticed.
  layer_table[5].aperture_set = 3;
  message_capture messages;
  auto sources = only({0});
  EXPECT_EQ(copy_layers_run(sources.data(), 5, 1, 1, 1, 1), -1);
  EXPECT_EQ(messages.texts(), lines{"Nothing copied"});
  EXPECT_FALSE(layer_holds_data(5));
  EXPECT_EQ(layer_table[5].aperture_set, 3);
  EXPECT_EQ(layer_file_name(5), "");
  EXPECT_EQ(drill_rack(), nullptr);
}

TEST_F(CopyTest, NeitherPadsNorTracesAsksNothing) {
  standard_list();
  fill_board(0, "BOARD.GBR");
  fill_board(1, "KEEP.GBR");
  // The queued Yes is there to be left unused: if the release question were asked, it would let go
  // of the four items of KEEP.GBR and the checks below would fail.
  message_capture messages({1});
  auto sources = only({0});
  EXPECT_EQ(copy_layers_run(sources.data(), 1, 0, 0, 0, 1), -1);
  EXPECT_EQ(messages.all().size(), 0u);
  EXPECT_EQ(absolute_items(1).size(), 4u);
  EXPECT_EQ(layer_file_name(1), "KEEP.GBR");
}

TEST_F(CopyTest, ADestinationHoldingDataIsReleasedOrMergedInto) {
  // The result counts the items copied by this run, not those in the destination: No leaves the
  // one pad in place and adds four, giving result 4 but five items. Cancelling gives -1 and keeps
  // both the pad and the name.
  struct row {
    const char* what;
    int answer;
    long result;
    size_t items;
    const char* name;
  };
  const row rows[] = {
      {"Yes releases", 1, 4, 4, "(BOARD.CPY)"},
      {"No merges", 0, 4, 5, "(BOARD.MIX)"},
      {"Esc cancels", -1, -1, 1, "KEEP.GBR"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // Layers filled by the row before would add to this row's counts, so the storage is emptied
    // along with the lists.
    for (int l = 0; l < LAYER_COUNT; ++l) release_layer_storage(l);
    aperture_lists_reset();
    standard_list();
    fill_board(0, "BOARD.GBR");
    name_layer(1, "KEEP.GBR");
    store_record(1, 0, 0, 0, 0, 2, KIND_PADS, 0, 1);
    message_capture messages({r.answer});
    auto sources = only({0});
    EXPECT_EQ(copy_layers_run(sources.data(), 1, 1, 1, 0, 1), r.result);
    EXPECT_EQ(messages.questions(),
              lines{"Loaded data for \"KEEP.GBR\" will be released - OK?"});
    EXPECT_EQ(absolute_items(1).size(), r.items);
    EXPECT_EQ(layer_file_name(1), r.name);
  }
}

TEST_F(CopyTest, ADestinationAmongTheSourcesTakesTheOthersWithoutAQuestion) {
  standard_list();
  fill_board(0, "A.GBR");
  fill_board(1, "B.GBR");
  message_capture messages;
  auto sources = only({0, 1});
  // The destination's own four items stay where they are and are not copied onto themselves, so 4
  // are copied and it ends with 8. Releasing it would have thrown away one of the sources, so no
  // question is due.
  EXPECT_EQ(copy_layers_run(sources.data(), 1, 1, 1, 0, 1), 4);
  EXPECT_EQ(messages.all().size(), 0u);
  EXPECT_EQ(absolute_items(1).size(), 8u);
  EXPECT_EQ(layer_file_name(1), "(A.MIX)");
  // Copying a layer only into itself copies nothing.
  auto self = only({1});
  EXPECT_EQ(copy_layers_run(self.data(), 1, 1, 1, 0, 1), -1);
  EXPECT_EQ(messages.texts(), lines{"Nothing copied"});
  EXPECT_EQ(absolute_items(1).size(), 8u);
}

TEST_F(CopyTest, DeletedSuppressedAndInvisibleItemsAreNotCopied) {
  // The last value of the second row makes list position 1 invisible.
  install_list(0, {{APT_ROUND, 10, 1, MM}, {APT_ROUND, 11, 1, MM, 0, true}});
  name_layer(0, "A.GBR");
  // The four pads have coordinates 1 to 4, so the one that arrives identifies itself: just the
  // queried pad at 4,4 passes.
  store_record(0, 1, 1, 0, 0, 0, KIND_PADS, REC_DELETED, 1);
  store_record(0, 2, 2, 0, 0, 0, KIND_PADS, REC_SUPPRESSED, 1);
  store_record(0, 3, 3, 0, 0, 1, KIND_PADS, 0, 1);  // invisible aperture
  store_record(0, 4, 4, 0, 0, 0, KIND_PADS, REC_QUERIED, 1);
  message_capture messages;
  auto sources = only({0});
  EXPECT_EQ(copy_layers_run(sources.data(), 2, 1, 1, 0, 1), 1);
  // Copied items carry no marks; the deleted record was purged from the source.
  EXPECT_EQ(stored_records(2, KIND_PADS), lines{"00 0 4 4"});
  // Of four records the deleted one is gone; the suppressed pad and the one with the invisible
  // aperture are skipped by the copy but stay in the source.
  EXPECT_EQ(stored_records(0, KIND_PADS).size(), 3u);
}

TEST_F(CopyTest, PlainCopyAcrossListsTakesOrWarns) {
  standard_list();
  install_list(1, {{APT_ROUND, 10, 0, MM}, {APT_ROUND, 11, 0, MM}, {APT_ROUND, 12, 0, MM}});
  fill_board(0, "A.GBR");
  fill_board(1, "B.GBR");
  // fill_board leaves the layer on list A, so the second list is assigned by hand.
  layer_table[1].aperture_set = 1;
  message_capture messages;
  // An empty destination takes the first source's list.
  auto second = only({1});
  EXPECT_EQ(copy_layers_run(second.data(), 4, 1, 1, 0, 1), 4);
  EXPECT_EQ(layer_table[4].aperture_set, 1);
  EXPECT_EQ(messages.texts(), lines{});
  // Two sources on different lists: the warning, and the copy goes on.
  auto both = only({0, 1});
  EXPECT_EQ(copy_layers_run(both.data(), 5, 1, 1, 0, 1), 8);
  EXPECT_EQ(messages.texts(), lines{"combining layers using different aperture lists"});
  // With two lists the destination stays on that of the first source. Records from the other
  // source are then read through list A by their position.
  EXPECT_EQ(layer_table[5].aperture_set, 0);
}

TEST_F(CopyTest, ASourceWithoutItsListStopsAndKeepsWhatWasCopied) {
  standard_list();
  fill_board(0, "A.GBR");
  fill_board(2, "C.GBR");
  layer_table[2].aperture_set = 4;  // list E is not loaded
  message_capture messages;
  auto sources = only({0, 2, 3});  // layer 4 holds nothing and needs no list
  // The sources are taken in order, so layer 0 is complete before layer 2 stops the run. The
  // result is -1 even though four items were copied, and the destination is still named and shown,
  // with CPY because one source went in.
  EXPECT_EQ(copy_layers_run(sources.data(), 6, 1, 1, 0, 1), -1);
  // (The purge before the copy, rebuilding every layer's extents, has said
  // so once already.)
  ASSERT_FALSE(messages.texts().empty());
  EXPECT_EQ(messages.texts().back(), "Aperture List E is not loaded");
  EXPECT_EQ(absolute_items(6), absolute_items(0));
  EXPECT_EQ(layer_file_name(6), "(A.CPY)");
  EXPECT_EQ(layer_table[6].flags & LAYER_SHOWN, LAYER_SHOWN);
}

// Any nonzero value means stop, so the copy ends the first time it asks.
int break_now() { return 1; }

TEST_F(CopyTest, CtrlBreakStopsAfterABlock) {
  standard_list();
  name_layer(0, "BIG.GBR");
  // Ten pads more than a block holds, so that something is left to copy when the break is noticed.
  // The break is looked at between blocks, so exactly the first block arrives.
  for (int i = 0; i < PADS_PER_BLOCK + 10; ++i) store_record(0, i, i, 0, 0, 1, KIND_PADS, 0, 1);
  copy_break_set_hook(break_now);
  message_capture messages;
  auto sources = only({0});
  EXPECT_EQ(copy_layers_run(sources.data(), 1, 1, 1, 0, 1), -1);
  EXPECT_EQ(absolute_items(1, KIND_PADS).size(), static_cast<size_t>(PADS_PER_BLOCK));
  EXPECT_EQ(layer_file_name(1), "(BIG.CPY)");
  // Cleared so that no later copy is stopped by it. The checks above are EXPECTs, so this line is
  // reached even when one of them fails.
  copy_break_set_hook(nullptr);
}

TEST_F(CopyTest, ArcsStayWholeAcrossBlocks) {
  standard_list();
  name_layer(0, "ARCS.GBR");
  // An arc takes two records, which must lie in the same block. The directions alternate, and the
  // radius grows by one from arc to arc, so a lost or swapped arc can be told from its neighbours.
  for (int i = 0; i < 300; ++i) store_arc(0, 0, 0, i + 1, 0, 0, i + 1, 0, i % 2, 0, 1);
  // The destination's trace block has one free slot when the arcs come.
  for (int i = 0; i < TRACES_PER_BLOCK - 1; ++i) store_record(3, 0, 0, 1, 1, 0, KIND_TRACES, 0, 1);
  name_layer(3, "HALF.GBR");
  // Naming the destination as a source as well lets the arcs be added to its traces without the
  // release question.
  auto sources = only({0, 3});
  message_capture messages;
  EXPECT_EQ(copy_layers_run(sources.data(), 3, 0, 1, 0, 1), 300);
  const lines items = absolute_items(3, KIND_TRACES);  // checks the halves share blocks
  ASSERT_EQ(items.size(), static_cast<size_t>(TRACES_PER_BLOCK - 1 + 300));
  // The last arc has i = 299: radius 300, and clockwise because i is odd.
  EXPECT_EQ(items.back(), "arc 0 0 0 300 0 0 300 cw");
}

TEST_F(CopyTest, TheDestinationTakesTheCopyNodesOfTheFirstSourceWithCopies) {
  standard_list();
  fill_board(0, "A.GBR");
  fill_board(1, "B.GBR");
  // The nodes get offsets of (1, -1) and (2, -2) mm, which tells them apart and shows their order.
  // The mark on them is there to check that it is not carried over.
  for (int k = 1; k <= 2; ++k) {
    const uint32_t ref = copy_node_new();
    copy_node n;
    n.flags = REC_QUERIED;
    n.offset_x = k * MM;
    n.offset_y = -k * MM;
    // copy_node_new gives a reference, not the data; the fields are written through the node's
    // image before the node is linked to the layer.
    encode_copy_node(n, copy_node_image(ref));
    copy_node_append(0, ref);
  }
  // A single node on the second source: the destination must end with 2 nodes, not 1 from this
  // layer or 3 from both.
  const uint32_t other = copy_node_new();
  copy_node_append(1, other);
  message_capture messages;
  auto sources = only({0, 1});
  // Copy nodes do not multiply the result, which is the eight stored items.
  EXPECT_EQ(copy_layers_run(sources.data(), 9, 1, 1, 0, 1), 8);
  ASSERT_EQ(count_copy_nodes(9), 2);
  const copy_node second = decode_copy_node(copy_node_image(next_copy_node(first_copy_node(9))));
  EXPECT_EQ(second.offset_x, 2 * MM);
  EXPECT_EQ(second.offset_y, -2 * MM);
  EXPECT_EQ(second.flags, 0);
  // The destination has nodes of its own; linking those of the source would let a change to one
  // layer's copies alter the other's.
  EXPECT_NE(first_copy_node(9), first_copy_node(0));
}

}  // namespace
