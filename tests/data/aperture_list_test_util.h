// Test helpers for aperture lists: .CAP images and .APR files built by hand,
// a fixture with a clean data model working in its own folder, and scripted
// screens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "aper/cap_format.h"
#include "data/aperture_records.h"
#include "tests/data/data_fixture.h"

using bytes = std::vector<uint8_t>;

// A .CAP image of the given records (and the end byte) with the bounding
// box; the length field holds the length plus `length_bias` (20 as the
// aperture editor writes files, 0 as lists hold them).
bytes cap_image(const std::vector<cap_record>& records, int32_t min_x, int32_t min_y,
                int32_t max_x, int32_t max_y, int length_bias = 0);
std::string as_string(const bytes& b);
bytes as_bytes(const std::string& s);

// 64-byte entries of the current layout.
bytes entry_bytes(int type_byte, int tool, int code, int secondary, int r90, int32_t x, int32_t y);
bytes custom_entry_bytes(int type_byte, int code, const std::string& name, uint32_t pointer);
// A version-247 (or other) header followed by the entries and trailing bytes.
bytes apr_file(int version, int units, int status, const std::vector<bytes>& entries,
               const bytes& after = {});

void put32(bytes& b, size_t at, int32_t v);
void put16(bytes& b, size_t at, int16_t v);

// The bytes of a list image as installed.
bytes list_bytes(int set);

// Answers of the screens a test installs.
struct list_screen_script {
  std::vector<std::string> file_names;  // answers in order; "" keeps the preset
  int file_answer = 1;                  // once the names run out
  std::vector<long> numbers;            // then Esc
  size_t next_name = 0, next_number = 0;
  int32_t delta = 0;
  int delta_answer = 1;
  std::vector<std::string> prompts;
  std::vector<int> edits;  // sets the editor was opened on
};
extern list_screen_script list_script;
void install_list_screens();

class ListTest : public DataTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A file in the test's folder (which is the current folder).
  std::string write_file(const std::string& name, const bytes& content) const;
  bytes read_file(const std::string& name) const;

 private:
  std::string old_dir_;
};
