// Ordinary memory for the data model and its retries: a failed allocation
// first lets the viewer drop its zoom captures, then moves record blocks out
// of ordinary memory into paged storage before it gives up. Also keeps
// memory free for the DOS shell. Owns the installed capture-release hook.
#pragma once

#include <cstddef>

// Zero-filled memory, or null after the message "out of memory".
void* alloc_or_fail(size_t bytes);
// The same without the message.
void* alloc_memory(size_t bytes);
void free_memory(void* p);

// Moves up to n (at most 73) record blocks from ordinary memory to paged
// storage, traces before pads, layer by layer; returns how many moved.
int move_blocks_out(int n);

// Before the DOS shell: about 73 blocks' worth of ordinary memory is freed.
void release_for_shell();

// The viewer's hook that drops every zoom capture (null: none installed).
void capture_release_set_hook(void (*hook)());
int capture_release_hook_is_set();

// Test support: removes the hook.
void heap_reset();
