// Code page 437, the PC character set: the Unicode character each of its 256
// codes shows on the screen (0x01-0x1F and 0x7F as their symbols), the way
// back, and UTF-8 encoding for the text snapshots.
#pragma once

#include <cstdint>
#include <string>

// The Unicode character shown for `code`; 0x00 shows as a blank (U+0020).
uint32_t cp437_to_unicode(uint8_t code);
// The CP437 code showing `unicode`, or -1 when the set has none. Control
// characters below 0x20 map to themselves; a few look-alikes are accepted
// (U+03B2 beta for 0xE1, U+03BC micro for 0xE6, U+2126 ohm for 0xEA, ...).
int unicode_to_cp437(uint32_t unicode);
// Appends the UTF-8 bytes of `unicode` to `out`.
void utf8_append(std::string& out, uint32_t unicode);
