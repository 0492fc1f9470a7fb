// The viewer's sections of the work file, through the viewer's own images.
#include "frame/work_file_viewer.h"

#include "viewer/edit_state.h"
#include "viewer/viewer_state.h"

// Carries the zoom history and viewer state between the work file's buffers and the viewer, with
// the build stopping if their sizes disagree.
static_assert(WORK_ZOOM_BYTES == ZOOM_HISTORY_FILE_SIZE);
static_assert(WORK_VIEWER_STATE_BYTES == VIEWER_STATE_SIZE);
static_assert(WORK_ZOOM_ENTRIES == VIEWER_ZOOM_ENTRIES && WORK_ZOOM_ENTRY_BYTES == ZOOM_ENTRY_FILE_SIZE);

// No lengths are passed: zoom needs 2 + 15 * 18 = 272 bytes, state 382.
void work_viewer_encode(uint8_t* zoom, uint8_t* state) {
  encode_zoom_history(zoom);
  encode_viewer_state(state);
}

void work_viewer_decode(const uint8_t* zoom, const uint8_t* state) {
  decode_zoom_history(zoom);
  decode_viewer_state(state);
  viewer_request_view_reset();
}

const char* work_viewer_status_text() { return viewer_status_text(); }

