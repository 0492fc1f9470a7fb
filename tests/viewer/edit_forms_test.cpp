// The Edit menu's forms, Undo, Setup and the aperture listing driven by
// keys on a small board: each form gives the records of the engine's own
// call, Undo gives the records back exactly.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/aperture_list.h"
#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/layer_table.h"
#include "data/records.h"
#include "data/units.h"
#include "gfx/view_navigation.h"
#include "tests/support/message_capture.h"
#include "tests/viewer/screen_fixture.h"
#include "ui/key_codes.h"
#include "viewer/aperture_listing.h"
#include "viewer/command_settings.h"
#include "viewer/edit_forms.h"
#include "viewer/edit_ops.h"
#include "viewer/edit_state.h"
#include "viewer/mark_items.h"
#include "viewer/setup_screen.h"

namespace {

class EditForms : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    board();
    command_settings.display_units = 1;
    before_ = snapshot_of_data();
  }
  static std::string snapshot_of_data() { return EditTest::snapshot(); }
  // What the form made, Undo back to the start, then the engine's own call
  // on the same data, which must make the same.
  void same_as_engine(const std::function<int()>& engine) {
    const std::string by_form = snapshot_of_data();
    EXPECT_NE(by_form, before_);
    EXPECT_EQ(undo_command(), 1);
    EXPECT_EQ(snapshot_of_data(), before_);
    EXPECT_EQ(engine(), 1);
    EXPECT_EQ(snapshot_of_data(), by_form);
  }
  void window_ready_and_marked() {
    mark_window_ready({mm(5), mm(5), mm(40), mm(40)});
    ASSERT_EQ(query_mark(0, 0), 4);
  }
  std::string before_;
};

TEST_F(EditForms, OffsetFromKeysIsTheEnginesOffset) {
  int redraw = 0;
  // "all" stays; X 2 mm, Y 3 mm typed over the defaults.
  run_keys({KEY_DOWN, '2', KEY_DOWN, '3', KEY_ENTER}, [&] { redraw = offset_command(); });
  EXPECT_EQ(redraw, 1);
  EXPECT_EQ(layer_table[0].offset_x, mm(2));
  EXPECT_EQ(layer_table[0].offset_y, mm(3));
  EXPECT_EQ(layer_table[1].offset_x, mm(3));
  EXPECT_EQ(layer_table[1].offset_y, mm(2));
  EXPECT_EQ(edit_state.last_edit, EDIT_OFFSET);
  same_as_engine([] { return offset_apply(mm(2), mm(3)); });
}

TEST_F(EditForms, OffsetDefaultsAreTheCursorFromTheRelativeOrigin) {
  view_state.rel_x = mm(20);
  view_state.rel_y = mm(20);
  run_keys({SCREEN_SNAPSHOT, KEY_ENTER}, [&] { offset_command(); });
  EXPECT_NE(snapshot().find("X  (mm) : 10.000"), std::string::npos) << snapshot();
  EXPECT_NE(snapshot().find("Y  (mm) : 5.000"), std::string::npos) << snapshot();
  EXPECT_EQ(layer_table[0].offset_x, mm(10));
  EXPECT_EQ(layer_table[0].offset_y, mm(5));
}

TEST_F(EditForms, TheLayersFieldChoosesTheLayersEdited) {
  // "2" typed over "all": only layer 2 moves.
  run_keys({'2', KEY_DOWN, '1', KEY_DOWN, '0', KEY_ENTER}, [&] { offset_command(); });
  EXPECT_EQ(std::string(edit_state.edit_layers_text), "2");
  EXPECT_EQ(edit_state.edit_enabled_count, 1);
  EXPECT_EQ(layer_table[0].offset_x, 0);
  EXPECT_EQ(layer_table[1].offset_x, mm(2));
  // "not 2": layer 1 only; a hidden layer is never enabled.
  layer_table[1].flags &= static_cast<uint8_t>(~LAYER_SHOWN);
  run_keys({KEY_CTRL_X, 'a', 'l', 'l', KEY_DOWN, '1', KEY_DOWN, '0', KEY_ENTER}, [&] { offset_command(); });
  EXPECT_EQ(edit_state.edit_enabled_count, 1);
  EXPECT_EQ(layer_table[0].offset_x, mm(1));
  EXPECT_EQ(layer_table[1].offset_x, mm(2));
}

