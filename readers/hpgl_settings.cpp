// The HPGL reading settings.
#include "readers/hpgl_settings.h"

hpgl_settings_record hpgl_settings;

void hpgl_settings_reset() { hpgl_settings = hpgl_settings_record{}; }
