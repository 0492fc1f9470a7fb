// The program's doors to the toolkit's file-name entry, directory picker,
// list printer and display-type menu: every dialog of the frame reaches
// them through these few functions, so that they are one place to change
// when those screens change. Until the toolkit's own screens are in, each
// runs a one-line prompt in their stead.
#pragma once

#include "ui/list_view.h"

enum { FRAME_FILE_EXISTING = 1, FRAME_FILE_NEW = 0, FRAME_FILE_APPEND = -1 };

// Asks for a file name under `title` starting from `name` (room for
// `size` bytes); the default extension is added. With FRAME_FILE_EXISTING
// the file must exist ('cannot find file "%s"' and the question again).
// 1 with the name in `name`, -1 cancelled (the old name back).
int frame_file_prompt(char* name, int size, const char* title, const char* extension, int mode);

// Files chosen by a pattern, at most `max_count` of them, into `results`
// (each LAYER path of `size` bytes, `stride` bytes apart). The number chosen.
int frame_dir_pick(char* results, int stride, int size, int max_count, const char* extension);

// Writes every entry of a list window as drawn to a file or the printer
// ("PRN"), the name asked; 1 written, 0 cancelled, -1 failed. The chosen
// name is left in `name` (room for `size` bytes) for appending after it.
int frame_list_print(int window, list_draw_function draw, char* name, int size);

// The display type chosen, or `current` when the choice was cancelled.
int frame_display_menu(int row, int column, int current);
// A colour 0-15, or `current` when the choice was cancelled.
int frame_color_pick(int row, int column, int current);
