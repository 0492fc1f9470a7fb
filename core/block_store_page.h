// The chain of blocks inside one 16,384-byte page of the paged block store:
// each block is a 4-byte header (in_use, size) followed by its data. Pure
// functions over the page bytes; the block store owns the pages themselves.
#pragma once

#include <cstdint>

// Makes the page one free block of 16,380 bytes.
void page_format(uint8_t* page);

// First fit for `n` data bytes among the blocks from header offset `from` on
// (a block boundary). A free block larger than n + 4 is split, the rest
// becoming a new free block. Returns the data offset of the block taken, or 0
// when none fits; *taken is the free bytes used up (n + 4 when split, else the
// whole block).
int page_take(uint8_t* page, int from, int n, int* taken);

// Releases the block in use whose data starts at `data` and merges it with the
// free blocks that follow it. Returns the free bytes gained (its size plus 4
// for each merged header), or -1 when no block in use starts there.
int page_release(uint8_t* page, int data);

// Size of the block in use whose data starts at `data`, or -1.
int page_block_size(const uint8_t* page, int data);

// The largest free block of the page (0 when none).
int page_largest_free(const uint8_t* page);
