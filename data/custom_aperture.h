// Custom aperture images of aperture list entries: loading one from an .APR
// stream or from its own .CAP file, attaching and freeing it, growing it by a
// distance for copied lists, and writing it as a .CAP file. In memory an
// image is the .CAP bytes with offset 18 holding its own length; the entry
// refers to it through the far table.
#pragma once

#include <cstdint>
#include <cstdio>

// The loaded image of a Custom or Cstm Thrm entry, or null.
uint8_t* custom_image(const uint8_t* entry);
// Bytes of an image (its offset 18).
int custom_image_length(const uint8_t* image);
// Frees the image a custom entry holds and clears its pointer field.
void free_custom_image(uint8_t* entry);
// Hands `image` (from alloc_memory) to the entry, freeing what it held. 1, or
// -1 after "out of memory" (the image is freed).
int attach_custom_image(uint8_t* entry, uint8_t* image);

// Loads the custom aperture of entry `position` of `list`: from `stream` at
// its current position (an embedded image), or with a null stream from the
// entry's own file (default extension "CAP", stored back into the name when
// it fits). A .CAP file whose length is exactly 20 less than its header's
// length field gives the image its file length. The image must be complete
// (its records end with the end byte as its last byte). A bad embedded image
// costs only this entry its image and names it: 'custom aperture "%s" at
// position %d of "%s" is not valid - the entry has no image', or, cut short,
// 'error reading custom aperture "%s" at position %d of "%s" - the entry has
// no image' (the entry's file name, position + 1, `stream_name`). A bad .CAP
// file gives '"%s" is not a valid CAP file' or "error reading "%s"". Names
// are shown escaped (core/shown_name.h). 1 loaded; 0 nothing to load (an
// empty name, or the stream at its end); -1 after "cannot find file "%s"",
// one of the messages above or "out of memory".
int load_custom_aperture(uint8_t* list, int position, FILE* stream, const char* stream_name);

// A copy of the image (null after "out of memory").
uint8_t* duplicate_custom_image(const uint8_t* image);

// The image grown by `delta` nm (shrunk when negative) on every side, never
// below zero: the bounding box by delta on each side; widths of lines and
// arcs (0x01) by 2 delta, with a width of 2 delta set first when a line or
// arc is drawn before any width is; disc radii (0x05) by delta; filled
// rectangles (0x04) by delta on each side (both corners move, with moves
// put in around them so that the following records still start where they
// did); moves, line and arc end points, arc centres, end styles and unknown
// bytes unchanged. Null after "out of memory" (also when the grown image
// would no longer fit a .CAP file).
uint8_t* grow_custom_image(const uint8_t* image, int32_t delta);

// Writes the image as a .CAP file (its length field then holds the file
// length plus 20). 1, or -1 after "disk full or other error writing "%s"".
int write_custom_aperture(const uint8_t* image, const char* file_name);
