// The HPGL reading settings the user chooses in the HPGL reading dialog: the
// plotter of the default plot window and the arc, edge and unit corrections.
// They persist with the system configuration; until that record exists this
// module owns them, starting from the configuration's default values.
#pragma once

#include <cstdint>

struct hpgl_settings_record {
  uint8_t hpgl_plotter_row = 0;   // row 0-87 of the plotter table: P1 and P2 of IN
  uint8_t hpgl_ignore_chord = 0;  // 1: true arcs where exact; 0: arcs by the chord tolerance
  uint8_t hpgl_edge_adjust = 0;   // 1: polygon edges move inwards by half the pen width
  uint8_t hpgl_units_adjust = 0;  // 1: a plotter unit is 0.001" (25 um / 1.016)
};

// The settings in force for the next file read.
extern hpgl_settings_record hpgl_settings;

// The configuration's defaults.
void hpgl_settings_reset();
