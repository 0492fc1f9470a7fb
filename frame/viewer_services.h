// The viewer's one service installer. It sits above the toolkit and the
// viewer's libraries (data, readers, viewer, output), which are siblings of the
// toolkit and may not call it, so that every hook the viewer needs is
// installed in one place.
#pragma once

#include <vector>

#include "platform/service_hook.h"

// The toolkit's services for motarnex (install_toolkit_services), then:
// the readers' BREAK check from the key reader (a key waiting is taken and
// counts as a key pressed) and the redraw's key waits and Ctrl Break poll
// from the key reader and the break count (a pending break is consumed),
// the checkplot's Ctrl Break poll from the same count and its closing tone
// from the toolkit's beep 0, the edits' discard of the viewer's zoom
// captures, the aperture list and drill rack screens (install_list_screens),
// and the viewer's F6 and its save reminder from the work file. The redraw's
// status line, panels, cursor and overlays are the viewer's own while it
// runs (it sets them over these and puts these back). The reading error
// window and the redraw's listing keep the batch behaviour until their
// screens are in, and the copy's break poll its batch use. Returns every
// hook of
// the libraries the viewer links with what was done about it.
std::vector<service_hook> install_viewer_services();
