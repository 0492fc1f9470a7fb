// The pop-up list: a window of choices over the screen, one of which the
// user picks with the cursor keys, Enter, the mouse or its first letter.
#pragma once

// Shows the `count` choices in a window at text row 5 titled with the
// formatted title and "..." and returns the index picked: the entry under
// the cursor for Enter, the last entry beginning with a typed letter, or
// `current` for Esc. `key` (or null) gets the key that ended the pick.
int list_pick(int count, int current, const char* const* choices, int* key, const char* title_format, ...)
    __attribute__((format(printf, 5, 6)));
// The same, -1 for Esc.
int list_pick_or_cancel(const char* title, int count, int current, const char* const* choices);