TEST_F(EditForms, EscapeChangesNothing) {
  window_ready_and_marked();
  int redraw = -5;
  run_keys({KEY_DOWN, '7', KEY_ESC}, [&] { redraw = rotate_command(); });
  // The marks were dropped by the start of the edit: the picture must lose
  // its highlights, but the data and the undo state are as they were.
  EXPECT_EQ(redraw, 1);
  EXPECT_EQ(edit_state.last_edit, EDIT_NONE);
  EXPECT_EQ(query_marked(KIND_PADS), 0);
  messages_.clear();
  EXPECT_EQ(undo_command(), 0);
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"can't undo"});
}

TEST_F(EditForms, RotateAboutTheCursorIsTheEnginesRotation) {
  // The defaults: 90 degrees about the cursor (30, 25) mm.
  run_keys({KEY_ENTER}, [&] { EXPECT_EQ(rotate_command(), 1); });
  EXPECT_EQ(edit_state.rotation_choice, ROTATE_90);
  EXPECT_EQ(edit_state.edit_centre_x, mm(30));
  EXPECT_EQ(edit_state.edit_centre_y, mm(25));
  same_as_engine([] { return rotate_apply(ROTATE_90, mm(30), mm(25)); });
}

TEST_F(EditForms, RotateTakesTheChoiceAndUserCoordinatesSnapped) {
  command_settings.user_origin_x = mm(1);
  command_settings.user_origin_y = mm(2);
  command_settings.snap_grid = mm(4);
  command_settings.snap_edit_centres = 1;
  view_state.cursor_x = mm(30.5);
  view_state.cursor_y = mm(24);
  // 180 chosen by its first character; the centre stays at its default:
  // the cursor snapped to the 4 mm grid from the user origin, (29, 26) mm,
  // shown as (28, 24) in user coordinates.
  run_keys({KEY_DOWN, '1', SCREEN_SNAPSHOT, KEY_ENTER}, [&] { rotate_command(); });
  EXPECT_NE(snapshot().find("degrees of rotation: 180"), std::string::npos) << snapshot();
  EXPECT_NE(snapshot().find("X  (mm) : 28.000"), std::string::npos) << snapshot();
  EXPECT_NE(snapshot().find("Y  (mm) : 24.000"), std::string::npos) << snapshot();
  EXPECT_EQ(edit_state.rotation_choice, ROTATE_180);
  EXPECT_EQ(edit_state.edit_centre_x, mm(29));
  EXPECT_EQ(edit_state.edit_centre_y, mm(26));
  same_as_engine([] { return rotate_apply(ROTATE_180, mm(29), mm(26)); });
}

TEST_F(EditForms, MirrorsFromKeysAreTheEnginesMirrors) {
  command_settings.user_origin_y = mm(1);
  // mirror Y about Y = 5 typed in user coordinates: 6 mm in the world.
  run_keys({KEY_DOWN, '5', KEY_ENTER}, [&] { EXPECT_EQ(mirror_command(1), 1); });
  EXPECT_EQ(edit_state.last_edit, EDIT_MIRROR_Y);
  same_as_engine([] { return mirror_apply(1, mm(6)); });
  ASSERT_EQ(undo_command(), 1);
  // mirror X about the cursor's X, the default.
  run_keys({SCREEN_SNAPSHOT, KEY_ENTER}, [&] { EXPECT_EQ(mirror_command(0), 1); });
  EXPECT_NE(snapshot().find("About X=  (mm) : 30.000"), std::string::npos) << snapshot();
  same_as_engine([] { return mirror_apply(0, mm(30)); });
}

TEST_F(EditForms, AQuarterTurnFourTimesAndTwoMirrorsGiveTheRecordsBack) {
  for (int i = 0; i < 4; ++i) run_keys({KEY_ENTER}, [&] { rotate_command(); });
  EXPECT_EQ(snapshot_of_data(), before_);
  for (int i = 0; i < 2; ++i) run_keys({KEY_ENTER}, [&] { mirror_command(0); });
  EXPECT_EQ(snapshot_of_data(), before_);
}

TEST_F(EditForms, UndoOfUndoAppliesTheEditAgain) {
  run_keys({KEY_ENTER}, [&] { rotate_command(); });
  const std::string turned = snapshot_of_data();
  EXPECT_EQ(undo_command(), 1);
  EXPECT_EQ(snapshot_of_data(), before_);
  EXPECT_EQ(undo_command(), 1);
  EXPECT_EQ(snapshot_of_data(), turned);
}

