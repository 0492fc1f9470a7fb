// Shared by the modules of the work file: one layer's section (its record,
// its blocks and its copy nodes) written, skipped and read.
#pragma once

#include <cstdint>
#include <cstdio>

// Layer `layer` (its edited bits 0-1 cleared, its copies counted, tag 1786)
// with its trace blocks, pad blocks and copy nodes. 1, or -1 on a short
// write.
int work_write_layer(FILE* f, int layer);

// Steps over one layer section: 1 a layer of tag 1786 was stepped over; 0
// the file has no tail to take (another tag, counts no file can hold, or
// the file ends within the section).
int work_skip_layer(FILE* f, int64_t file_size);

// Reads one layer section into `layer` (every handle and link rebuilt, the
// extents recomputed, flag 0x02 turned into 0x01). 1 read (`*old_tag` set
// for a record of tag 1785); -1 failed after its message ('"%s" is not a
// valid %s file', 'error reading "%s"' or "out of memory", `shown` being
// the work file's name as messages show it): the layer is released.
int work_read_layer(FILE* f, int layer, const char* shown, int* old_tag);
