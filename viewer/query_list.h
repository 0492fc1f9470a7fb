// The query list: one 20-byte item per marked pad, trace or copy, kept in a
// temporary file while the list is open, and the header and row texts that
// the list window shows and prints. Owns the open list (its file, name and
// counts). The window itself only calls these.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

inline constexpr int QUERY_ITEM_SIZE = 20;

enum query_item_kind { QUERY_PAD = 0, QUERY_TRACE = 1, QUERY_COPY = 2 };

// One listed item, coordinates in world units (the layer offset added).
// Traces (arcs too) have their second point; a copy has its number (0 the
// layer's own data) in `copy` and its origin in x, y.
struct query_item {
  int layer = 0;  // 0-34
  int kind = QUERY_PAD;
  int aperture = 0;
  int copy = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t x2 = 0;
  int32_t y2 = 0;
};
// Byte 0 layer, 1 kind, 2 aperture position, 3 reserved, 4-19 four i32:
// x, y, then x2, y2 (traces) or the copy number and 0 (copies).
void encode_query_item(const query_item& item, uint8_t* image);
query_item decode_query_item(const uint8_t* image);

extern const char* const TXT_QUERY_HELP;  // "{J}ump to #?, {F10} lists apertures, {Alt P} prints this list"
extern const char* const TXT_JUMP_ITEM;   // "Jump %s"

// Creates the item file and writes one item per marked record of every
// layer (from the last layer to the first, traces before pads, blocks in
// chain order), or per marked instance node while the editing mode is
// copies. A Ctrl Break stops the collection: the list holds what was
// collected. 1, or 0 after "out of memory" when the file cannot be made.
int query_list_open();
// Closes the file and removes it.
void query_list_close();

// Items in the open list.
long query_list_count();
// Item `index` (0-based). 1, or 0 when there is no such item.
int query_list_item(long index, query_item* out);

// The two header lines (joined by "\n") in display `units`: the pads and
// traces marked, or for copies the copies marked.
std::string query_list_header(int units);
// The row of item `index` (its number is index + 1), "" without it.
std::string query_list_row(long index, int units);
// The row text of one item with number `number`.
std::string format_query_row(long number, const query_item& item, int units);
// The colour a row is drawn in: its layer's colour.
int query_list_row_colour(long index);

// The whole list as printed: the header and every row, one line each.
// 1, or 0 when writing failed.
int query_list_print(FILE* out, int units);

// J: the point of item `number` (1-based) into *x, *y. 1, or 0 when there
// is no such item.
int query_list_jump(long number, int32_t* x, int32_t* y);

// Test support: closes and removes an open list.
void query_list_reset();
