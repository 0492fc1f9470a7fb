// Far pointers inside byte-image records (a layer's copy-node chain, the
// loaded custom aperture of an aperture entry) are kept as 32-bit references
// into this table, so the records keep their file layout whatever the size of
// a machine pointer. Owns the table; 0 is the null reference.
#pragma once

#include <cstdint>

// A new reference to `address` (null gives 0); 0 when the table is full.
uint32_t far_ref_new(void* address);
// The address behind a reference; null for 0 or a reference not in use.
void* far_ref_address(uint32_t ref);
// Forgets a reference (the memory behind it is the caller's to free).
void far_ref_release(uint32_t ref);
// Number of references in use.
int far_refs_in_use();

// Test support: forgets every reference.
void far_table_reset();
