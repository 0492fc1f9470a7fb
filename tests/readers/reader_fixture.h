// Test helper for the readers: a clean layer table, block store, aperture
// sets and reading state per test; data files written to a temporary
// folder; reading one file and listing what was stored, one line per record
// in the batch program's dump format.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/plotter_definition.h"
#include "tests/support/message_capture.h"
#include "tests/support/temp_dir.h"

struct list_row {
  int code;
  int type;
  int32_t x;
};

class ReaderTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Installs list `set` (allocated as the readers allocate lists).
  void install_list(int set, const std::vector<list_row>& rows);
  void install_rack(int drills);
  void remove_list(int set);

  // Writes `data` as the file of layer `layer` (0-based), L1.GBR ..., in
  // the temporary folder (the current folder while the test runs) and reads
  // it with the definition `pdf`; answers come from the test's capture.
  int read(const std::string& data, plotter_definition pdf, int layer = 0,
           int format = 0);
  // Writes `data` as L<layer+1>.GBR and names it in the layer record.
  void name_layer(int layer, const std::string& data);
  // The stored records of every layer, as the batch program dumps them.
  std::vector<std::string> dump() const;

  // The captured errors and notes with the temporary folder taken out of
  // the file names.
  std::vector<std::string> texts(const message_capture& capture) const;

  plotter_definition pdf_;  // the definition after the last read()
  std::string error_file_;  // the run's error file ("" none)
  temp_dir tmp_;
  std::string old_cwd_;
};

// The layer record's bytes and every block header of both chains: what
// a rebuild of the extents writes.
std::vector<uint8_t> extents_snapshot(int layer);
// Fails the test unless the extents, flag summaries and marked handles the
// reading left in `layer` equal those of a full rebuild of its records.
void expect_extents_as_rebuilt(int layer);

// A definition with the defaults and the given digits and zero suppression.
plotter_definition definition(int whole = 2, int precision = 3,
                              int zero = PDF_ZERO_LEADING, int units = PDF_UNITS_INCH);
