// Storing, compacting and re-flagging the pads and traces of the layers: the
// record operations every reader, the editor and the outputs call. Owns the
// addresses of the layers' current blocks, the marked-record counters and the
// editing-copies switch.
#pragma once

#include <cstdint>

#include "data/layer_table.h"
#include "data/records.h"

// Appends a record to the layer's chain of `kind` (for pads only x1/y1 are
// used). Returns the record's address, valid until the next block-store
// operation, or null when no block could be had. `update_extents` widens the
// block's extents by the record with its aperture margins.
uint8_t* store_record(int layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      int aperture_position, int kind, int flags, int update_extents);

// Appends an arc as two trace records in one block; returns the first half.
uint8_t* store_arc(int layer, int32_t centre_x, int32_t centre_y, int32_t start_x,
                   int32_t start_y, int32_t end_x, int32_t end_y, int aperture_position,
                   int clockwise, int flags, int update_extents);

// Rebuilds block and layer extents of a layer holding data whose extents are
// stale; with `rebuild_flags` also the flag summaries and marked-block
// handles. Shows "Aperture List %s is not loaded" and leaves the extents
// empty when the layer's set is missing.
void recompute_extents(int layer, int rebuild_flags);

// Extents kept while storing. A reader that stores every record of a layer
// with `update_extents` brackets the reading with these two: the blocks then
// already hold their extents, and extents_after_storing gives the layer the
// extents, flag summaries and marked-block handles recompute_extents(layer, 1)
// gives, from the block headers alone. Whenever the kept block extents could
// differ from rebuilt ones (a record stored without extents, an aperture
// entry or the layer's set changed after records were stored with it, a
// failed arc, entries whose margins depend on the record before them) it
// calls recompute_extents(layer, 1) instead.
void store_extents_begin(int layer);
void extents_after_storing(int layer);
// Whether the block extents of the layer are still those a rebuild would
// give (since store_extents_begin); ends the bracket.
bool store_extents_end(int layer);

// Removes deleted records and copy nodes from every layer, packing each chain
// and returning emptied blocks; a layer left without records is released.
void purge_deleted();

// Records (or, while editing copies, kind 0 calls: instance nodes) having any
// of `from_bits` lose them and gain `to_bits`. Returns how many changed.
long change_record_flags(int kind, int from_bits, int to_bits);

// Returns every block of both chains and the copy nodes, and empties the
// layer: counts, handles, extents, flag summaries, the holds-data flag and the
// edited byte are cleared; the name, colour, set, offsets and the other layer
// flags stay. Asks nothing.
void release_layer_storage(int layer);

// Running counts of marked records per kind, for mark REC_SELECTED or
// REC_QUERIED; change_record_flags keeps them, marking adds to them.
long marked_record_count(int kind, int mark);
void add_marked_records(int kind, int mark, long n);
void clear_marked_records(int kind, int mark);

// Whether the editor works on copies (its copies editing mode): kind 0 flag
// changes then act on instance nodes.
void set_editing_copies(int on);
int editing_copies();

// Must be called by anything that frees or replaces a layer's blocks other
// than through this module: the stored addresses of current blocks go.
void forget_current_blocks();

// Test support: forgets current blocks, counters and the copies switch.
void layer_store_reset();
