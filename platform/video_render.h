// Turns the page in force into RGB pixels exactly as the screen shows it:
// the graphics page through the palette, the text page through its CP437
// font with the hardware cursor. Used by the presenters and the snapshots.
#pragma once

#include <cstdint>
#include <vector>

// Fills `rgb` with width x height RGB triplets, top row first. The text page
// is 640 pixels wide and rows x glyph height high; with `cursor_on` the
// hardware cursor is drawn (in the foreground colour of its cell).
void video_render_rgb(std::vector<uint8_t>& rgb, int* width, int* height, bool cursor_on);

// What video_render_rgb calls: the page as it is now has been shown, so the
// presenter must hear of the next touch at once.
void video_page_shown();

// The size video_render_rgb gives for the page in force.
void video_shown_size(int* width, int* height);

// The aspect the page is shown with: vertical pixels per horizontal pixel of
// equal length. The text page always fills a 640x400-shaped screen.
double video_shown_aspect();

// Scan lines first..last of a text cell of `glyph_height` lines that the
// cursor shape covers; 0 when the cursor is hidden. Shapes given for an
// 8-line cell (last line below 8) are stretched to taller cells as the VGA
// BIOS does.
int video_cursor_lines(int glyph_height, int* first, int* last);
