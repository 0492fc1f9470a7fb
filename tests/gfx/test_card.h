// Test helper: a test card that uses every pixel primitive, drawn on the page
// in force, with the places the checks look at.
#pragma once

struct test_card_layout {
  int swatch_x[16], swatch_y;  // centre of the colour swatches
  int cross_x, cross_y;        // the XOR crosshair
  int title_y;                 // bottom line of the title text (text row 0)
};

// Draws the card. With `round_trip` a part of it is saved, drawn over and
// restored, which must leave the same card.
test_card_layout test_card_draw(bool round_trip);
// The title text the card shows in text row 0.
const char* test_card_title();
