// Aperture list test helpers: images and .APR files built by hand, the list fixture and its
// scripted screens.
#include "tests/data/aperture_list_test_util.h"

#include <unistd.h>

#include <cstring>

#include "aper/cap_reader.h"
#include "data/aperture_list.h"
#include "data/heap.h"
#include "core/messages.h"

// Builds .CAP and .APR data in memory through the program's own encoders, and gives the list code
// scripted answers in place of its screens. The scripted callbacks read their answers from
// list_script and record prompts and edits there, so a test fills it before the call and reads it
// afterwards. ListTest::SetUp clears that script and moves the process into the test's own folder,
// and TearDown moves it back. A test that needs the scripted screens must still call
// install_list_screens itself.
bytes cap_image(const std::vector<cap_record>& records, int32_t min_x, int32_t min_y,
                int32_t max_x, int32_t max_y, int length_bias) {
  bytes body;
  for (const cap_record& r : records) {
    uint8_t buf[CAP_LARGEST_RECORD];
    int n = cap_record_encode(r, buf);
    body.insert(body.end(), buf, buf + n);
  }
  body.push_back(CAP_END);
  bytes image(CAP_HEADER_SIZE);
  cap_header h;
  h.valid = CAP_VALID;
  h.min_x = min_x;
  h.min_y = min_y;
  h.max_x = max_x;
  h.max_y = max_y;
  // Counts the header, the records and the end byte, plus the bias. The field has 16 bits, so a
  // larger total would wrap.
  h.size_plus_20 = static_cast<uint16_t>(CAP_HEADER_SIZE + body.size() + length_bias);
  cap_header_encode(h, image.data());
  image.insert(image.end(), body.begin(), body.end());
  return image;
}

std::string as_string(const bytes& b) { return std::string(b.begin(), b.end()); }
bytes as_bytes(const std::string& s) { return bytes(s.begin(), s.end()); }

// Overwrites bytes in place and does not grow the vector: `at` plus four must lie within it.
void put32(bytes& b, size_t at, int32_t v) { put_i32(b.data() + at, v); }
void put16(bytes& b, size_t at, int16_t v) { put_i16(b.data() + at, v); }

bytes entry_bytes(int type_byte, int tool, int code, int secondary, int r90, int32_t x,
                  int32_t y) {
  aperture_entry e;
  e.type_byte = static_cast<uint8_t>(type_byte);
  e.tool = static_cast<int16_t>(tool);
  e.code = static_cast<int16_t>(code);
  e.secondary = static_cast<int16_t>(secondary);
  e.r90 = static_cast<int16_t>(r90);
  e.set_x(x);
  e.set_y(y);
  bytes b(APERTURE_ENTRY_SIZE);
  encode_aperture_entry(e, b.data());
  return b;
}

// The tool, secondary and r90 fields keep the defaults of aperture_entry; `pointer` goes into the
// image field as a plain number.
bytes custom_entry_bytes(int type_byte, int code, const std::string& name, uint32_t pointer) {
  aperture_entry e;
  e.type_byte = static_cast<uint8_t>(type_byte);
  e.code = static_cast<int16_t>(code);
  e.set_file_name(name);
  e.custom_image = pointer;
  bytes b(APERTURE_ENTRY_SIZE);
  encode_aperture_entry(e, b.data());
  return b;
}

bytes apr_file(int version, int units, int status, const std::vector<bytes>& entries,
               const bytes& after) {
  bytes b(APERTURE_LIST_HEADER_SIZE);
  // The count comes from the entries given, so a header with a wrong count has to be patched
  // afterwards with put16. The bytes of `after` are not counted.
  encode_set_header({static_cast<int16_t>(version), static_cast<int16_t>(entries.size()),
                     static_cast<uint8_t>(units), static_cast<uint8_t>(status)},
                    b.data());
  for (const bytes& e : entries) b.insert(b.end(), e.begin(), e.end());
  b.insert(b.end(), after.begin(), after.end());
  return b;
}

bytes list_bytes(int set) {
  const uint8_t* list = aperture_list(set);
  if (!list) return {};
  // The length follows from the count in the list's own header. The result is a copy, so it can be
  // compared after the list has been replaced.
  return bytes(list, list + aperture_list_bytes(set_count(list)));
}

list_screen_script list_script;

namespace {

// The prompt is recorded before the answer is chosen, so cancelled questions show up in the script
// too.
int scripted_file_name(const char* prompt, const char*, char* name, int size) {
  list_script.prompts.emplace_back(prompt);
  if (list_script.next_name >= list_script.file_names.size()) return list_script.file_answer;
  const std::string& answer = list_script.file_names[list_script.next_name++];
  if (!answer.empty()) {
    // strncpy leaves the last byte of the buffer alone; the clearing makes sure the name ends with
    // a zero when the answer is too long.
    std::memset(name, 0, static_cast<size_t>(size));
    std::strncpy(name, answer.c_str(), static_cast<size_t>(size) - 1);
  }
  return 1;
}

int scripted_number(const char* prompt, long* value) {
  list_script.prompts.emplace_back(prompt);
  if (list_script.next_number >= list_script.numbers.size()) return -1;
  *value = list_script.numbers[list_script.next_number++];
  return 1;
}

int scripted_radius(const char* title, int32_t* delta) {
  list_script.prompts.emplace_back(title);
  // As with a real cancel, the caller's delta stays untouched unless the answer is 1.
  if (list_script.delta_answer == 1) *delta = list_script.delta;
  return list_script.delta_answer;
}

void scripted_edit(int set, int) { list_script.edits.push_back(set); }

}  // namespace

void install_list_screens() {
  aperture_list_screens screens{scripted_file_name, scripted_number, scripted_radius,
                                scripted_edit};
  aperture_list_screens_set_hook(&screens);
}

void ListTest::SetUp() {
  DataTest::SetUp();
  aperture_lists_reset();
  list_script = list_screen_script{};
  char here[4096];
  // If the folder can't be read old_dir_ stays empty, and TearDown then skips the way back.
  if (getcwd(here, sizeof here)) old_dir_ = here;
  ASSERT_EQ(chdir(tmp_.path().c_str()), 0);
}

void ListTest::TearDown() {
  aperture_lists_reset();
  if (!old_dir_.empty()) {
    EXPECT_EQ(chdir(old_dir_.c_str()), 0);
  }
  DataTest::TearDown();
}

std::string ListTest::write_file(const std::string& name, const bytes& content) const {
  return tmp_.write(name, as_string(content));
}

bytes ListTest::read_file(const std::string& name) const { return as_bytes(tmp_.read(name)); }
