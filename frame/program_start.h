// The frame of motarnex between the command line and the main menu bar:
// the start-up (configuration, data files named on the command line, the
// layer list and the title window), the main menu, the floating-point
// error and the way out with its save questions.
#pragma once

// Everything between the library set-up and the main menu.
void start_up(int argc, char** argv);
// Data-file names and patterns into free layers from `first_layer` on;
// the next layer to fill afterwards.
int assign_data_files(const char* pattern, int first_layer);
// The main menu bar; does not return.
[[noreturn]] void main_menu();
// 0 when the user does not want to quit; otherwise the exit sequence.
int quit_confirm();
// 0 when a save question was cancelled; otherwise the process ends (0).
int exit_program();
// The floating-point exception: its message, then the exit sequence.
void fp_error(int signal_number);

// The default colour of layer `index`.
int layer_default_colour(int index);
