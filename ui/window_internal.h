// Shared by the window modules of the toolkit only.
#pragma once

#include "ui/windows.h"

namespace ui_detail {

// The record of an open window, or null.
window* window_record(int handle);
void window_draw_frame(int handle);

}  // namespace ui_detail
