// The readers' fixture: a clean data model and reading state per test, data files written and read,
// records dumped.
#include "tests/readers/reader_fixture.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/block_store.h"
#include "core/messages.h"
#include "data/aperture_list.h"
#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/drill_rack.h"
#include "data/far_table.h"
#include "data/heap.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "data/record_walk.h"
#include "platform/ems.h"
#include "platform/memory.h"
#include "readers/read_framework.h"
#include "tests/support/test_services.h"

// Fields not named here keep their defaults. The values are narrowed to one byte.
plotter_definition definition(int whole, int precision, int zero, int units) {
  plotter_definition d;
  d.whole_digits = static_cast<uint8_t>(whole);
  d.precision = static_cast<uint8_t>(precision);
  d.zero_suppression = static_cast<uint8_t>(zero);
  d.units = static_cast<uint8_t>(units);
  return d;
}

void ReaderTest::SetUp() {
  reset_all();
  install_test_services();
  memory_set_limit(0);
  ems_set_pool_pages(0);
  // TMP must be set before block_store_init(), which looks there for room for its swap file.
  setenv("TMP", tmp_.path().c_str(), 1);
  old_cwd_ = std::filesystem::current_path().string();
  // With the temporary folder as the current one, bare names such as L1.GBR and READ.ERR are found
  // and written there.
  std::filesystem::current_path(tmp_.path());
  block_store_set_program(BLOCK_STORE_MOTARNEX);
  block_store_init();
}

void ReaderTest::TearDown() {
  reset_all();
  unsetenv("TMP");
  // The old folder is restored before tmp_ is destroyed, so the temporary folder is no longer the
  // current one by then.
  std::filesystem::current_path(old_cwd_);
}

// Builds the list as a byte image, header first and then one entry per row, in the order given.
// The row's index becomes its position in the dumps. The image is handed to
// install_aperture_list() and not freed here.
void ReaderTest::install_list(int set, const std::vector<list_row>& rows) {
  int n = static_cast<int>(rows.size());
  auto* image = static_cast<uint8_t*>(alloc_memory(static_cast<size_t>(aperture_list_bytes(n))));
  encode_set_header({APERTURE_LIST_VERSION, static_cast<int16_t>(n), 1, 0}, image);
  for (int p = 0; p < n; ++p) {
    aperture_entry e;
    e.type_byte = static_cast<uint8_t>(rows[static_cast<size_t>(p)].type);
    e.code = static_cast<int16_t>(rows[static_cast<size_t>(p)].code);
    // secondary repeats the entry's own code and r90 its own position, so no entry refers to
    // another.
    e.secondary = e.code;
    e.r90 = static_cast<int16_t>(p);
    e.set_x(rows[static_cast<size_t>(p)].x);
    encode_aperture_entry(e, aperture_entry_at(image, p));
  }
  install_aperture_list(set, image);
}

void ReaderTest::remove_list(int set) { release_aperture_list(set); }

void ReaderTest::install_rack(int drills) {
  auto* image = static_cast<uint8_t*>(alloc_memory(static_cast<size_t>(rack_bytes(drills))));
  encode_set_header({RACK_VERSION, static_cast<int16_t>(drills), 1, 0}, image);
  for (int p = 0; p < drills; ++p) {
    rack_entry e;
    // Tool n gets n * 100000 nm, so T1 is 0.1 mm and T3 is 0.3 mm, and a test can tell by the
    // diameter which entry it has.
    e.diameter = 100000 * (p + 1);
    encode_rack_entry(e, rack_entry_at(image, p));
  }
  drill_rack_install(image);
}

void ReaderTest::name_layer(int layer, const std::string& data) {
  std::string name = "L" + std::to_string(layer + 1) + ".GBR";
  tmp_.write(name, data);
  layer_record& l = layer_table[layer];
  // The whole field is cleared first, so a longer earlier name leaves no tail and the copied name
  // ends in a zero.
  std::memset(l.file_name, 0, sizeof l.file_name);
  std::memcpy(l.file_name, name.data(), name.size());
}

// Writes the data, reads them into one layer and returns that layer's result, not the return value
// of read_layers(). The definition and the error file name live in members because the job and the
// run hold only pointers to them.
int ReaderTest::read(const std::string& data, plotter_definition pdf, int layer, int format) {
  name_layer(layer, data);
  pdf_ = pdf;
  reading_run run;
  run.error_file = error_file_.c_str();
  layer_job job{layer, format, &pdf_};
  int result = -2;
  read_layers(run, &job, 1, &result);
  // The extents were kept while storing: they must be the rebuilt ones.
  expect_extents_as_rebuilt(layer);
  return result;
}

// Collects the bytes of the layer record and the header of each block of each kind, in chain
// order, so that two states can be compared whole. A header is copied and the next reference taken
// before another block is mapped.
std::vector<uint8_t> extents_snapshot(int layer) {
  std::vector<uint8_t> out(LAYER_RECORD_SIZE);
  encode_layer_record(layer_table[layer], out.data());
  for (int kind = 0; kind < KIND_COUNT; ++kind) {
    block_ref ref = layer_table[layer].first_block[kind];
    while (!block_is_null(ref)) {
      auto* b = static_cast<const uint8_t*>(block_map(&ref, 0));
      out.insert(out.end(), b, b + BLOCK_HEADER_BYTES);
      ref = block_next(b);
    }
  }
  return out;
}

void expect_extents_as_rebuilt(int layer) {
  layer_record& l = layer_table[layer];
  // Without data there is nothing to compare, and without the aperture set the sizes needed for a
  // rebuild are missing.
  if (!layer_holds_data(layer) || !aperture_set(l.aperture_set)) return;
  const std::vector<uint8_t> kept = extents_snapshot(layer);
  const uint8_t stale = l.extents_stale;
  // Marks the extents as stale so that the call below really rebuilds them. The old value is put
  // back before the second snapshot, or the flag itself would show up as a difference.
  l.extents_stale = 3;
  recompute_extents(layer, 1);
  l.extents_stale = stale;
  EXPECT_EQ(kept, extents_snapshot(layer)) << "layer " << layer + 1;
}

std::vector<std::string> ReaderTest::dump() const {
  std::vector<std::string> out;
  dump_stored_records([&](const char* line) { out.emplace_back(line); });
  return out;
}

std::vector<std::string> ReaderTest::texts(const message_capture& capture) const {
  std::vector<std::string> out;
  std::string prefix = tmp_.path() + "/";
  for (std::string t : capture.texts()) {
    // The temporary folder differs from run to run, so its path is cut out wherever it occurs and
    // the expected texts need only bare file names.
    for (size_t at; (at = t.find(prefix)) != std::string::npos;) t.erase(at, prefix.size());
    out.push_back(t);
  }
  return out;
}
