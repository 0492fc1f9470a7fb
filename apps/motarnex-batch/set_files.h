// Loading the aperture list and drill rack files named on the command line
// into list A and the rack.
#pragma once

// 1 loaded, 0 after its message.
int batch_load_aperture_list(int set, const char* file_name);
int batch_load_drill_rack(const char* file_name);
