// Expanded memory of the PC stand-in: a pool of 16 KB logical pages owned
// through handles and seen through a page frame of four physical pages. Only
// mapped pages can be addressed; the address of a physical page stays the
// same while the program runs. The pool size comes from ems_set_pool_pages()
// or the environment variable TARN_EMS_KB (default 8192 KB).
#pragma once

#include <cstdint>

enum { EMS_PAGE_SIZE = 16384, EMS_PHYSICAL_PAGES = 4 };

// Whether the driver is installed (pool size above zero).
int ems_present();
// Pages not owned by any handle.
int ems_free_pages();
// Pages in the pool, owned or not.
int ems_total_pages();
// Allocates `pages` logical pages under a new handle; 0 on success, else an
// error status (not enough pages, no handle).
int ems_allocate(int pages, int* handle);
// Maps logical page `logical` of `handle` into physical page `physical`
// (0-3); 0 on success, else an error status. Logical page -1 unmaps.
int ems_map(int handle, int logical, int physical);
// Address of physical page 0-3 of the page frame.
uint8_t* ems_frame(int physical);
// Releases a handle and its pages.
void ems_release(int handle);
// Pages whose storage has been written (a page mapped out holding something
// other than zeros): the memory the pool really costs.
int ems_written_pages();
// Sets the pool size (pages); releases every handle. For tests and start-up.
void ems_set_pool_pages(int pages);
// Test support: releases every handle and forgets the pool size, so that the
// next call reads TARN_EMS_KB again.
void ems_reset();
