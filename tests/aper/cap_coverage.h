// Test oracle: which points of the plane a compiled aperture covers, by
// walking its records with the reader state (current point, width, line
// ends) and testing the point against every drawn piece. Square ends stop
// flat at the end points; round ends add half-width discs. An arc whose end
// point is its start point is a full circle.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct cap_piece {
  enum kind_t { LINE, ARC, RECTANGLE, DISC } kind;
  double x0, y0, x1, y1;  // start and end (line, arc), corners (rectangle)
  double cx, cy;          // centre (arc, disc)
  double width;           // stroke width; radius of a disc
  bool clockwise;
  bool round_ends;
};

// The pieces drawn by the records of a .CAP image (header included).
std::vector<cap_piece> cap_pieces(const uint8_t* image, int length);

bool piece_covers(const cap_piece& piece, double x, double y);
bool covers(const std::vector<cap_piece>& pieces, double x, double y);

// A picture of the coverage for failure messages: rows from top to bottom,
// '#' covered, '.' not, over the square [-half, half] in `cells` steps.
std::string coverage_picture(const std::vector<cap_piece>& pieces, double half, int cells);

#include <functional>

using region = std::function<bool(double x, double y)>;

// Compares coverage with the expected region on a grid over [-half, half]^2
// (steps of `step`, offset so that grid points avoid round numbers). Points
// within `margin` of the region's boundary are skipped. Returns the number
// of points where they differ; `report` gets the first few.
int coverage_mismatches(const std::vector<cap_piece>& pieces, const region& inside, double half,
                        double step, double margin, std::string* report = nullptr);

// Compiles `text` and returns the pieces it draws.
std::vector<cap_piece> pieces_of(const std::string& text);
