// The work in progress file in the program's own process: Save All and
// Restore All through the Layers menu, the round trip of the whole work into
// a fresh program (records, lists, rack, configuration, viewer state, Undo),
// the file's layout, older files, and damaged files cut at every section
// boundary or changed at random, which must end cleanly and leave a
// consistent program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/messages.h"
#include "data/aperture_list.h"
#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/custom_aperture.h"
#include "data/drill_rack.h"
#include "data/instance_nodes.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "data/record_walk.h"
#include "frame/config_record.h"
#include "frame/layer_list.h"
#include "frame/work_file.h"
#include "output/copy_layers.h"
#include "platform/byte_image.h"
#include "platform/clock.h"
#include "tests/frame/frame_fixture.h"
#include "tests/support/message_capture.h"
#include "tests/support/splitmix_random.h"
#include "ui/key_codes.h"
#include "viewer/edit_ops.h"
#include "viewer/viewer_state.h"

namespace {

constexpr int HEAD = 51 + 2 + 15 * 18 + 382;
constexpr int TAIL_WITHOUT_SETS = 2 + CONFIG_RECORD_SIZE + 11 * 2 + 4;

// The whole work as a test compares it: what a fresh program must have
// again after the restore.
struct work_state {
  std::string dump;
  std::vector<std::string> layers;  // the records, without their handles and links
  std::vector<std::string> lists;   // image (custom pointers cleared), custom images, name
  std::string rack;
  std::string config;
  std::string config_name;
  std::string viewer;  // the record, less what follows from the world window
  std::string zoom;
};

std::string bytes_of(const uint8_t* p, size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

std::string layer_image(int layer) {
  layer_record r = layer_table[layer];
  r.node.link = 0;
  for (int kind = 0; kind < KIND_COUNT; ++kind) {
    r.first_block[kind] = r.last_block[kind] = r.first_marked[kind] = r.last_marked[kind] = block_ref{};
  }
  uint8_t image[LAYER_RECORD_SIZE];
  encode_layer_record(r, image);
  return bytes_of(image, sizeof image);
}

std::string list_image(int set) {
  const uint8_t* list = aperture_set(set);
  std::string out = std::string(set < APERTURE_LIST_COUNT ? aperture_list_name(set) : drill_rack_name()) + "|";
  if (!list) return out;
  const int count = set_count(list);
  if (set == RACK_SET) return out + bytes_of(list, static_cast<size_t>(rack_bytes(count)));
  std::string image = bytes_of(list, static_cast<size_t>(aperture_list_bytes(count)));
  for (int p = 0; p < count; ++p) {
    std::memset(&image[static_cast<size_t>(6 + 64 * p + APE_CUSTOM_IMAGE)], 0, 4);
    if (const uint8_t* custom = custom_image(aperture_entry_at(list, p)))
      out += bytes_of(custom, static_cast<size_t>(custom_image_length(custom)));
  }
  return out + image;
}

work_state state_now() {
  work_state s;
  for (int layer = 0; layer < LAYER_COUNT; ++layer) s.layers.push_back(layer_image(layer));
  for (int set = 0; set < APERTURE_SET_COUNT; ++set) s.lists.push_back(list_image(set));
  uint8_t config[CONFIG_RECORD_SIZE];
  config_encode(system_config, config);
  s.config = bytes_of(config, sizeof config);
  s.config_name = config_file_name;
  uint8_t viewer[VIEWER_STATE_SIZE];
  encode_viewer_state(viewer);
  // The window and its units per pixel follow from the centre and the scale
  // when the viewer next applies the view.
  std::memset(viewer + VS_WINDOW, 0, 16);
  std::memset(viewer + VS_UNITS_PER_PIXEL, 0, 16);
  s.viewer = bytes_of(viewer, sizeof viewer);
  uint8_t zoom[ZOOM_HISTORY_FILE_SIZE];
  encode_zoom_history(zoom);
  s.zoom = bytes_of(zoom, sizeof zoom);
  return s;
}

void expect_same(const work_state& a, const work_state& b) {
  EXPECT_EQ(a.dump, b.dump);
  for (int layer = 0; layer < LAYER_COUNT; ++layer) EXPECT_EQ(a.layers[layer], b.layers[layer]) << "layer " << layer + 1;
  for (int set = 0; set < APERTURE_SET_COUNT; ++set) EXPECT_EQ(a.lists[set], b.lists[set]) << "set " << set;
  EXPECT_EQ(a.config, b.config);
  EXPECT_EQ(a.config_name, b.config_name);
  EXPECT_EQ(a.viewer, b.viewer);
  EXPECT_EQ(a.zoom, b.zoom);
}

// Every layer holding data has the chains its counts say, and its dump.
void expect_consistent() {
  for (int layer = 0; layer < LAYER_COUNT; ++layer) {
    SCOPED_TRACE(layer + 1);
    for (int kind = 0; kind < KIND_COUNT; ++kind) {
      int32_t n = 0;
      block_ref last;
      walk_record_blocks(layer, kind, [&](const block_ref& ref, const uint8_t* b) {
        EXPECT_EQ(block_prev(b), last);
        last = ref;
        ++n;
      });
      EXPECT_EQ(n, layer_table[layer].block_count[kind]);
      EXPECT_EQ(last, layer_table[layer].last_block[kind]);
    }
    EXPECT_EQ(layer_holds_data(layer), layer_table[layer].block_count[0] + layer_table[layer].block_count[1] > 0);
    EXPECT_EQ(count_copy_nodes(layer), layer_table[layer].copy_count);
  }
}

class WorkFile : public FrameTest {
 protected:
  // The example board read into layers 1 and 2 through the Layers menu,
  // both shown; then offset by (1, -2) mm and turned by 90 degrees, layer 1
  // copied into layer 3, and a zoom history.
  void load_and_edit() {
    start();
    run_keys({KEY_F1, KEY_ENTER, KEY_ENTER, KEY_DOWN, -15, 'T', KEY_ENTER, KEY_F1, 'D', KEY_ENTER, KEY_ENTER,
              KEY_ESC},
             [] { layers_menu(); });
    ASSERT_TRUE(layer_holds_data(0) && layer_holds_data(1));
    layer_add_flags(0, LAYER_SHOWN);
    layer_add_flags(1, LAYER_SHOWN);
    bool in_list[LAYER_COUNT] = {};
    in_list[0] = in_list[1] = true;
    edit_layers_apply(in_list);
    edit_begin();
    ASSERT_EQ(offset_apply(1000000, -2000000), 1);
    edit_begin();
    ASSERT_EQ(rotate_apply(ROTATE_90, 5000000, 3000000), 1);
    bool sources[LAYER_COUNT] = {};
    sources[0] = true;
    ASSERT_GT(copy_layers_run(sources, 2, 1, 1, 0, 0), 0);
    viewer_zoom.depth = 3;
    for (int i = 0; i < 3; ++i) {
      viewer_zoom.entries[i].cx = 1000 * (i + 1);
      viewer_zoom.entries[i].cy = -500 * i;
      viewer_zoom.entries[i].scale = 4000 >> i;
      viewer_zoom.entries[i].step_level = static_cast<uint8_t>(i);
    }
    ASSERT_EQ(work_edited_state(), 3);
  }
  work_state state() {
    work_state s = state_now();
    s.dump = dump();
    return s;
  }
  // Where the sections of `file` end: the head's parts, each layer, the
  // tail's parts (the lists and rack as memory holds them now).
  std::vector<size_t> boundaries(const std::string& file) {
    std::vector<size_t> at = {51, 53, 53 + 270, HEAD};
    size_t p = HEAD;
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
      const auto* r = reinterpret_cast<const uint8_t*>(file.data() + p);
      p += LAYER_RECORD_SIZE + static_cast<size_t>(get_i32(r + LR_PAD_BLOCKS) + get_i32(r + LR_TRACE_BLOCKS)) *
                                   RECORD_BLOCK_SIZE +
           static_cast<size_t>(get_i16(r + LR_COPY_COUNT)) * COPY_NODE_SIZE;
      at.push_back(p);
    }
    for (size_t n : {size_t{2}, size_t{CONFIG_RECORD_SIZE}, size_t{22}}) at.push_back(p += n);
    for (int set = 0; set < APERTURE_SET_COUNT; ++set) {
      const uint8_t* list = aperture_set(set);
      if (!list) continue;
      size_t n = set == RACK_SET ? rack_bytes(set_count(list)) : aperture_list_bytes(set_count(list));
      for (int q = 0; set != RACK_SET && q < set_count(list); ++q)
        if (const uint8_t* c = custom_image(aperture_entry_at(list, q))) n += custom_image_length(c);
      at.push_back(p += n);
    }
    at.push_back(p += 4);
    EXPECT_EQ(p, file.size());
    return at;
  }
};

TEST_F(WorkFile, SaveAllAndRestoreAllBringTheWholeWorkIntoAFreshProgram) {
  load_and_edit();
  // F6, the name, Enter: saved; the layers are no longer "Edited".
  run_keys({KEY_F6, 'W', 'O', 'R', 'K', KEY_ENTER, KEY_ESC}, [] { layers_menu(); });
  ASSERT_FALSE(dir_.read("WORK.PWK").empty());
  EXPECT_NE(work_edited_state(), 3);
  EXPECT_STREQ(work_file_name, "WORK.PWK");
  const work_state saved = state();
  ASSERT_NE(saved.dump.find("L3 "), std::string::npos);

  fresh();
  // F7, the name, Enter; the fresh program's configuration (the defaults,
  // no file) is offered for saving before the file's replaces it: No.
  run_keys({KEY_F7, 'W', 'O', 'R', 'K', KEY_ENTER, 'N', SCRIPT_SNAPSHOT, KEY_ESC}, [] { layers_menu(); });
  expect_same(saved, state());
  EXPECT_NE(snapshot().find("Configuration: BOARD.PED"), std::string::npos) << snapshot();
  EXPECT_NE(snapshot().find(" 3 Loaded"), std::string::npos) << snapshot();
  EXPECT_EQ(viewer_view_reset_pending(), 1);
  // Nothing was edited since: the exit asks nothing about the work.
  message_capture capture;
  EXPECT_EQ(ask_save_work(0), 1);
  EXPECT_TRUE(capture.questions().empty());
}

TEST_F(WorkFile, UndoAfterARestoreReversesTheLastEditAsBeforeTheSave) {
  load_and_edit();
  ASSERT_EQ(write_work_file("W.PWK"), 1);
  const std::string before = dump();
  ASSERT_EQ(undo_edit(), 1);
  const std::string undone = dump();
  ASSERT_NE(undone, before);

  fresh();
  work_read_report report;
  ASSERT_EQ(read_work_file("W.PWK", 0, &report), 1);
  EXPECT_EQ(report.tail_taken, 1);
  EXPECT_EQ(report.layers_read, LAYER_COUNT);
  EXPECT_EQ(dump(), before);
  EXPECT_EQ(undo_edit(), 1);
  EXPECT_EQ(dump(), undone);
  EXPECT_EQ(undo_edit(), 1);
  EXPECT_EQ(dump(), before);
}

TEST_F(WorkFile, AWorkFileOfEmptyLayersHoldsTheHeadTheRecordsAndTheTail) {
  display_up();
  ASSERT_EQ(write_work_file("EMPTY.PWK"), 1);
  EXPECT_EQ(dir_.read("EMPTY.PWK").size(), static_cast<size_t>(HEAD + 35 * 168 + TAIL_WITHOUT_SETS));
  EXPECT_EQ(HEAD + 35 * 168 + TAIL_WITHOUT_SETS, 51 + 2 + 270 + 382 + 35 * 168 + 1264);
  const std::string file = dir_.read("EMPTY.PWK");
  EXPECT_EQ(get_i16(reinterpret_cast<const uint8_t*>(file.data() + HEAD)), 1786);
  EXPECT_EQ(get_i16(reinterpret_cast<const uint8_t*>(file.data() + HEAD + 35 * 168)), 1236);
  EXPECT_EQ(file.substr(file.size() - 4), std::string(4, '\0'));
}

TEST_F(WorkFile, SavingTwiceWithoutEditsWritesTheSameFile) {
  load_and_edit();
  ASSERT_EQ(write_work_file("ONE.PWK"), 1);
  ASSERT_EQ(write_work_file("TWO.PWK"), 1);
  EXPECT_EQ(dir_.read("ONE.PWK"), dir_.read("TWO.PWK"));
  message_capture capture;
  EXPECT_EQ(ask_save_work(0), 1);
  EXPECT_TRUE(capture.questions().empty());
}

TEST_F(WorkFile, TheSaveQuestionOnlyWhenTheWorkIsEditedAndEscKeepsEverything) {
  load_and_edit();
  {
    message_capture capture({-1});
    EXPECT_EQ(ask_save_work(1), -1);
    EXPECT_EQ(capture.questions(), std::vector<std::string>{"Do you want to save the work in progress?"});
    EXPECT_TRUE(layer_holds_data(0));
  }
  {
    // No, and every layer is released.
    message_capture capture({0});
    EXPECT_EQ(ask_save_work(1), 1);
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
      EXPECT_FALSE(layer_holds_data(layer));
      EXPECT_EQ(layer_table[layer].flags, 0);
    }
  }
}

