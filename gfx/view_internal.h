// What the navigation files share: the overlays that follow the cursor.
#pragma once

// The crosshair and the dragged window box or pan line, which move with the
// cursor (the grid marks stay).
void view_cursor_overlays_hide();
void view_cursor_overlays_show();
