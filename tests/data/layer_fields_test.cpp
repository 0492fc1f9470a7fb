// Tests of the layer-record fields other modules change through data/.
#include <gtest/gtest.h>

#include "data/aperture_sets.h"
#include "data/layer_table.h"

namespace {

// The layer table is global, so it is reset before and after. Adding two flags and clearing one
// must leave exactly LAYER_HOLDS_DATA, which shows that clearing spares the other bits.
TEST(LayerFields, EachSetterChangesOnlyItsFieldOfItsLayer) {
  layer_table_reset();
  layer_set_aperture_set(3, RACK_SET);
  layer_set_colour(3, 12);
  layer_add_flags(3, LAYER_SHOWN | LAYER_HOLDS_DATA);
  layer_clear_flags(3, LAYER_SHOWN);
  layer_set_edited(3, 1);
  EXPECT_EQ(layer_table[3].aperture_set, RACK_SET);
  EXPECT_EQ(layer_table[3].colour, 12);
  EXPECT_EQ(layer_table[3].flags, LAYER_HOLDS_DATA);
  EXPECT_EQ(layer_table[3].edited, 1);
  // The neighbours on both sides would show a write that landed one record off.
  for (int layer : {2, 4}) {
    SCOPED_TRACE(layer);
    EXPECT_EQ(layer_table[layer].aperture_set, 0);
    EXPECT_EQ(layer_table[layer].colour, 0);
    EXPECT_EQ(layer_table[layer].flags, 0);
    EXPECT_EQ(layer_table[layer].edited, 0);
  }
  layer_table_reset();
}

}  // namespace