TEST_F(WorkFile, AFileOfOlderLayerRecordsHasNoTailAndOffersItsConfiguration) {
  load_and_edit();
  ASSERT_EQ(write_work_file("W.PWK"), 1);
  const work_state saved = state();
  std::string file = dir_.read("W.PWK");
  const std::vector<size_t> at = boundaries(file);
  for (int layer = 0; layer < LAYER_COUNT; ++layer) put_i16(reinterpret_cast<uint8_t*>(&file[at[3 + layer]]), 1785);
  dir_.write("OLD.PWK", file);

  fresh();
  {
    message_capture capture({1});
    work_read_report report;
    ASSERT_EQ(read_work_file("OLD.PWK", 1, &report), 1);
    EXPECT_EQ(report.tail_taken, 0);
    EXPECT_EQ(report.layers_read, LAYER_COUNT);
    ASSERT_FALSE(capture.questions().empty());
    EXPECT_EQ(capture.questions()[0], "This work uses configuration \"BOARD.PED\".  Load it now?");
  }
  // Yes loaded the configuration with its list and rack.
  EXPECT_STREQ(config_file_name, "BOARD.PED");
  EXPECT_NE(aperture_list(0), nullptr);
  EXPECT_EQ(dump(), saved.dump);
}

TEST_F(WorkFile, ALayerToBeShownAfterARestoreIsShown) {
  load_and_edit();
  layer_clear_flags(1, LAYER_SHOWN);
  layer_add_flags(1, LAYER_SHOW_AFTER_RESTORE);
  ASSERT_EQ(write_work_file("W.PWK"), 1);
  fresh();
  ASSERT_EQ(read_work_file("W.PWK", 0, nullptr), 1);
  EXPECT_EQ(layer_table[1].flags & (LAYER_SHOWN | LAYER_SHOW_AFTER_RESTORE), LAYER_SHOWN);
}

