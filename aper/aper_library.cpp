// The aperture-description library's reset and its upward hooks.
#include "aper/aper_library.h"

#include "aper/generator.h"
#include "aper/report.h"
#include "aper/scanner.h"

void aper_reset() {
  aper_scan_reset();
  aper_report_reset();
  generator_reset();
}

std::vector<service_hook> aper_hooks() { return {}; }
