// Releasing a layer's data with the user's consent: the question every
// command asks before it throws loaded data away (Unload, a copy into a
// layer that holds data). The release itself is release_layer_storage.
#pragma once

extern const char* const TXT_RELEASE_LAYER;  // "Loaded data for \"%s\" will be released - OK?"

// A layer without data has nothing to release: 1 without a question.
// Otherwise the question above with the layer's file name; Yes returns every
// block and copy node, clears counts, handles, extents, the layer flags and
// the edited byte (the name, colour, set and offsets stay) and gives 1; No
// gives 0 and Esc -1, the layer keeping its data.
int release_layer(int layer);
