// What points at list positions, kept pointing at the same apertures when
// entries move: the records of the layers attached to a list, and the R90
// links between its entries.
#include "data/aperture_list_internal.h"
#include "data/layer_table.h"
#include "data/store_internal.h"

namespace {

// Hands the visitor a reference to the stored position byte, so it can rewrite a record in place
// as well as read it. The walk takes the layers that use this set and hold data, and for each
// record kind follows the chain of blocks from the layer's first one to a null reference.
template <typename Visit>
void walk_attached_records(int set, Visit visit) {
  for (int layer = 0; layer < LAYER_COUNT; ++layer) {
    const layer_record& l = layer_table[layer];
    if (l.aperture_set != set || !(l.flags & LAYER_HOLDS_DATA)) continue;
    for (int kind = 0; kind < KIND_COUNT; ++kind) {
      block_ref ref = layer_table[layer].first_block[kind];
      // The guard ends the walk after CHAIN_GUARD blocks, so a chain that loops back on itself
      // cannot hang the program.
      for (long guard = 0; !block_is_null(ref) && guard < CHAIN_GUARD; ++guard) {
        uint8_t* b = map_record_block(ref, 1);
        int n = block_records(b, kind);
        for (int i = 0; i < n; ++i) {
          uint8_t* r = block_record(b, kind, i);
          // An arc's second half holds its direction there.
          if (kind == KIND_TRACES && is_arc_second_half(r)) continue;
          visit(r[REC_APERTURE]);
        }
        ref = block_next(b);
      }
    }
  }
}

}  // namespace

// The map is indexed by the byte a record holds now, so it needs an element for each value that
// byte can take, also those past the list's end.
void renumber_attached_records(int set, const uint8_t* new_position) {
  walk_attached_records(set, [new_position](uint8_t& position) { position = new_position[position]; });
}

long count_aperture_uses(int set, int position) {
  long uses = 0;
  if (!list_set_valid(set) || position < 0 || position >= POSITION_MAP_SIZE) return 0;
  walk_attached_records(set, [&uses, position](uint8_t& at) { uses += at == position ? 1 : 0; });
  return uses;
}

void entry_inserted_links(int set, int position) {
  uint8_t* list = aperture_list(set);
  if (!list) return;
  uint8_t map[POSITION_MAP_SIZE];
  // An insertion at 3 leaves 2 as it is and turns 3 into 4. The cap stops the highest positions
  // from wrapping round to 0.
  for (int q = 0; q < POSITION_MAP_SIZE; ++q)
    map[q] = static_cast<uint8_t>(q < position ? q : std::min(q + 1, POSITION_NONE));
  renumber_attached_records(set, map);
  int count = set_count(list);
  for (int p = 0; p < count; ++p) {
    // The new entry's link was never an old position, so it must not be shifted.
    if (p == position) continue;
    uint8_t* e = aperture_entry_at(list, p);
    int r90 = get_i16(e + APE_R90);
    if (r90 >= position) put_i16(e + APE_R90, static_cast<int16_t>(r90 + 1));
  }
}

// Call this after the entry is gone and the count lowered; old_count is the count before that.
// Removing position 2 of 5 turns 3 into 2 and 4 into 3, gives records on 2 POSITION_NONE, and
// leaves 5 and up alone.
void entry_removed_links(int set, int position, int old_count) {
  uint8_t* list = aperture_list(set);
  if (!list) return;
  uint8_t map[POSITION_MAP_SIZE];
  for (int q = 0; q < POSITION_MAP_SIZE; ++q) {
    int to = q;
    if (q == position) to = POSITION_NONE;
    else if (q > position && q < old_count) to = q - 1;
    map[q] = static_cast<uint8_t>(to);
  }
  renumber_attached_records(set, map);
  int count = set_count(list);
  for (int p = 0; p < count; ++p) {
    uint8_t* e = aperture_entry_at(list, p);
    int r90 = get_i16(e + APE_R90);
    // A partner that is gone leaves the entry turning into itself.
    if (r90 == position) put_i16(e + APE_R90, static_cast<int16_t>(p));
    else if (r90 > position && r90 < old_count) put_i16(e + APE_R90, static_cast<int16_t>(r90 - 1));
  }
}
