// The whole paths of the files the layers are read from. A layer record
// keeps at most 51 characters of its file's name (the field is part of the
// work file's byte image), while a path given by the user may be far longer;
// the whole path is kept here, beside the layer table, for opening the file
// and for messages. Owns the path table.
#pragma once

#include <string>

// What the layer record holds for `path`: the path as given when it fits the
// file-name field; else the path relative to the current folder; else the
// file's own name; only else that name cut to the field's size.
std::string layer_record_name(const std::string& path);

// Names the file of `layer`: its record's file-name field gets
// layer_record_name(path), the whole path is kept beside it.
void layer_set_path(int layer, const std::string& path);

// The file `layer` is read from: the whole path named by layer_set_path
// while the record still holds the name that call put there; else (the name
// was set some other way, or changed since) the record's own name.
std::string layer_path(int layer);

// "Top": the record of `layer` (and its path) moves to index 0, the layers
// above it move down by one. Nothing for layer 0 or an index out of range.
void layer_move_to_top(int layer);

void layer_paths_reset();
