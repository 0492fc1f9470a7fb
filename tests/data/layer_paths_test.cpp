// The names layer records keep for paths of any length, and the whole paths
// kept beside them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "data/layer_paths.h"
#include "data/layer_table.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs the test in a fresh current folder.
class LayerPaths : public testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(tmp_.path());
    layer_table_reset();
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    layer_table_reset();
  }
  temp_dir tmp_;
  std::filesystem::path old_;
};

TEST_F(LayerPaths, TheRecordKeepsWhatFits) {
  const std::string forty(40, 'd');
  const std::string sixty(60, 'f');
  std::filesystem::create_directories(forty);
  const std::string here = std::filesystem::current_path().string();
  const std::string field(51, 'n');
  struct Case {
    const char* what;
    std::string path;
    std::string name;
  } cases[] = {
      {"short: as given", "a.gbr", "a.gbr"},
      {"51 characters: as given", field, field},
      {"longer, its folder missing: its own name", field + "/x", "x"},
      {"absolute under the current folder: relative", here + "/" + forty + "/x.gbr",
       forty + "/x.gbr"},
      {"elsewhere: its own name", "/no-such-folder/" + sixty + "/x.gbr", "x.gbr"},
      {"DOS separators and drive", "C:\\" + sixty + "\\X.GBR", "X.GBR"},
      {"own name too long: cut", "/no-such-folder/" + sixty, sixty.substr(0, 51)},
      {"not inside a UTF-8 character", std::string(50, 'a') + "\xC3\xA9" + "bcd",
       std::string(50, 'a')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(layer_record_name(c.path), c.name);
  }
}

TEST_F(LayerPaths, TheWholePathIsKeptBesideTheRecord) {
  const std::string path = "/no-such-folder/" + std::string(60, 'f') + "/x.gbr";
  layer_set_path(4, path);
  EXPECT_EQ(layer_file_name(4), "x.gbr");
  EXPECT_EQ(layer_path(4), path);
  EXPECT_EQ(layer_path(5), "");

  // A name put in the record some other way is the record's own.
  std::memset(layer_table[4].file_name, 0, LAYER_FILE_NAME_SIZE);
  std::memcpy(layer_table[4].file_name, "y.gbr", 5);
  EXPECT_EQ(layer_path(4), "y.gbr");

  layer_set_path(4, "short.gbr");
  EXPECT_EQ(layer_path(4), "short.gbr");
  layer_set_path(4, path);
  layer_table_reset();
  EXPECT_EQ(layer_path(4), "");
  EXPECT_EQ(layer_path(-1), "");
  EXPECT_EQ(layer_path(LAYER_COUNT), "");
}

// Top: the layer and its whole path to index 0, the ones above it down by
// one, the ones below it where they were.
TEST_F(LayerPaths, TopMovesTheRecordAndItsPath) {
  const std::string long_path = "/no-such-folder/" + std::string(60, 'g') + "/c.gbr";
  layer_set_path(0, "a.gbr");
  layer_set_path(1, "b.gbr");
  layer_set_path(2, long_path);
  layer_set_path(3, "d.gbr");
  layer_table[2].colour = 5;
  layer_move_to_top(2);
  EXPECT_EQ(layer_path(0), long_path);
  EXPECT_EQ(layer_table[0].colour, 5);
  EXPECT_EQ(layer_path(1), "a.gbr");
  EXPECT_EQ(layer_path(2), "b.gbr");
  EXPECT_EQ(layer_path(3), "d.gbr");
  // The top layer and indexes out of range: nothing.
  layer_move_to_top(0);
  layer_move_to_top(-1);
  layer_move_to_top(LAYER_COUNT);
  EXPECT_EQ(layer_path(0), long_path);
  EXPECT_EQ(layer_path(1), "a.gbr");
}

}  // namespace
