// The paged block store: blocks of up to 16,380 bytes in ordinary memory while
// it lasts, then in expanded-memory pages, then in pages of a swap file in
// TMP, all behind one 6-byte handle. A block is reached by mapping its handle,
// which may bring its page into one of four frames; frames can be locked while
// pointers into them are in use. Owns the store's global state.
#pragma once

#include <cstdint>

enum {
  BLOCK_PAGE_SIZE = 16384,
  BLOCK_HEADER_SIZE = 4,
  BLOCK_MAX_SIZE = 16380,  // one block filling a fresh page
  BLOCK_REF_SIZE = 6,      // bytes of a handle inside a byte-image record
};

// Block handle. where: 0 ordinary memory, -1 a swap-file page, n >= 1 expanded
// memory logical page n - 1. For ordinary memory loc_a/loc_b hold a reference
// into the store's address table (never a machine address). All zero: null.
struct block_ref {
  int16_t where = 0;
  uint16_t loc_a = 0;
  uint16_t loc_b = 0;
};

inline bool block_is_null(const block_ref& r) {
  return r.where == 0 && r.loc_a == 0 && r.loc_b == 0;
}
inline bool operator==(const block_ref& a, const block_ref& b) {
  return a.where == b.where && a.loc_a == b.loc_a && a.loc_b == b.loc_b;
}
// The handle as the 6 bytes stored inside records (where, loc_a, loc_b).
void block_ref_put(uint8_t* p, const block_ref& r);
block_ref block_ref_get(const uint8_t* p);

// Which program's fatal texts a bad handle gives: shapewright stops with
// "null eptr" / "null dptr", motarnex with internal errors 93 / 94.
enum block_store_program { BLOCK_STORE_SHAPEWRIGHT = 0, BLOCK_STORE_MOTARNEX = 1 };
void block_store_set_program(int program);

// Once at program start: paged storage may be used. The four swap frames
// (64 KB) are taken from ordinary memory now; without room for them, or
// without a writable TMP folder (else /tmp), there is no swap file. The
// swap file and the expanded-memory pages are set up on first use (the
// first block that does not go to ordinary memory, or a question about
// paged storage below), so a run that needs neither creates neither. Before
// this call blocks live in ordinary memory only.
void block_store_init();

// Address of the new block's data, or null. A negative size asks for |size|
// bytes and skips ordinary memory.
void* block_alloc(int size, block_ref* ref);
// Releases a block; a null handle is ignored. The handle is not cleared.
void block_free(block_ref* ref);
// Address of the block's data, valid until the next store operation unless its
// frame is locked; with for_write the page is marked dirty.
void* block_map(const block_ref* ref, int for_write);
void block_lock(const block_ref* ref);
void block_unlock(const block_ref* ref);
void block_mark_dirty(const block_ref* ref);
void block_clear(block_ref* ref);

// Free bytes in expanded-memory pages.
long paged_free_bytes();
// 0 normal, 1 after an EMS allocation, -1 after a swap allocation: ordinary
// memory is skipped while it is set.
int paged_mode();
// Whether a swap write came short (no new pages are appended while set).
int block_store_disk_full();
// Size in bytes of a block's data (up to 4 more than asked for when the free
// block it was cut from was too small to split).
int block_size(const block_ref* ref);
// Pages of expanded memory and of the swap file in use by the store (0 when
// there is none).
int block_store_ems_pages();
long block_store_swap_pages();
// The swap file's name as it was created in the temporary folder (it is
// unlinked at once), or "" without a swap file.
const char* block_store_swap_file();

// Test support: releases everything (swap file, EMS handle, ordinary blocks)
// and returns the store to its state before block_store_init().
void block_store_reset();