TEST_F(WorkFile, NoFileOrNoWorkFileChangesNothing) {
  load_and_edit();
  const std::string before = dump();
  dir_.write("TEXT.PWK", std::string(2000, 'x'));
  struct Case {
    const char* name;
    const char* message;
  };
  const Case cases[] = {{"NONE.PWK", "error reading \"NONE.PWK\""},
                        {"TEXT.PWK", "\"TEXT.PWK\" is not a valid PWK file"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    message_capture capture;
    EXPECT_EQ(read_work_file(c.name, 0, nullptr), 0);
    EXPECT_EQ(capture.texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(dump(), before);
  }
}

TEST_F(WorkFile, AFileThatCannotBeWrittenIsReportedAndLeftNowhere) {
  load_and_edit();
  message_capture capture;
  EXPECT_EQ(write_work_file("NOSUCH/W.PWK"), -1);
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"disk full or other error writing \"NOSUCH/W.PWK\""});
}

// The current work of the damage tests: the saved work restored, and list C
// loaded on top (the file has no list C: a tail taken releases it).
class DamagedWorkFile : public WorkFile {
 protected:
  void SetUp() override {
    WorkFile::SetUp();
    load_and_edit();
    ASSERT_EQ(write_work_file("W.PWK"), 1);
    file_ = dir_.read("W.PWK");
    at_ = boundaries(file_);
  }
  void current_work() {
    fresh();
    message_capture quiet;
    ASSERT_EQ(read_work_file("W.PWK", 0, nullptr), 1);
    ASSERT_EQ(load_aperture_list(2, "BOARD.APR"), 1);
    current_ = state();
  }
  std::string file_;
  std::vector<size_t> at_;
  work_state current_;
};

