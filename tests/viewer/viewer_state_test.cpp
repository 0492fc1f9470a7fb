// The viewer state record and the zoom history as the work file keeps them:
// every field at its offset, reserved bytes carried through, captures never
// read back, the status text and the work file's hooks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/graphics_device.h"
#include "gfx/view_navigation.h"
#include "gfx/world_window.h"
#include "platform/byte_image.h"
#include "tests/support/message_capture.h"
#include "tests/support/test_services.h"
#include "viewer/draw_settings.h"
#include "viewer/edit_state.h"
#include "viewer/viewer_library.h"
#include "viewer/viewer_state.h"

namespace {

// Checks the byte layout in which the viewer state and the zoom history are stored, and a few
// small state functions. Images are built or read at fixed offsets with the put and get helpers,
// then passed through the decode and encode functions, whose other side is the global records. The
// field and reserved-range tables drive both directions of the round trip. Since the records and
// hooks are global, the fixture resets everything before and after a test.
class ViewerState : public testing::Test {
 protected:
  void SetUp() override { reset_all(); }
  void TearDown() override { reset_all(); }
};

// One stored number: where it lies, how many bytes it takes and the value to expect. Values of 2
// and 4 bytes are signed and those of 1 byte unsigned, as read_field() and write_field() treat
// them.
struct Field {
  int offset;
  int width;  // 1, 2 or 4 bytes
  long value;
};

// A value for every viewer field, at the offsets the work file keeps.
const Field FIELDS[] = {
    {0, 2, 321},        {2, 2, -7},         {4, 4, 123456},    {8, 4, 6543},
    {12, 4, -2540000},  {16, 4, 127000},    {36, 4, 11},       {40, 4, -12},
    {76, 4, 1000},      {80, 4, 1001},      {116, 2, 5},       {122, 2, -6},
    {156, 4, 77},       {160, 4, -78},      {164, 4, 90},      {168, 4, 91},
    {246, 4, 400},      {250, 4, -401},     {258, 2, 10},      {260, 2, 9},
    {262, 2, 3},        {264, 2, 4},        {266, 4, 254000},  {270, 4, 508000},
    {274, 4, 5080000},  {278, 4, -5080000}, {282, 4, 10160000}, {294, 4, 17},
    {298, 4, 13},       {310, 2, 1},        {312, 2, 250},     {340, 1, 1},
    {196, 2, EDIT_PADS},
};

// The 2-byte and 4-byte reads keep the sign, so the -7 stored at offset 2 comes back as -7 and not
// 65529.
long read_field(const uint8_t* image, const Field& f) {
  if (f.width == 1) return get_u8(image + f.offset);
  return f.width == 2 ? get_i16(image + f.offset) : get_i32(image + f.offset);
}

void write_field(uint8_t* image, const Field& f) {
  if (f.width == 1) put_u8(image + f.offset, static_cast<uint8_t>(f.value));
  else if (f.width == 2) put_i16(image + f.offset, static_cast<int16_t>(f.value));
  else put_i32(image + f.offset, static_cast<int32_t>(f.value));
}

// The reserved ranges of the record.
const int RESERVED[][2] = {{60, 16}, {84, 8}, {102, 8}, {114, 2}, {180, 8},
                           {286, 8}, {302, 8}, {314, 10}, {341, 41}};

TEST_F(ViewerState, AnImageReadIsWrittenBackByteForByte) {
  std::vector<uint8_t> in(VIEWER_STATE_SIZE, 0);
  for (const Field& f : FIELDS) write_field(in.data(), f);
  // Each byte gets its own value within its range, so a shifted copy shows up as well as a lost
  // one. The longest range has 41 bytes and ends at 0xC8, still within a byte.
  for (const auto& r : RESERVED)
    for (int i = 0; i < r[1]; ++i) in[r[0] + i] = static_cast<uint8_t>(0xA0 + i);
  // These two doubles are units per pixel for X and Y. They are not in FIELDS because the encoder
  // takes them from the world window, as it does the four bounds at offsets 20 to 32.
  put_f64(in.data() + 324, 2540.5);
  put_f64(in.data() + 332, 1270.25);
  decode_viewer_state(in.data());

  // The decoded fields are where the viewer keeps them.
  EXPECT_EQ(view_state.view_scale, 6543);
  EXPECT_EQ(view_state.cursor_x, -2540000);
  EXPECT_EQ(view_state.rel_y, -78);
  EXPECT_EQ(viewer_state.step_grid, 254000);
  EXPECT_EQ(viewer_state.snap_level, 4);
  EXPECT_EQ(draw_settings.slowdown, 250);
  EXPECT_EQ(draw_settings.zoom_capture, 1);
  EXPECT_EQ(edit_state.editing_mode, EDIT_PADS);

  // With the world window that those units per pixel and bounds describe,
  // the image comes back as it was read.
  world_window_set(0, 0, 1, 1, 0);
  // The window keeps pixels per unit and the record units per pixel, so the reciprocal goes in
  // here and the encoder turns it back.
  world_window.x_scale = 1.0 / 2540.5;
  world_window.y_scale = 1.0 / 1270.25;
  // The 0xEE filling makes any checked byte that the encoder fails to write stand out.
  std::vector<uint8_t> out(VIEWER_STATE_SIZE, 0xEE);
  encode_viewer_state(out.data());
  for (const Field& f : FIELDS) {
    SCOPED_TRACE(f.offset);
    EXPECT_EQ(read_field(out.data(), f), f.value);
  }
  for (const auto& r : RESERVED)
    for (int i = 0; i < r[1]; ++i) EXPECT_EQ(out[r[0] + i], 0xA0 + i) << r[0] + i;
  EXPECT_DOUBLE_EQ(get_f64(out.data() + 324), 2540.5);
  EXPECT_DOUBLE_EQ(get_f64(out.data() + 332), 1270.25);
}

TEST_F(ViewerState, TheWindowAndItsUnitsPerPixelComeFromTheWorldWindow) {
  // The clip size must be set before the window, which derives its scales from it: 10,000 units
  // over 100 pixels and 5,000 over 50 both give 100 units per pixel.
  screen_state.clip_width = 100;
  screen_state.clip_height = 50;
  world_window_set(-1000, -2000, 9000, 3000, 0);
  std::vector<uint8_t> out(VIEWER_STATE_SIZE, 0xEE);
  encode_viewer_state(out.data());
  EXPECT_EQ(get_i32(out.data() + 20), -1000);
  EXPECT_EQ(get_i32(out.data() + 24), -2000);
  EXPECT_EQ(get_i32(out.data() + 28), 9000);
  EXPECT_EQ(get_i32(out.data() + 32), 3000);
  EXPECT_DOUBLE_EQ(get_f64(out.data() + 324), 100.0);
  EXPECT_DOUBLE_EQ(get_f64(out.data() + 332), 100.0);
  // At start the reserved bytes are zero, and so are the unused ones.
  for (const auto& r : RESERVED)
    for (int i = 0; i < r[1]; ++i) EXPECT_EQ(out[r[0] + i], 0) << r[0] + i;
  EXPECT_EQ(get_i16(out.data() + 258), 10);
  EXPECT_EQ(get_i16(out.data() + 260), 10);
}

TEST_F(ViewerState, ZoomHistoryKeepsEighteenBytesAnEntryAndNoHandle) {
  // The depth may exceed the number of entries and must be stored as it is, not cut down to 15.
  viewer_zoom.depth = 17;
  for (int i = 0; i < VIEWER_ZOOM_ENTRIES; ++i) {
    // The remainders 11, 3 and 4 make the three byte fields differ from each other in most
    // entries, so swapped fields are noticed.
    viewer_zoom.entries[i] = {1000 * i, -1000 * i, 100 + i, static_cast<uint8_t>(i % 11),
                              static_cast<uint8_t>(i % 3), static_cast<uint8_t>(i % 4), nullptr};
  }
  std::vector<uint8_t> file(ZOOM_HISTORY_FILE_SIZE, 0xEE);
  encode_zoom_history(file.data());
  // A 2-byte depth and 15 entries of 18 bytes: 2 + 15 x 18 = 272.
  EXPECT_EQ(ZOOM_HISTORY_FILE_SIZE, 272);
  EXPECT_EQ(get_i16(file.data()), 17);
  // Entry 4 starts at byte 74. It holds three 4-byte numbers, three single bytes, a zero byte and
  // a 2-byte handle, also written as zero.
  const uint8_t* e4 = file.data() + 2 + 18 * 4;
  EXPECT_EQ(get_i32(e4), 4000);
  EXPECT_EQ(get_i32(e4 + 4), -4000);
  EXPECT_EQ(get_i32(e4 + 8), 104);
  EXPECT_EQ(e4[12], 4);
  EXPECT_EQ(e4[13], 1);
  EXPECT_EQ(e4[14], 0);
  EXPECT_EQ(e4[15], 0);
  EXPECT_EQ(get_u16(e4 + 16), 0);

  // Clearing the records first means that the values checked below can only have come from the
  // file image.
  viewer_state_reset();
  // Stale handles in the file are never taken.
  for (int i = 0; i < VIEWER_ZOOM_ENTRIES; ++i) put_u16(file.data() + 2 + 18 * i + 16, 0xBEEF);
  decode_zoom_history(file.data());
  EXPECT_EQ(viewer_zoom.depth, 17);
  for (int i = 0; i < VIEWER_ZOOM_ENTRIES; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(viewer_zoom.entries[i].cx, 1000 * i);
    EXPECT_EQ(viewer_zoom.entries[i].scale, 100 + i);
    EXPECT_EQ(viewer_zoom.entries[i].step_level, i % 11);
    EXPECT_EQ(viewer_zoom.entries[i].capture, nullptr);
  }
  // With no handle taken over, the flag must also say that no capture exists, or a zoom-out could
  // look for one.
  EXPECT_EQ(viewer_zoom.captures_exist, 0);
}

TEST_F(ViewerState, StatusTextFollowsThePanAndShift) {
  EXPECT_STREQ(viewer_status_text(), "MO-TARNEX Viewer: press {H} for Help");
  edit_state.drag_mode = DRAG_PAN;
  EXPECT_STREQ(viewer_status_text(), "pan:");
  edit_state.drag_mode = DRAG_SHIFT;
  EXPECT_STREQ(viewer_status_text(), "shift:");
}

TEST_F(ViewerState, ViewResetIsPendingAtStartAndUntilCleared) {
  // The request is already set after a reset, so the first check needs no call before it. Reading
  // the flag does not clear it; only viewer_clear_view_reset() does.
  EXPECT_EQ(viewer_view_reset_pending(), 1);
  viewer_clear_view_reset();
  EXPECT_EQ(viewer_view_reset_pending(), 0);
  viewer_request_view_reset();
  EXPECT_EQ(viewer_view_reset_pending(), 1);
}

int saved_count = 0;
// Returns the running count, so a result of 1 shows both that the hook ran and that its return
// value reached the caller.
int count_save() { return ++saved_count; }
int remind() { return 1; }

TEST_F(ViewerState, SaveWorkSaysNotAvailableUntilItsHookIsSet) {
  message_capture messages;
  // With no hook set, the call must return 0 and say so in a message, not jump through an empty
  // pointer.
  EXPECT_EQ(viewer_save_work(), 0);
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"not available yet"});
  EXPECT_EQ(viewer_save_reminder(), 0);
  save_work_set_hook(count_save);
  save_reminder_set_hook(remind);
  EXPECT_EQ(save_work_hook_is_set(), 1);
  EXPECT_EQ(save_reminder_hook_is_set(), 1);
  EXPECT_EQ(viewer_save_work(), 1);
  EXPECT_EQ(viewer_save_reminder(), 1);
  bool listed_work = false, listed_reminder = false;
  // The list is searched by setter name, so its order and any other hooks in it do not matter.
  for (const service_hook& h : viewer_hooks()) {
    if (std::strcmp(h.setter, "save_work_set_hook") == 0) listed_work = true;
    if (std::strcmp(h.setter, "save_reminder_set_hook") == 0) listed_reminder = true;
  }
  EXPECT_TRUE(listed_work);
  EXPECT_TRUE(listed_reminder);
  // viewer_reset() must drop both hooks, or later tests would still call the functions defined
  // here.
  viewer_reset();
  EXPECT_EQ(save_work_hook_is_set(), 0);
  EXPECT_EQ(save_reminder_hook_is_set(), 0);
}

}  // namespace
