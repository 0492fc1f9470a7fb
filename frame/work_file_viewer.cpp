// The viewer's sections of the work file. The viewer screen does not hold
// its zoom history and state record yet: until it does, the images are kept
// here as the last restore brought them (zeros before), so that a work file
// saved after a restore carries them on unchanged.
#include "frame/work_file_viewer.h"

#include <cstdio>
#include <cstring>

#include "frame/layer_list.h"

namespace {

struct work_viewer_images {
  uint8_t zoom[WORK_ZOOM_BYTES] = {};
  uint8_t state[WORK_VIEWER_STATE_BYTES] = {};
};
work_viewer_images viewer_images;

constexpr int ZOOM_SCREEN_HANDLE = 16;  // the first two bytes of the saved-screen handle

}  // namespace

void work_viewer_encode(uint8_t* zoom, uint8_t* state) {
  std::memcpy(zoom, viewer_images.zoom, WORK_ZOOM_BYTES);
  std::memcpy(state, viewer_images.state, WORK_VIEWER_STATE_BYTES);
}

void work_viewer_decode(const uint8_t* zoom, const uint8_t* state) {
  std::memcpy(viewer_images.zoom, zoom, WORK_ZOOM_BYTES);
  for (int i = 0; i < WORK_ZOOM_ENTRIES; ++i) {
    uint8_t* entry = viewer_images.zoom + 2 + i * WORK_ZOOM_ENTRY_BYTES;
    entry[ZOOM_SCREEN_HANDLE] = 0;
    entry[ZOOM_SCREEN_HANDLE + 1] = 0;
  }
  std::memcpy(viewer_images.state, state, WORK_VIEWER_STATE_BYTES);
}

const char* work_viewer_status_text() {
  static char text[64];
  std::snprintf(text, sizeof text, "%s%s%s", PRODUCT_NAME, " Viewer: ", "press {H} for Help");
  return text;
}

void work_viewer_reset() { viewer_images = work_viewer_images{}; }
