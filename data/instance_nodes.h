// The copy nodes of a layer's instance chain: 16-byte images (flags, link,
// X and Y offset of the copy) linked through far-table references from the
// layer's own node. Owns their memory.
#pragma once

#include <cstdint>

inline constexpr int COPY_NODE_SIZE = 16;
inline constexpr int CN_FLAGS = 0;
inline constexpr int CN_LINK = 4;
inline constexpr int CN_OFFSET_X = 8;
inline constexpr int CN_OFFSET_Y = 12;

struct copy_node {
  uint8_t flags = 0;
  uint8_t spare[3] = {};
  uint32_t link = 0;
  int32_t offset_x = 0;
  int32_t offset_y = 0;
};
copy_node decode_copy_node(const uint8_t* image);
void encode_copy_node(const copy_node& n, uint8_t* image);

// A zero-filled node; 0 (after "out of memory") when there is no memory.
uint32_t copy_node_new();
// The node's 16 bytes, or null for a reference that is not a node.
uint8_t* copy_node_image(uint32_t ref);
// Links an unlinked node after the last node of the layer's chain.
void copy_node_append(int layer, uint32_t ref);
uint32_t first_copy_node(int layer);
uint32_t next_copy_node(uint32_t ref);
int count_copy_nodes(int layer);
// Unlinks and frees the layer's nodes flagged deleted; returns how many.
int purge_deleted_copy_nodes(int layer);
// Frees the whole chain (the layer's own node stays).
void free_copy_nodes(int layer);