TEST_F(DamagedWorkFile, ACutAtEverySectionBoundaryEndsCleanly) {
  std::vector<size_t> cuts;
  for (size_t b : at_) {
    cuts.push_back(b);
    if (b + 1 < file_.size()) cuts.push_back(b + 1);
  }
  cuts.push_back(0);
  for (size_t cut : cuts) {
    SCOPED_TRACE(cut);
    current_work();
    dir_.write("CUT.PWK", file_.substr(0, cut));
    message_capture capture;
    work_read_report report;
    const int result = read_work_file("CUT.PWK", 0, &report);
    expect_consistent();
    // Layer sections whole before the cut.
    int whole = 0;
    for (int layer = 0; layer < LAYER_COUNT; ++layer) whole += at_[4 + layer] <= cut ? 1 : 0;
    if (cut < static_cast<size_t>(HEAD) + 2) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(capture.texts(), std::vector<std::string>{"error reading \"CUT.PWK\""});
      expect_same(current_, state());
      continue;
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(report.layers_read, whole);
    const bool tail = cut >= file_.size() - 4;
    EXPECT_EQ(report.tail_taken, tail ? 1 : 0);
    // A tail not taken leaves the lists, the rack and the configuration.
    if (!tail) {
      EXPECT_EQ(list_image(2), current_.lists[2]);
      EXPECT_EQ(list_image(0), current_.lists[0]);
      EXPECT_EQ(list_image(RACK_SET), current_.lists[RACK_SET]);
    } else {
      EXPECT_EQ(aperture_list(2), nullptr);
    }
    if (whole < LAYER_COUNT) {
      EXPECT_FALSE(capture.texts().empty());
      // The layers past the damage are empty.
      for (int layer = LAYER_COUNT - 1 - whole; layer >= 0; --layer) EXPECT_FALSE(layer_holds_data(layer));
    }
  }
}

