// The viewer's copy of its configuration values.
#include "viewer/viewer_config.h"

#include "data/units.h"

viewer_config_record viewer_config;

int viewer_display_units() {
  const int u = viewer_config.display_units;
  return u >= 0 && u < UNIT_COUNT ? u : UNIT_INCH;
}

void viewer_config_reset() { viewer_config = viewer_config_record{}; }
