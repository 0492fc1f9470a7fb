// Test helper for copies and reports: a clean layer table, block store,
// aperture lists, rack and copy choices per test, lists and racks installed
// as their modules own them, and a dump of a layer's items at their
// absolute positions (stored coordinates plus the layer's offset).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/aperture_records.h"

class OutputTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

struct list_row {
  int type;
  int code;
  int tool;
  int32_t x;
  int32_t y = 0;
  bool invisible = false;
};
// Installs a list of `rows` (in mm) as set `set`, named `name`.
void install_list(int set, const std::vector<list_row>& rows, const char* name = "L.APR");
// Installs a rack of the given diameters (mm), named `name`.
void install_rack(const std::vector<int32_t>& diameters, const char* name = "R.RCK");

// One line per live item of the chain of `kind` of `layer`, in chain order:
// "pad P X Y", "trace P X1 Y1 X2 Y2", "arc P CX CY SX SY EX EY cw|ccw"
// (P the aperture position), coordinates absolute.
std::vector<std::string> absolute_items(int layer, int kind);
// Both chains, traces first.
std::vector<std::string> absolute_items(int layer);
// Every record of the layer's chain of `kind` with its flags, as stored.
std::vector<std::string> stored_records(int layer, int kind);
