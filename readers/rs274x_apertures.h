// Aperture definitions of RS-274-X data (%ADD): the standard templates as
// the list's own aperture types where one fits (C Round or Annulus, R
// Rectangle or Square, O Oblong, an octagon P Octagon), everything else and
// every macro as a custom aperture with its .CAP image built from the shapes.
// Entries go into the layer's list: a new one named after the file when the
// layer has none, else through the adding rules of missing codes. Owns the
// definitions of the file being read.
#pragma once

#include <string>

// `text` is the block after "AD" ("D10C,0.5X0.2"): the definition is kept
// for the code's first selection. Always 1 (a bad one is reported).
int define_aperture(const std::string& text);
// The list position of a code the file defined, its entry made at the first
// call; -1 when the file did not define it or its entry could not be made
// (reported then).
int defined_aperture_position(int code);
// The name a list made from data file `file_name` gets: the file's name
// with the extension "APR".
std::string list_name_for_file(const std::string& file_name);

void defined_apertures_reset();
