// The viewer's aperture listing (F10): one aperture list or the drill rack
// in a scrolling window, with its units switched by Ctrl U, Ctrl J to a
// position and the "Invisible" form that hides or shows positions. Owns the
// open listing; the list and rack operations are data/'s.
#pragma once

// "aperture list {A}-{J}, or {T} for drill rack"
extern const char* const TXT_SET_LETTER_HELP;
// "Aperture List %s is not loaded"
extern const char* const TXT_SET_NOT_LOADED;

// F10: asks for the set letter, then lists that set. 1 when the viewer must
// redraw (an invisible mark changed), else 0.
int list_apertures();
// The listing of set `set` (0-9 lists A-J, 10 the rack) until Esc. 1 when
// an invisible mark changed, 0 when nothing did, -1 when the set is not
// loaded ("Aperture List %s is not loaded"). On leaving the viewer's layer
// panel is redrawn and its zoom captures are dropped.
int list_aperture_set(int set);

// The set letter typed (A-J, T, either case) as a set, or -1 for any other
// key.
int set_of_letter(int key);

// For tests: the text of the open listing's entry, "" when none is open.
const char* aperture_listing_row(int entry);

// Test support: no listing open.
void aperture_listing_reset();
