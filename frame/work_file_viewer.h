// The viewer's part of the work file: the zoom history (its depth and the
// first 18 bytes of each of its 15 entries) and the 382-byte viewer state
// record, as images, and the viewer's status line the save reminder extends.
// The one place the work file reaches the viewer's state.
#pragma once

#include <cstdint>

inline constexpr int WORK_ZOOM_ENTRIES = 15;
inline constexpr int WORK_ZOOM_ENTRY_BYTES = 18;
inline constexpr int WORK_ZOOM_BYTES = 2 + WORK_ZOOM_ENTRIES * WORK_ZOOM_ENTRY_BYTES;  // sections 2-3
inline constexpr int WORK_VIEWER_STATE_BYTES = 382;                                   // section 4

// The images of sections 2-3 and of section 4 as the viewer holds them.
void work_viewer_encode(uint8_t* zoom, uint8_t* state);
// Back into the viewer (each zoom entry's saved-screen handle cleared); the
// viewer recomputes its view on its next entry.
void work_viewer_decode(const uint8_t* zoom, const uint8_t* state);
// The viewer's status line as it stands.
const char* work_viewer_status_text();
