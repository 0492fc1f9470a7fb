// Whole paths of the layers' files beside the layer records.
#include "data/layer_paths.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "data/layer_table.h"
#include "platform/dos_files.h"

namespace {

struct layer_path_entry {
  std::string record_name;  // what layer_set_path put in the record
  std::string path;         // the path as the user gave it
};

layer_path_entry paths[LAYER_COUNT];

constexpr size_t FIELD_CHARACTERS = LAYER_FILE_NAME_SIZE - 1;  // and its NUL

bool fits(const std::string& name) { return !name.empty() && name.size() <= FIELD_CHARACTERS; }

bool is_separator(char c) { return c == '/' || c == '\\'; }

// The last component of a DOS or host path ("C:\DATA\X.GBR" -> "X.GBR").
std::string own_name(const std::string& path) {
  size_t start = 0;
  if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') start = 2;
  for (size_t i = start; i < path.size(); ++i) {
    if (is_separator(path[i])) start = i + 1;
  }
  return path.substr(start);
}

// The path from the current folder, through the host's name for `path`
// (separators and spelling as the DOS file services find them).
std::string relative_to_current_folder(const std::string& path) {
  std::string host = dos_host_path(path.c_str());
  if (host.empty()) return "";
  std::error_code ec;
  std::filesystem::path rel = std::filesystem::relative(host, ec);
  if (ec) return "";
  return rel.string();
}

// `name` cut to the field, not inside a UTF-8 sequence.
std::string cut_to_field(const std::string& name) {
  if (name.size() <= FIELD_CHARACTERS) return name;
  size_t n = FIELD_CHARACTERS;
  while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  return name.substr(0, n);
}

}  // namespace

std::string layer_record_name(const std::string& path) {
  if (fits(path)) return path;
  std::string rel = relative_to_current_folder(path);
  if (fits(rel)) return rel;
  std::string own = own_name(path);
  if (fits(own)) return own;
  return cut_to_field(own.empty() ? path : own);
}

void layer_set_path(int layer, const std::string& path) {
  if (!layer_index_valid(layer)) return;
  std::string name = layer_record_name(path);
  layer_record& l = layer_table[layer];
  std::memset(l.file_name, 0, sizeof l.file_name);
  std::memcpy(l.file_name, name.data(), name.size());
  paths[layer] = {name, path};
}

std::string layer_path(int layer) {
  if (!layer_index_valid(layer)) return "";
  std::string name = layer_file_name(layer);
  const layer_path_entry& e = paths[layer];
  if (!e.path.empty() && e.record_name == name) return e.path;
  return name;
}

void layer_move_to_top(int layer) {
  if (!layer_index_valid(layer) || layer == 0) return;
  const layer_record moved = layer_table[layer];
  const layer_path_entry moved_path = paths[layer];
  for (int i = layer; i > 0; --i) {
    layer_table[i] = layer_table[i - 1];
    paths[i] = paths[i - 1];
  }
  layer_table[0] = moved;
  paths[0] = moved_path;
}

void layer_paths_reset() {
  for (layer_path_entry& e : paths) e = layer_path_entry{};
}