TEST_F(EditForms, ARotationThatWouldLeaveTheCoordinateRangeIsRefused) {
  // About (-2147, 0) mm a quarter turn would put layer 1's Y beyond
  // 2147.47 mm: refused, nothing moves, nothing to undo.
  run_keys({KEY_DOWN, KEY_DOWN, '-', '2', '1', '4', '7', KEY_DOWN, '0', KEY_ENTER},
           [&] { rotate_command(); });
  EXPECT_EQ(messages_.texts(),
            std::vector<std::string>{
                "rotating would move data of layer 2 beyond the coordinate range - nothing rotated"});
  EXPECT_EQ(snapshot_of_data(), before_);
  EXPECT_EQ(edit_state.last_edit, EDIT_NONE);
  // A value beyond the form's range is held at it.
  messages_.clear();
  run_keys({KEY_DOWN, '9', '9', '9', '9', '9', KEY_ESC}, [&] { mirror_command(0); });
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"Value was out of range - now set at max"});
}

TEST_F(EditForms, SetupHidesALayerAndRefusesToShowOneWithoutItsList) {
  layer_table[2].aperture_set = 1;  // list B, not loaded
  int redraw = 0;
  // Layer 2 hidden; layer 3 cannot be shown; Enter leaves.
  run_keys({KEY_DOWN, KEY_RIGHT, 'h', SCREEN_SNAPSHOT, KEY_DOWN, 'V', KEY_ENTER}, [&] { redraw = setup_layers(); });
  EXPECT_EQ(redraw, 1);
  EXPECT_NE(snapshot().find(" 2 T h BOARD.DRL"), std::string::npos) << snapshot();
  EXPECT_EQ(layer_table[1].flags & (LAYER_SHOWN | LAYER_EDIT_ENABLED), 0);
  EXPECT_EQ(layer_table[2].flags & LAYER_SHOWN, 0);
  EXPECT_EQ(edit_state.edit_enabled_count, 1);
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{TXT_CANNOT_DISPLAY});
  // Nothing changed: no redraw.
  run_keys({KEY_ESC}, [&] { redraw = setup_layers(); });
  EXPECT_EQ(redraw, 0);
}

TEST_F(EditForms, SetupChangesTheSetOfALoadedLayerOnlyAfterYes) {
  message_capture answers({0, 1});
  // Layer 1 to the rack: No, then Yes.
  run_keys({'T', 'T', KEY_ESC}, [&] { setup_layers(); });
  EXPECT_EQ(answers.questions(), (std::vector<std::string>{TXT_CHANGE_SET_QUESTION, TXT_CHANGE_SET_QUESTION}));
  EXPECT_EQ(layer_table[0].aperture_set, RACK_SET);
  EXPECT_EQ(layer_table[0].extents_stale, 1);
}

TEST_F(EditForms, SetupTopMovesTheLayerToTheTop) {
  run_keys({KEY_DOWN, KEY_F8, KEY_ESC}, [&] { EXPECT_EQ(setup_layers(), 1); });
  EXPECT_EQ(std::string(layer_table[0].file_name), "BOARD.DRL");
  EXPECT_EQ(std::string(layer_table[1].file_name), "BOARD.GBR");
}

TEST_F(EditForms, TheApertureListingSwitchesUnitsAndMakesPositionsInvisible) {
  int redraw = -5;
  run_keys({'a', SCREEN_SNAPSHOT, KEY_CTRL_U, SCREEN_SNAPSHOT, KEY_ESC}, [&] { redraw = list_apertures(); });
  EXPECT_EQ(redraw, 0);
  const std::string mm_rows = snapshot();
  EXPECT_NE(mm_rows.find("Pos Drl R90 Code   Type      Dimensions"), std::string::npos) << mm_rows;
  // The list's units went one further.
  EXPECT_EQ(aperture_set(0)[SET_UNITS], UNIT_MIL);
  // Invisible: position 1 (the cursor's) made invisible, marked "*"; its
  // trace and arc are no longer marked by a query.
  run_keys({'A', 'I', KEY_ENTER, SCREEN_SNAPSHOT, KEY_ESC}, [&] { redraw = list_apertures(); });
  EXPECT_EQ(redraw, 1);
  EXPECT_NE(aperture_entry_at(aperture_set(0), 0)[APE_TYPE] & APERTURE_INVISIBLE, 0);
  mark_window_ready({mm(5), mm(5), mm(40), mm(40)});
  EXPECT_EQ(query_mark(0, 0), 2);
  EXPECT_EQ(query_marked(KIND_TRACES), 0);
  // A set that is not loaded.
  messages_.clear();
  run_keys({'C'}, [&] { redraw = list_apertures(); });
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"Aperture List C is not loaded"});
}

}  // namespace
