// The configuration values of the viewer, copied in and out around it.
#include "frame/viewer_link.h"

#include <cstring>

#include "frame/config_record.h"
#include "frame/work_file.h"
#include "viewer/command_settings.h"
#include "viewer/draw_settings.h"
#include "viewer/viewer_config.h"
#include "viewer/viewer_forms.h"
#include "viewer/viewer_loop.h"
#include "viewer/viewer_state.h"

// Copies the configuration into the viewer's records and back around each use of the viewer.
// layers_view and config_bed_form load, run the viewer or its bed form, then store; the save
// command only stores, as it runs while the viewer's values are the current ones. Changes made in
// between live in the viewer's records until they are stored.
void viewer_settings_load() {
  const config_record& c = system_config;
  viewer_config_record& v = viewer_config;
  v.g0 = c.grid_g0;
  // The size is the destination's, here and in the copy back, so both arrays must stay equally
  // large.
  std::memcpy(v.grid_multipliers, c.grid_levels, sizeof v.grid_multipliers);
  v.grid_marks_on = c.grid_marks;
  v.freehand = c.freehand;
  v.zoom_capture = c.zoom_capture;
  v.display_units = c.display_units;
  v.bed_units = c.bed_units;
  v.user_origin_x = c.user_origin_x;
  v.user_origin_y = c.user_origin_y;
  v.aspect_ratio = c.aspect_ratio;
  // A style number outside the known range is replaced by the normal style.
  draw_settings.draw_style = c.draw_style < STYLE_COUNT ? c.draw_style : uint8_t{STYLE_NORMAL};
  draw_settings.inverted_y = c.invert_y;
  plotter_bed = {c.bed[BED_MIN_X], c.bed[BED_MIN_Y], c.bed[BED_MAX_X], c.bed[BED_MAX_Y]};
  command_settings.snap_edit_centres = c.snap_edit_centres;
}

void viewer_settings_store() {
  config_record& c = system_config;
  const viewer_config_record& v = viewer_config;
  c.grid_g0 = v.g0;
  std::memcpy(c.grid_levels, v.grid_multipliers, sizeof c.grid_levels);
  c.grid_marks = v.grid_marks_on;
  c.freehand = v.freehand;
  c.zoom_capture = v.zoom_capture;
  c.display_units = v.display_units;
  c.bed_units = v.bed_units;
  c.user_origin_x = v.user_origin_x;
  c.user_origin_y = v.user_origin_y;
  c.aspect_ratio = v.aspect_ratio;
  c.draw_style = draw_settings.draw_style;
  c.invert_y = draw_settings.inverted_y;
  c.bed[BED_MIN_X] = plotter_bed.min_x;
  c.bed[BED_MIN_Y] = plotter_bed.min_y;
  c.bed[BED_MAX_X] = plotter_bed.max_x;
  c.bed[BED_MAX_Y] = plotter_bed.max_y;
}

int layers_view() {
  viewer_settings_load();
  const int r = viewer_run(viewer_view_reset_pending());
  // Stored whatever the viewer returned.
  viewer_settings_store();
  // After a failed entry the request stays pending for the next attempt.
  if (r == 1) viewer_clear_view_reset();
  return r;
}

int config_bed_form() {
  // The form edits the viewer's records, so they must hold the configured bed first.
  viewer_settings_load();
  const int changed = bed_size_form();
  viewer_settings_store();
  if (changed == 1) viewer_request_view_reset();
  return changed;
}

int viewer_save_work_command() {
  // Must come before the save, or the work would be written with the older configuration values.
  viewer_settings_store();
  return save_work();
}
