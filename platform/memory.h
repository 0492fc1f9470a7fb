// Ordinary memory of the PC stand-in: the heap the programs allocate their
// blocks and buffers from, with an optional cap so that the expanded memory
// and swap-file paths can be reached. The cap comes from memory_set_limit()
// or the environment variable TARN_MEM_KB (default: no cap).
#pragma once

#include <cstddef>

// Null when the cap would be exceeded or the system has no memory left.
void* memory_alloc(size_t size);
void memory_free(void* p);
// 0 removes the cap.
void memory_set_limit(size_t bytes);
size_t memory_limit();
size_t memory_in_use();
// Test support: forgets the cap so that the next call reads TARN_MEM_KB
// again; the bytes in use are kept.
void memory_reset();