TEST_F(DamagedWorkFile, RandomDamageEndsCleanlyAndLeavesAConsistentProgram) {
  splitmix_random random(29);
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE(round);
    std::string damaged = file_;
    const int changes = random.uniform(1, 12);
    for (int k = 0; k < changes; ++k) {
      // Mostly the words that steer the reading: tags, counts, lengths.
      const size_t near = at_[static_cast<size_t>(random.uniform(0, static_cast<int>(at_.size()) - 1))];
      size_t p = random.uniform(0, 3) == 0 ? static_cast<size_t>(random.uniform(0, static_cast<int>(damaged.size()) - 1))
                                           : near + static_cast<size_t>(random.uniform(0, 20));
      if (p >= damaged.size()) continue;
      damaged[p] = static_cast<char>(random.uniform(0, 255));
    }
    if (random.uniform(0, 4) == 0) damaged.resize(static_cast<size_t>(random.uniform(0, static_cast<int>(damaged.size()))));
    fresh();
    dir_.write("BAD.PWK", damaged);
    message_capture capture;
    read_work_file("BAD.PWK", 0, nullptr);
    expect_consistent();
    // What was restored can be drawn on, purged, saved and read again.
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
      layer_table[layer].extents_stale = 1;
      recompute_extents(layer, 1);
    }
    dump();
    ASSERT_EQ(write_work_file("AGAIN.PWK"), 1);
    const std::string again = dump();
    fresh();
    work_read_report report;
    EXPECT_EQ(read_work_file("AGAIN.PWK", 0, &report), 1);
    EXPECT_EQ(report.layers_read, LAYER_COUNT);
    EXPECT_EQ(dump(), again);
  }
}

TEST_F(WorkFile, TheReminderComesAfterTheIntervalWhileTheWorkIsEdited) {
  display_up();
  system_config.reminder_minutes = 5;
  layer_table[4].edited = 3;
  message_capture capture;
  // The first viewer entry starts the clock.
  EXPECT_EQ(save_reminder_due(), 0);
  clock_advance_ticks(static_cast<uint32_t>(CLOCK_TICKS_PER_SECOND * 60 * 4));
  EXPECT_EQ(save_reminder_due(), 0);
  clock_advance_ticks(static_cast<uint32_t>(CLOCK_TICKS_PER_SECOND * 61));
  EXPECT_EQ(save_reminder_due(), 1);
  ASSERT_FALSE(capture.progress().empty());
  EXPECT_EQ(capture.progress().back(), "MO-TARNEX Viewer: press {H} for Help >> SAVE ({F6}) <<");
  // Not while no layer's edited byte is 3, however long ago.
  layer_table[4].edited = 1;
  clock_advance_ticks(static_cast<uint32_t>(CLOCK_TICKS_PER_SECOND * 3600 * 5));
  EXPECT_EQ(save_reminder_due(), 0);
  // Nor with the interval 0.
  layer_table[4].edited = 3;
  system_config.reminder_minutes = 0;
  EXPECT_EQ(save_reminder_due(), 0);
  // A save starts the interval again.
  system_config.reminder_minutes = 5;
  EXPECT_EQ(save_reminder_due(), 1);
  ASSERT_EQ(write_work_file("W.PWK"), 1);
  layer_table[4].edited = 3;
  EXPECT_EQ(save_reminder_due(), 0);
}

}  // namespace
