// The DEDU scanner: turns a description text into tokens for the parser by
// longest match over a fixed pattern table. Owns the read position in the
// text (where the editor lands after a failed compile), the value of the
// last number and whether a unit keyword has been seen.
#pragma once

enum aper_token {
  TOKEN_END = 0,
  TOKEN_ERROR = 256,  // reserved for the parser, never returned
  TIMES = 257,
  APER_MM,
  APER_INCH,
  APER_MIL,
  APER_MICRON,
  PLOT_ABS,
  PLOT_REL,
  ARC,
  RECTANGLE,
  REL_ARC,
  REL_RECTANGLE,
  ROUND,
  MOVE,
  DRAW,
  LINEWEIGHT,
  MIRROR_X,
  MIRROR_Y,
  ROTATE,
  LINETYPE,
  OCTAGON,
  ANNULUS,
  THERMAL,
  OVAL,
  CROSSHAIR,
  MOIRE,
  QUAD,
  DQUAD,
  ARGMNT,  // 284
};

// Longest token (separator runs included) the scanner accepts; one more
// character that could still extend a token is a compile error.
constexpr int SCAN_TOKEN_LIMIT = 99;

// Starts scanning `text` of `length` bytes. The text ends at `length` or at
// the first byte 0xFF, the end mark, whichever comes first.
void aper_scan_start(const char* text, int length);

// The next token code; for ARGMNT the number is in token_value(), for a unit
// keyword token_value() holds the keyword's code. 0 at the end of the text
// and after an unexpected character (which is reported). A token that grows
// past SCAN_TOKEN_LIMIT characters is reported ("yylex: Token buffer
// overflow"), scan_position goes to its first character and the scan ends:
// every later call gives 0 and the parser reports nothing more. Bytes 0x80-0xFE match nothing:
// each is copied to standard output and skipped.
int aper_next_token();

// Index of the last character read (-1 before the first read).
int scan_position();
double token_value();
bool units_declared();
// Whether a token overflowed in this scan.
bool scan_halted();

void aper_scan_reset();
