// .APR and .CAP files: the record walk, custom aperture loading, round trips
// with embedded images, the upgrades of older lists, and malformed files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "data/aperture_list.h"
#include "data/aperture_margin.h"
#include "data/aperture_sets.h"
#include "data/custom_aperture.h"
#include "data/far_table.h"
#include "data/layer_table.h"
#include "data/units.h"
#include "tests/data/aperture_list_test_util.h"
#include "tests/support/message_capture.h"
#include "core/messages.h"

namespace {

// "MM PD 1,0" as the aperture editor writes it.
const bytes MM_PD_1_0 = {0x89, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                         0x40, 0x42, 0x0f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x32, 0x00,
                         0x03, 0x40, 0x42, 0x0f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// The image comes in by value, so the caller's bytes stay as they are and the changed copy is
// returned. The field is 16 bits wide, and the image must be long enough to contain it.
bytes with_length(bytes image, int length_field) {
  put16(image, CAP_OFFSET_SIZE, static_cast<int16_t>(length_field));
  return image;
}

// Copies the image out of the entry, so the result can be compared by value and kept after the
// list is released. An entry without an image gives an empty vector.
bytes image_of(const uint8_t* entry) {
  const uint8_t* image = custom_image(entry);
  if (!image) return {};
  return bytes(image, image + custom_image_length(image));
}

bytes entry_image(int set, int position) {
  return image_of(aperture_entry_at(aperture_list(set), position));
}

std::string entry_name(int set, int position) {
  return decode_aperture_entry(aperture_entry_at(aperture_list(set), position)).file_name();
}

// The entries with their pointer fields blanked: a reference only means
// something in the run that made it.
bytes without_pointers(bytes list) {
  // Entries follow the header without gaps, so equal steps from the first pointer field reach the
  // same field of each entry. The list must end with its entries: in a whole file with images
  // appended, the walk would go on and blank bytes inside the images.
  for (size_t at = APERTURE_LIST_HEADER_SIZE + APE_CUSTOM_IMAGE; at + 4 <= list.size();
       at += APERTURE_ENTRY_SIZE)
    put32(list, at, 0);
  return list;
}

// ---- Loading custom apertures ---------------------------------------------

using CustomLoadTest = ListTest;

// Loads one custom aperture per row from a .CAP file and checks result, image and message
// together. A length field may be smaller than the file or exactly 20 too large; other surpluses
// count as a read failure. A file whose length is acceptable can still be refused for its content.
TEST_F(CustomLoadTest, CapFilesByNameWithTheLengthRule) {
  bytes shape = cap_image({{CAP_WIDTH, {100}}, {CAP_DISC, {5000}}}, -5000, -5000, 5000, 5000);
  bytes trailing = shape;
  trailing.insert(trailing.end(), {0xEE, 0xEE, 0xEE});  // junk after the image
  write_file("EDITOR.CAP", MM_PD_1_0);            // length field = file length + 20
  write_file("plain.cap", shape);                 // length field = file length
  write_file("TRAIL.CAP", trailing);              // length field < file length
  // A surplus of 7 is not the accepted 20, so the loader expects bytes the file does not have.
  write_file("LONG.CAP", with_length(shape, static_cast<int>(shape.size()) + 7));
  write_file("SHORTHDR.CAP", bytes(MM_PD_1_0.begin(), MM_PD_1_0.begin() + 12));
  // 20 bytes with a length field of 40 satisfy the rule of 20 extra, so the refusal comes from the
  // content and not from the length.
  write_file("TINY.CAP", with_length(bytes(MM_PD_1_0.begin(), MM_PD_1_0.begin() + 20), 40));
  // 29 bytes with a field of 49: again the length is acceptable, and what is wrong is the missing
  // last byte.
  write_file("NOEND.CAP", with_length(bytes(MM_PD_1_0.begin(), MM_PD_1_0.end() - 1), 49));
  bytes wrong_mark = MM_PD_1_0;
  wrong_mark[0] = 0x00;
  write_file("MARK.CAP", wrong_mark);
  // No bytes at all is reported as an invalid file, whereas the 12 bytes of SHORTHDR.CAP are a
  // read error.
  write_file("EMPTY.CAP", {});

  struct row { const char* name; int result; bytes image; const char* message; };
  // For EDITOR the expected image has 30 in its length field, the true size, where the file has
  // 50: the loader corrects the field. The names also show that a missing extension is added and
  // that letter case does not matter in finding the file. An empty name is no error: result 0, no
  // message.
  const row rows[] = {
      {"EDITOR", 1, with_length(MM_PD_1_0, 30), nullptr},
      {"PLAIN.CAP", 1, shape, nullptr},
      {"trail", 1, shape, nullptr},
      {"LONG", -1, {}, "error reading \"LONG.CAP\""},
      {"SHORTHDR", -1, {}, "error reading \"SHORTHDR.CAP\""},
      {"TINY", -1, {}, "\"TINY.CAP\" is not a valid CAP file"},
      {"NOEND", -1, {}, "\"NOEND.CAP\" is not a valid CAP file"},
      {"MARK", -1, {}, "\"MARK.CAP\" is not a valid CAP file"},
      {"EMPTY", -1, {}, "\"EMPTY.CAP\" is not a valid CAP file"},
      {"GONE", -1, {}, "cannot find file \"GONE.CAP\""},
      {"", 0, {}, nullptr},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    bytes list_image = apr_file(247, UNIT_MM, 0, {custom_entry_bytes(APT_CUSTOM, 10, r.name, 0)});
    // The entry is changed in place inside list_image, which therefore has to live until the image
    // has been freed below.
    uint8_t* list = list_image.data();
    message_capture capture;
    EXPECT_EQ(load_custom_aperture(list, 0, nullptr, nullptr), r.result);
    EXPECT_EQ(image_of(aperture_entry_at(list, 0)), r.image);
    if (r.message) {
      EXPECT_EQ(capture.texts(), std::vector<std::string>{r.message});
    } else {
      EXPECT_TRUE(capture.texts().empty());
    }
    // The image belongs to the entry through a far reference, and destroying the vector would not
    // release it. Without this call the count after the loop would not be 0.
    free_custom_image(aperture_entry_at(list, 0));
  }
  EXPECT_EQ(far_refs_in_use(), 0);
}

TEST_F(CustomLoadTest, TheNameTakesItsExtensionAndAnOldImageIsFreed) {
  write_file("TRI.CAP", MM_PD_1_0);
  bytes list_image = apr_file(247, UNIT_MM, 0, {custom_entry_bytes(APT_CSTM_THRM, 10, "tri", 0)});
  uint8_t* list = list_image.data();
  ASSERT_EQ(load_custom_aperture(list, 0, nullptr, nullptr), 1);
  // The completed name is written back into the entry with the letter case it had, not that of the
  // file on disk.
  EXPECT_EQ(decode_aperture_entry(aperture_entry_at(list, 0)).file_name(), "tri.CAP");
  ASSERT_EQ(load_custom_aperture(list, 0, nullptr, nullptr), 1);
  // The second load replaces the first image. Had the old one been kept, two references would be
  // in use here.
  EXPECT_EQ(far_refs_in_use(), 1);
  free_custom_image(aperture_entry_at(list, 0));
  EXPECT_EQ(far_refs_in_use(), 0);
}

// ---- Round trips -----------------------------------------------------------

class ListFileTest : public ListTest {
 protected:
  // List A: Round, Rectangle (invisible), Custom and Cstm Thrm with their
  // .CAP files, and a Custom whose file is missing.
  void make_list() {
    // The last argument must not survive the load: the tests compare the loaded images with copies
    // whose length field is the plain size.
    shape_a = cap_image({{CAP_WIDTH, {100}}, {CAP_RECTANGLE, {300, 400}}}, 0, 0, 300, 400, 20);
    shape_b = cap_image({{CAP_DISC, {2500}}}, -2500, -2500, 2500, 2500, 20);
    write_file("SHAPE_A.CAP", shape_a);
    write_file("SHAPE_B.CAP", shape_b);
    // The header byte 0x81 holds more than a load keeps; afterwards the mark for an invisible
    // entry is all that is left of it. The second custom name has no extension, so the load must
    // complete it, and MISSING.CAP is never written.
    bytes file = apr_file(247, UNIT_INCH, 0x81,
                          {entry_bytes(APT_ROUND, 3, 10, 10, 0, 254000, 0),
                           entry_bytes(APT_RECTANGLE | 0x80, 0, 11, 11, 1, 500000, 250000),
                           custom_entry_bytes(APT_CUSTOM, 12, "SHAPE_A.CAP", 0),
                           custom_entry_bytes(APT_CSTM_THRM, -13, "shape_b", 0),
                           custom_entry_bytes(APT_CUSTOM, 14, "MISSING.CAP", 0)});
    // Entry bytes that carry no meaning come back as they were.
    file[APERTURE_LIST_HEADER_SIZE + APE_SPARE1] = 0x5A;
    file[APERTURE_LIST_HEADER_SIZE + APE_SPARE18 + 7] = 0xA5;
    write_file("BOARD.APR", file);
  }
  // The images as they are in the .CAP files, before the loader corrects their length fields.
  bytes shape_a, shape_b;
};

// Goes the whole way round: load with the .CAP files present, save, delete those files, release
// the list, load the saved copy and save that again. After the deletion the images can come from
// nowhere but the saved list.
TEST_F(ListFileTest, SavedListLoadsBackIdenticallyAfterItsCapFilesAreGone) {
  make_list();
  {
    message_capture capture;
    ASSERT_EQ(load_aperture_list(0, "board"), 1);
    // A missing .CAP file costs one message and that entry's image; the list itself still loads
    // with result 1.
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"cannot find file \"MISSING.CAP\""});
  }
  // The slot keeps the name as it was asked for, plus the extension, although the file on disk is
  // BOARD.APR.
  EXPECT_STREQ(aperture_list_name(0), "board.APR");
  // The changed bit starts clear; the invisible mark is kept, and so is the
  // header bit that says the list has one.
  EXPECT_EQ(aperture_list(0)[SET_STATUS], APERTURE_LIST_HAS_INVISIBLE);
  EXPECT_EQ(aperture_entry_at(aperture_list(0), 1)[APE_TYPE], APT_RECTANGLE | APERTURE_INVISIBLE);
  EXPECT_EQ(entry_image(0, 2), with_length(shape_a, static_cast<int>(shape_a.size())));
  EXPECT_EQ(entry_image(0, 3), with_length(shape_b, static_cast<int>(shape_b.size())));
  EXPECT_EQ(entry_name(0, 3), "shape_b.CAP");
  EXPECT_TRUE(entry_image(0, 4).empty());
  // Copies are taken before saving and releasing, because the list they come from is gone by the
  // time of the later comparisons.
  bytes loaded = list_bytes(0);
  bytes image_a = entry_image(0, 2), image_b = entry_image(0, 3);

  ASSERT_EQ(write_aperture_list(0, "COPY"), 1);
  // A successful save renames the list in the slot to the file it went to.
  EXPECT_STREQ(aperture_list_name(0), "COPY.APR");
  // Header and entries in one piece, then the loaded images in position order.
  bytes file = read_file("COPY.APR");
  // With a 6-byte header and 64-byte entries, the five entries end at byte 326. The first image
  // starts there and the second follows without a gap.
  ASSERT_EQ(file.size(), loaded.size() + image_a.size() + image_b.size());
  EXPECT_EQ(without_pointers(bytes(file.begin(), file.begin() + loaded.size())),
            without_pointers(loaded));
  EXPECT_EQ(bytes(file.begin() + loaded.size(), file.begin() + loaded.size() + image_a.size()),
            image_a);
  EXPECT_EQ(bytes(file.end() - image_b.size(), file.end()), image_b);
  // In the file a pointer field has no use as an address. Its being nonzero tells the reader that
  // an image for this entry follows the entries, so it must be 0 for entries without one, as for
  // the Custom whose file was missing.
  size_t first = APERTURE_LIST_HEADER_SIZE + APE_CUSTOM_IMAGE;
  EXPECT_EQ(get_u32(file.data() + first), 0u);  // Round
  EXPECT_NE(get_u32(file.data() + first + 2 * APERTURE_ENTRY_SIZE), 0u);
  EXPECT_EQ(get_u32(file.data() + first + 4 * APERTURE_ENTRY_SIZE), 0u);  // not loaded

  std::filesystem::remove(tmp_.file("SHAPE_A.CAP"));
  std::filesystem::remove(tmp_.file("SHAPE_B.CAP"));
  release_aperture_list(0);
  // All images are released, so the references counted later belong to the second load.
  EXPECT_EQ(far_refs_in_use(), 0);
  {
    message_capture capture;
    ASSERT_EQ(load_aperture_list(0, "copy.apr"), 1);
    // The entry was saved with a zero pointer field, so loading looks for its .CAP file once more
    // and gives the same message.
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"cannot find file \"MISSING.CAP\""});
  }
  EXPECT_EQ(without_pointers(list_bytes(0)), without_pointers(loaded));
  EXPECT_EQ(entry_image(0, 2), image_a);
  EXPECT_EQ(entry_image(0, 3), image_b);

  // Saved again, the file is the same but for the references.
  ASSERT_EQ(write_aperture_list(0, "AGAIN.APR"), 1);
  bytes again = read_file("AGAIN.APR");
  ASSERT_EQ(again.size(), file.size());
  EXPECT_EQ(without_pointers(bytes(again.begin(), again.begin() + loaded.size())),
            without_pointers(bytes(file.begin(), file.begin() + loaded.size())));
  // The images hold no references, so they are compared byte for byte with nothing blanked.
  EXPECT_EQ(bytes(again.begin() + loaded.size(), again.end()),
            bytes(file.begin() + loaded.size(), file.end()));
}

TEST_F(ListFileTest, WritingClearsTheChangedBitOnlyWhenItSucceeds) {
  make_list();
  message_capture capture;
  ASSERT_EQ(load_aperture_list(0, "BOARD"), 1);
  uint8_t* list = aperture_list(0);
  // Both marks are set by hand, so a failed save can be seen to leave both, and a good one to
  // clear just the changed bit.
  list[SET_STATUS] = APERTURE_LIST_CHANGED | APERTURE_LIST_HAS_INVISIBLE;
  capture.clear();
  // The folder does not exist. Status and name must stay as they were, or the user's unsaved
  // changes would pass for saved.
  EXPECT_EQ(write_aperture_list(0, "NO_SUCH_DIR/X.APR"), -1);
  EXPECT_EQ(capture.texts(),
            std::vector<std::string>{"disk full or other error writing \"NO_SUCH_DIR/X.APR\""});
  EXPECT_EQ(list[SET_STATUS], APERTURE_LIST_CHANGED | APERTURE_LIST_HAS_INVISIBLE);
  EXPECT_STREQ(aperture_list_name(0), "BOARD.APR");
  // A disk that fills up while the images are written.
  if (std::FILE* full = std::fopen("/dev/full", "wb")) {
    // Without a buffer the failure reaches the writer at once. With one, small writes could seem
    // to succeed and fail in fclose, after the function had already returned its result.
    std::setvbuf(full, nullptr, _IONBF, 0);
    EXPECT_EQ(write_aperture_list_stream(0, full), -1);
    std::fclose(full);
  }
  EXPECT_EQ(write_aperture_list(0, "OK"), 1);
  EXPECT_EQ(list[SET_STATUS], APERTURE_LIST_HAS_INVISIBLE);
}

// Lists are put into a stream one behind the other with nothing between them, so each read must
// stop exactly at its own end, embedded images included.
TEST_F(ListFileTest, ListsFollowEachOtherInOneStream) {
  make_list();
  message_capture capture;
  ASSERT_EQ(load_aperture_list(0, "BOARD"), 1);
  ASSERT_EQ(new_aperture_list_sized(1, 3, UNIT_MIL), 1);
  bytes a = list_bytes(0), image_a = entry_image(0, 2), b = list_bytes(1);
  std::FILE* out = std::fopen("WORK.BIN", "wb");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(write_aperture_list_stream(0, out), 1);
  EXPECT_EQ(write_aperture_list_stream(1, out), 1);
  // These four bytes come back whole only if the second read took neither too much nor too little.
  std::fputs("TAIL", out);
  std::fclose(out);

  // Empties the slots, so that what is compared below has to come from the stream.
  aperture_lists_reset();
  std::FILE* in = std::fopen("WORK.BIN", "rb");
  ASSERT_NE(in, nullptr);
  // The first name is the stream's and is used in messages; the second becomes the name of the
  // list.
  EXPECT_EQ(read_aperture_list_stream(0, in, "WORK.BIN", "BOARD.APR"), 1);
  EXPECT_EQ(read_aperture_list_stream(1, in, "WORK.BIN", "UNTITLED"), 1);
  char tail[5] = {};
  EXPECT_EQ(std::fread(tail, 1, 4, in), 4u);
  std::fclose(in);
  EXPECT_STREQ(tail, "TAIL");
  EXPECT_EQ(without_pointers(list_bytes(0)), without_pointers(a));
  EXPECT_EQ(entry_image(0, 2), image_a);
  // A newly made list starts out as changed, and reading clears that bit, so the expected copy is
  // adjusted. This list has no images, so its pointer fields need no blanking.
  b[SET_STATUS] = 0;
  EXPECT_EQ(list_bytes(1), b);
  EXPECT_STREQ(aperture_list_name(0), "BOARD.APR");
  EXPECT_STREQ(aperture_list_name(1), "UNTITLED");
}

TEST_F(ListFileTest, LoadingMarksAttachedLayersStale) {
  make_list();
  // Layer 4 uses the list about to be loaded and layer 5 another one. Both hold data, so the list
  // number alone decides which becomes stale.
  layer_table[4].aperture_set = 0;
  layer_table[4].flags = LAYER_HOLDS_DATA;
  layer_table[5].aperture_set = 1;
  layer_table[5].flags = LAYER_HOLDS_DATA;
  message_capture capture;
  ASSERT_EQ(load_aperture_list(0, "BOARD"), 1);
  EXPECT_NE(layer_table[4].extents_stale, 0);
  EXPECT_EQ(layer_table[5].extents_stale, 0);
}

// The type byte of a current list is kept whole through a load and a save:
// the invisible mark and bits 4-6 as read, the type in the low bits.
TEST_F(ListTest, Version247TypeBytesSurviveLoadingAndSaving) {
  write_file("SHAPE.CAP", MM_PD_1_0);
  struct row { const char* what; int type_byte; };
  const row rows[] = {
      {"invisible Round", APT_ROUND | 0x80},
      {"Rectangle with bits 4-6", APT_RECTANGLE | 0x70},
      {"invisible Custom with bits 4-6", APT_CUSTOM | 0xD0},
      {"visible Octagon", APT_OCTAGON},
      {"invisible Cstm Thrm", APT_CSTM_THRM | 0x80},
  };
  std::vector<bytes> entries;
  for (const row& r : rows) {
    // The type has to be masked out first: with the upper bits still set, the byte is not a type
    // number.
    if (aperture_type_is_custom(r.type_byte & APERTURE_TYPE_MASK))
      entries.push_back(custom_entry_bytes(r.type_byte, 10, "SHAPE.CAP", 0));
    else
      entries.push_back(entry_bytes(r.type_byte, 0, 10, 10, 0, 10000000, 5000000));
  }
  // The file's changed bit is not taken over.
  write_file("KEEP.APR", apr_file(247, UNIT_MM, APERTURE_LIST_CHANGED, entries));
  message_capture capture;
  ASSERT_EQ(load_aperture_list(0, "KEEP"), 1);
  EXPECT_TRUE(capture.texts().empty());
  // The file's header did not have this bit. It is worked out from the entries, three of which are
  // invisible.
  EXPECT_EQ(aperture_list(0)[SET_STATUS], APERTURE_LIST_HAS_INVISIBLE);
  for (size_t p = 0; p < std::size(rows); ++p) {
    SCOPED_TRACE(rows[p].what);
    const uint8_t* e = aperture_entry_at(aperture_list(0), static_cast<int>(p));
    EXPECT_EQ(e[APE_TYPE], rows[p].type_byte);
    // The custom types are known by their low bits: their images are loaded.
    EXPECT_EQ(custom_image(e) != nullptr,
              aperture_type_is_custom(rows[p].type_byte & APERTURE_TYPE_MASK));
  }
  // The editor's lines: "*" for the invisible ones, the type by its low bits.
  const std::string expected_lines[] = {
      "  1 T0   1   D10   *Round     10.000 mm",
      "  2 T0   1   D10    Rectangle 10.000 mm  x 5.000  mm",
      "  3 T0   1   D10   *Custom    SHAPE.CAP",
      "  4 T0   1   D10    Octagon   10.000 mm",
      "  5 T0   1   D10   *Cstm Thrm SHAPE.CAP",
  };
  // Sizes in this list are in millionths of a millimetre: 10000000 is shown as 10.000 and 5000000
  // as 5.000. The Rectangle shows both sizes, Round and Octagon only the first.
  for (int p = 0; p < 5; ++p) {
    char line[160];
    format_aperture_line(aperture_list(0), p, line, sizeof line);
    std::string text(line);
    // The formatter may pad the line with blanks, which are cut off before comparing.
    text.erase(text.find_last_not_of(' ') + 1);
    EXPECT_EQ(text, expected_lines[p]);
  }

  ASSERT_EQ(write_aperture_list(0, "AGAIN"), 1);
  bytes saved = read_file("AGAIN.APR");
  for (size_t p = 0; p < std::size(rows); ++p)
    EXPECT_EQ(saved[APERTURE_LIST_HEADER_SIZE + p * APERTURE_ENTRY_SIZE + APE_TYPE],
              rows[p].type_byte);
  EXPECT_EQ(saved[SET_STATUS], APERTURE_LIST_HAS_INVISIBLE);
  release_aperture_list(0);
  ASSERT_EQ(load_aperture_list(0, "AGAIN"), 1);
  for (size_t p = 0; p < std::size(rows); ++p)
    EXPECT_EQ(aperture_entry_at(aperture_list(0), static_cast<int>(p))[APE_TYPE],
              rows[p].type_byte);

  // A header that claims an invisible entry where none is: the bit follows
  // the entries.
  write_file("NONE.APR", apr_file(247, UNIT_MM, APERTURE_LIST_HAS_INVISIBLE,
                                  {entry_bytes(APT_ROUND | 0x40, 0, 10, 10, 0, 1000, 0)}));
  ASSERT_EQ(load_aperture_list(1, "NONE"), 1);
  EXPECT_EQ(aperture_list(1)[SET_STATUS], 0);
  // Bit 6 is kept but does not count as the invisible mark, so the status above is 0.
  EXPECT_EQ(aperture_entry_at(aperture_list(1), 0)[APE_TYPE], APT_ROUND | 0x40);
}

// Names that come out of files reach the screen with their unprintable
// bytes written as \xHH.
TEST_F(ListTest, NamesFromFilesAreShownEscaped) {
  bytes disc = cap_image({{CAP_DISC, {1000}}}, -1000, -1000, 1000, 1000);
  // A length of 3 cannot even cover an image header, so the image is refused and the message about
  // it has to show the entry's name.
  bytes broken = with_length(disc, 3);
  write_file("ODD.APR", apr_file(247, UNIT_MM, 0,
                                 {custom_entry_bytes(APT_CUSTOM, 10, "A\x1b[2J.CAP", 0),
                                  custom_entry_bytes(APT_CUSTOM, 11, "\aB\xe9.CAP", 1)},
                                 broken));
  // The one scripted answer is for the save question further down. It outlasts the calls of
  // clear(), which drop what has been recorded.
  message_capture capture({1});
  ASSERT_EQ(load_aperture_list(0, "ODD"), 1);
  EXPECT_EQ(capture.texts(),
            (std::vector<std::string>{
                "cannot find file \"A\\x1B[2J.CAP\"",
                "custom aperture \"\\x07B\\xE9.CAP\" at position 2 of \"ODD.APR\" is not valid - "
                "the entry has no image"}));
  char line[200];
  format_aperture_line(aperture_list(0), 0, line, sizeof line);
  EXPECT_NE(std::string(line).find(" Custom    A\\x1B[2J.CAP "), std::string::npos) << line;

  // The check before drawing names the entry the same way.
  layer_table[2].aperture_set = 0;
  layer_table[2].flags = LAYER_HOLDS_DATA;
  capture.clear();
  EXPECT_EQ(check_layers_drawable(), 0);
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"custom aperture \"\\x07B\\xE9.CAP\" in "
                                                      "aperture list A is not loaded"});
  layer_table[2].flags = 0;

  // A list name and a stream name taken from a file.
  set_aperture_list_name(0, "W\x9b.APR");
  // The question is asked only for a list marked as changed.
  aperture_list(0)[SET_STATUS] |= APERTURE_LIST_CHANGED;
  capture.clear();
  install_list_screens();
  list_script.file_answer = -1;
  // The user says yes and then cancels the file name, which makes the whole result -1.
  EXPECT_EQ(ask_save_if_changed(0), -1);
  EXPECT_EQ(capture.questions(),
            std::vector<std::string>{"\"W\\x9B.APR\" has been changed! Do you want to save it? "});
  bytes wrong = apr_file(250, 1, 0, {entry_bytes(APT_ROUND, 0, 10, 10, 0, 1000, 0)});
  // The stream reads straight from the vector's memory, so the vector must stay alive until
  // fclose.
  std::FILE* in = fmemopen(wrong.data(), wrong.size(), "rb");
  ASSERT_NE(in, nullptr);
  capture.clear();
  EXPECT_EQ(read_aperture_list_stream(3, in, "WORK\r.PWK", "X.APR"), 0);
  std::fclose(in);
  // The message names the stream, not the list name X.APR that was passed with it.
  EXPECT_EQ(capture.texts(),
            std::vector<std::string>{"\"WORK\\x0D.PWK\" is not a valid APR file"});
}

// ---- Older versions --------------------------------------------------------

bytes old_249_entry(int type_byte, int code, int32_t x, int32_t y, int secondary, int r90) {
  // Bytes 1, 12, 13 and all from 18 on keep this filler. Should one of them reach the upgraded
  // list, the byte comparison in the 249 test would fail.
  bytes e(APERTURE_ENTRY_SIZE, 0x33);  // old bytes not carried over are dropped
  e[0] = static_cast<uint8_t>(type_byte);
  put16(e, 2, static_cast<int16_t>(code));
  put32(e, 4, x);
  put32(e, 8, y);
  put16(e, 14, static_cast<int16_t>(secondary));
  put16(e, 16, static_cast<int16_t>(r90));
  return e;
}

bytes old_248_entry(int type_byte, int tool, int code, int secondary, int r90,
                    const bytes& body, uint32_t pointer) {
  // Here the body starts at byte 8, after the secondary code and rotation, and holds either two
  // sizes or a file name. It may be at most 52 bytes long, since the pointer field starts at byte
  // 60.
  bytes e(APERTURE_ENTRY_SIZE, 0);
  e[0] = static_cast<uint8_t>(type_byte);
  e[1] = static_cast<uint8_t>(tool);
  put16(e, 2, static_cast<int16_t>(code));
  put16(e, 4, static_cast<int16_t>(secondary));
  put16(e, 6, static_cast<int16_t>(r90));
  std::copy(body.begin(), body.end(), e.begin() + 8);
  put32(e, 60, static_cast<int32_t>(pointer));
  return e;
}

bytes dims(int32_t x, int32_t y) {
  bytes b(8);
  put32(b, 0, x);
  put32(b, 4, y);
  return b;
}

// No closing zero is copied; the zeros with which old_248_entry fills the entry end the name.
bytes name_bytes(const std::string& s) { return bytes(s.begin(), s.end()); }

// A 249 entry brings no file name, so a Custom becomes TRIANGLE.CAP and its two sizes are dropped.
// The type byte 0xF1 loses its upper bits, unlike in a current list, and a Drill becomes a Draw.
// The header's status byte is not carried over either.
TEST_F(ListTest, Version249IsUpgraded) {
  write_file("TRIANGLE.CAP", MM_PD_1_0);
  write_file("OLD249.APR",
             apr_file(249, UNIT_MM, 1,
                      {old_249_entry(0xF1, 10, 150000, 0, 7, 0),
                       old_249_entry(APT_RECTANGLE, 11, 400000, 200000, 8, 2),
                       old_249_entry(APT_CUSTOM, 12, 1234, 5678, 9, 2),
                       old_249_entry(APT_DRILL, 13, 99000, 0, 10, 3)}));
  message_capture capture;
  ASSERT_EQ(load_aperture_list(2, "OLD249"), 1);
  EXPECT_TRUE(capture.texts().empty());
  bytes expected = apr_file(247, UNIT_MM, 0,
                            {entry_bytes(APT_ROUND, 0, 10, 7, 0, 150000, 0),
                             entry_bytes(APT_RECTANGLE, 0, 11, 8, 2, 400000, 200000),
                             custom_entry_bytes(APT_CUSTOM, 12, "TRIANGLE.CAP", 0),
                             entry_bytes(APT_DRAW, 0, 13, 10, 3, 99000, 0)});
  // custom_entry_bytes takes no secondary code or rotation, so the expected values 9 and 2 are put
  // in afterwards.
  put16(expected, APERTURE_LIST_HEADER_SIZE + 2 * APERTURE_ENTRY_SIZE + APE_SECONDARY, 9);
  put16(expected, APERTURE_LIST_HEADER_SIZE + 2 * APERTURE_ENTRY_SIZE + APE_R90, 2);
  // Blanking is needed on the loaded side alone, as the expected entries were built with zero
  // pointers.
  EXPECT_EQ(without_pointers(list_bytes(2)), expected);
  EXPECT_EQ(entry_image(2, 2), with_length(MM_PD_1_0, 30));
}

// GONE.CAP is never written, so an empty message list and a matching image show that the embedded
// image was used. The old pointer 0x12345678 matters only by being nonzero. As with version 249,
// the upper bit of the type byte 0x83 is dropped.
TEST_F(ListTest, Version248IsUpgradedWithItsEmbeddedImage) {
  bytes shape = cap_image({{CAP_DISC, {1000}}}, -1000, -1000, 1000, 1000);
  bytes body_custom = name_bytes("GONE.CAP");
  write_file("OLD248.APR",
             apr_file(248, UNIT_INCH, 0,
                      {old_248_entry(0x83, 7, 20, 1, 0, dims(508000, 0), 0),
                       old_248_entry(APT_OBLONG, 254, -21, 2, 1, dims(300000, 100000), 0),
                       old_248_entry(APT_CUSTOM, 0, 22, 3, 2, body_custom, 0x12345678)},
                      shape));
  message_capture capture;
  ASSERT_EQ(load_aperture_list(3, "old248.apr"), 1);
  EXPECT_TRUE(capture.texts().empty());
  bytes expected = apr_file(247, UNIT_INCH, 0,
                            {entry_bytes(APT_SQUARE, 7, 20, 1, 0, 508000, 0),
                             entry_bytes(APT_OBLONG, 254, -21, 2, 1, 300000, 100000),
                             custom_entry_bytes(APT_CUSTOM, 22, "GONE.CAP", 0)});
  put16(expected, APERTURE_LIST_HEADER_SIZE + 2 * APERTURE_ENTRY_SIZE + APE_SECONDARY, 3);
  put16(expected, APERTURE_LIST_HEADER_SIZE + 2 * APERTURE_ENTRY_SIZE + APE_R90, 2);
  EXPECT_EQ(without_pointers(list_bytes(3)), expected);
  EXPECT_EQ(entry_image(3, 2), shape);
}

// ---- Malformed files ----------------------------------------------------------

struct bad_file {
  const char* what;
  bytes content;
  // Stays 1 when just an image is bad, because the list is loaded without it.
  int result;          // of load_aperture_list
  int images;          // custom images loaded
  // The exact texts in the order they come; an empty list means that the load must be silent.
  std::vector<std::string> messages;
};

bytes image_claiming(const bytes& image, int length) { return with_length(image, length); }

std::vector<bad_file> bad_files() {
  bytes disc = cap_image({{CAP_DISC, {1000}}}, -1000, -1000, 1000, 1000);
  bytes round = entry_bytes(APT_ROUND, 0, 10, 10, 0, 1000, 0);
  // The pointer value 1 announces an embedded image. When none is recognised, the loader turns to
  // NOFILE.CAP, which does not exist, and so the fallback can be told by its message.
  bytes embedded = custom_entry_bytes(APT_CUSTOM, 11, "NOFILE.CAP", 1);
  bytes two_counts = apr_file(247, 1, 0, {round});
  // The header promises two entries, which need 6 + 128 = 134 bytes, but the file ends after one,
  // at byte 70.
  put16(two_counts, SET_COUNT, 2);
  // Puts a wrong count above one real entry. These files are expected to be invalid, not
  // unreadable, so the count has to be checked before the entries are read: a count of 255 would
  // otherwise run into the end of the file.
  auto with_count = [&](int count) {
    bytes b = apr_file(247, 1, 0, {round});
    put16(b, SET_COUNT, static_cast<int16_t>(count));
    return b;
  };
  const std::string bad = "\"BAD.APR\" is not a valid APR file";
  const std::string unreadable = "error reading \"BAD.APR\"";
  const std::string no_cap = "cannot find file \"NOFILE.CAP\"";
  // A bad embedded image is its entry's loss, not the list's.
  const std::string bad_image =
      "custom aperture \"NOFILE.CAP\" at position 1 of \"BAD.APR\" is not valid - the entry has "
      "no image";
  const std::string cut_image =
      "error reading custom aperture \"NOFILE.CAP\" at position 1 of \"BAD.APR\" - the entry has "
      "no image";
  // Three wrong lengths with two outcomes. Too short, or below a header, is an invalid image; 100
  // bytes more than the file has is a read error.
  bytes lie_short = image_claiming(disc, static_cast<int>(disc.size()) - 2);
  bytes lie_long = image_claiming(disc, static_cast<int>(disc.size()) + 100);
  bytes lie_tiny = image_claiming(disc, 3);
  // Without 0x89 as its first byte the data is not taken for an image at all, so the entry falls
  // back to its .CAP file.
  bytes not_89 = disc;
  not_89[0] = 0x77;
  bytes broken_records = disc;
  broken_records.back() = CAP_LINE;  // the end byte replaced by a line without operands
  // The version is stored low byte first, so 0xF7 0x00 is 247 and the third file ends just before
  // its count. Files with a broken header or entry table give 0 and no list; from the cut image
  // header on, the list loads and only images are lost.
  return {
      {"empty", {}, 0, 0, {unreadable}},
      {"one byte", {0xF7}, 0, 0, {unreadable}},
      {"version only", {0xF7, 0x00}, 0, 0, {unreadable}},
      {"wrong version", apr_file(250, 1, 0, {round}), 0, 0, {bad}},
      {"rack file", apr_file(628, 1, 0, {round}), 0, 0, {bad}},
      {"count 0", with_count(0), 0, 0, {bad}},
      {"count 255", with_count(255), 0, 0, {bad}},
      {"count negative", with_count(-3), 0, 0, {bad}},
      {"count 32767", with_count(32767), 0, 0, {bad}},
      {"entries cut short", two_counts, 0, 0, {unreadable}},
      {"header only", apr_file(247, 1, 0, {}), 0, 0, {bad}},
      {"image header cut", apr_file(247, 1, 0, {embedded}, bytes(disc.begin(), disc.begin() + 9)),
       1, 0, {cut_image}},
      {"image longer than the file", apr_file(247, 1, 0, {embedded}, lie_long), 1, 0, {cut_image}},
      {"image length too short", apr_file(247, 1, 0, {embedded}, lie_short), 1, 0, {bad_image}},
      {"image length below a header", apr_file(247, 1, 0, {embedded}, lie_tiny), 1, 0, {bad_image}},
      {"image records broken", apr_file(247, 1, 0, {embedded}, broken_records), 1, 0, {bad_image}},
      {"no image after a set pointer", apr_file(247, 1, 0, {embedded}, not_89), 1, 0, {no_cap}},
      {"image swallowing the next", apr_file(247, 1, 0, {embedded, embedded},
                                             [&] {
                                               // The first image claims the length of both. It is
                                               // refused, and since its bytes have been read, the
                                               // second entry finds the end of the file and falls
                                               // back to its .CAP file.
                                               bytes b = image_claiming(disc, static_cast<int>(2 * disc.size()));
                                               b.insert(b.end(), disc.begin(), disc.end());
                                               return b;
                                             }()),
       1, 0, {bad_image, no_cap}},
      {"tiny length, then another image", apr_file(247, 1, 0, {embedded, embedded},
                                       [&] {
                                         // With a length of 3 there is no telling where the next
                                         // image begins, so the good one behind it is not picked
                                         // up for the second entry.
                                         bytes b = lie_tiny;
                                         b.insert(b.end(), disc.begin(), disc.end());
                                         return b;
                                       }()),
       1, 0, {bad_image, no_cap}},
      {"good image", apr_file(247, 1, 0, {embedded}, disc), 1, 1, {}},
  };
}

TEST_F(ListTest, MalformedListsGiveTheirMessages) {
  for (const bad_file& f : bad_files()) {
    SCOPED_TRACE(f.what);
    write_file("BAD.APR", f.content);
    message_capture capture;
    EXPECT_EQ(load_aperture_list(5, "BAD"), f.result);
    EXPECT_EQ(capture.texts(), f.messages);
    // The slot takes the name even if the load fails and leaves no list in it.
    EXPECT_STREQ(aperture_list_name(5), "BAD.APR");
    EXPECT_EQ(aperture_list(5) != nullptr, f.result == 1);
    EXPECT_EQ(far_refs_in_use(), f.images);
    // Gives back the images too, so that the next row starts with an empty slot and a reference
    // count of 0.
    release_aperture_list(5);
  }
}

TEST_F(ListTest, EveryTruncationOfAGoodFileIsRefusedCleanly) {
  bytes disc = cap_image({{CAP_WIDTH, {10}}, {CAP_LINE, {5, 5}}, {CAP_DISC, {1000}}}, -1000,
                         -1000, 1000, 1000);
  bytes full = apr_file(247, 1, 0,
                        {entry_bytes(APT_ROUND, 0, 10, 10, 0, 1000, 0),
                         custom_entry_bytes(APT_CUSTOM, 11, "NOFILE.CAP", 1)},
                        disc);
  // Stops one byte short of the full size, so each file lacks something and exactly one message is
  // due.
  for (size_t n = 0; n < full.size(); ++n) {
    SCOPED_TRACE(n);
    write_file("CUT.APR", bytes(full.begin(), full.begin() + static_cast<long>(n)));
    message_capture capture;
    int result = load_aperture_list(6, "CUT");
    EXPECT_EQ(capture.texts().size(), 1u);
    // Header and two entries take 6 + 2 * 64 = 134 bytes. With 133 the last entry is incomplete
    // and the list is refused; from 134 on the list loads and the cut image is what gets reported.
    EXPECT_EQ(result, n >= 6 + 2 * 64 ? 1 : 0);
    EXPECT_EQ(far_refs_in_use(), 0);
    release_aperture_list(6);
  }
}

TEST_F(ListTest, RandomlyDamagedListsAreReadWithinTheirBytes) {
  bytes disc = cap_image({{CAP_WIDTH, {10}}, {CAP_ARC_CW, {1, 2, 3, 4}}, {CAP_DISC, {1000}}},
                         -1000, -1000, 1000, 1000);
  bytes full = apr_file(247, 1, 0,
                        {custom_entry_bytes(APT_CUSTOM, 11, "NOFILE.CAP", 1),
                         entry_bytes(APT_ROUND, 0, 10, 10, 0, 1000, 0),
                         custom_entry_bytes(APT_CSTM_THRM, 12, "NOFILE.CAP", 7)},
                        disc);
  // A second image for the third entry. Its pointer value 7 and the 1 of the first entry mean the
  // same: an image follows.
  full.insert(full.end(), disc.begin(), disc.end());
  // The bytes worth damaging: header, type bytes, pointer fields, images.
  std::vector<size_t> spots = {0, 1, 2, 3, 6, 66, 67, 198, 199, 200, 201};
  // The images start at 6 + 3 * 64 = 198, so the offsets 198 to 201 are in the list twice and are
  // hit twice as often.
  for (size_t i = 6 + 3 * 64; i < full.size(); ++i) spots.push_back(i);
  // A fixed seed gives the same sequence of random numbers in each run.
  std::mt19937 random(1234);
  for (int round = 0; round < 400; ++round) {
    bytes damaged = full;
    int hits = 1 + static_cast<int>(random() % 3);
    for (int h = 0; h < hits; ++h)
      damaged[spots[random() % spots.size()]] = static_cast<uint8_t>(random());
    // About one round in four also loses its end; the new size can be anything from 0 to one byte
    // less than the whole.
    if (random() % 4 == 0) damaged.resize(random() % damaged.size());
    write_file("HURT.APR", damaged);
    message_capture capture;
    int result = load_aperture_list(7, "HURT");
    // Whatever the damage, result and slot must agree: a list is there exactly when 1 was
    // returned.
    EXPECT_EQ(result == 1, aperture_list(7) != nullptr);
    // The file carries two images and no .CAP file is written here, so more than two references
    // would mean that something was read twice or not freed.
    EXPECT_LE(far_refs_in_use(), 2);
    release_aperture_list(7);
    // Ends the test at the first leak, since a reference left over would upset the counts of the
    // following rounds.
    ASSERT_EQ(far_refs_in_use(), 0);
  }
}

TEST_F(ListTest, MissingListFile) {
  message_capture capture;
  EXPECT_EQ(load_aperture_list(0, "NOWHERE"), 0);
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"cannot find file \"NOWHERE.APR\""});
  EXPECT_STREQ(aperture_list_name(0), "NOWHERE.APR");
  EXPECT_EQ(aperture_list(0), nullptr);
}

// ---- The save question ------------------------------------------------------

TEST_F(ListTest, SaveQuestionAnswers) {
  // `still_changed`: the list (which stays loaded in every case) keeps its
  // changed bit.
  struct row { const char* what; bool changed; int answer; int file_answer; int result;
               bool still_changed; bool saved; };
  // The result 1 lets the caller go on and -1 stops it. No goes on with the changes still unsaved;
  // a cancelled file name counts like Esc, although the question itself was answered with yes.
  const row rows[] = {
      {"unchanged", false, 0, 1, 1, false, false},
      {"No", true, 0, 1, 1, true, false},
      {"Esc", true, -1, 1, -1, true, false},
      {"Yes", true, 1, 1, 1, false, true},
      {"Yes, name cancelled", true, 1, -1, -1, true, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // The Yes row leaves this file behind, and the row after it expects that there is none.
    std::filesystem::remove(tmp_.file("SAVED.APR"));
    list_script = list_screen_script{};
    list_script.file_names = {r.file_answer == 1 ? "SAVED" : ""};
    list_script.file_answer = r.file_answer;
    // A cancelled prompt has no name to give, so the empty placeholder is taken out of the script.
    if (r.file_answer != 1) list_script.file_names.clear();
    install_list_screens();
    ASSERT_EQ(new_aperture_list_sized(0, 2, UNIT_MM), 1);
    // A new list is already marked as changed, so only the unchanged row has to touch the status.
    if (!r.changed) aperture_list(0)[SET_STATUS] = 0;
    message_capture capture({r.answer});
    EXPECT_EQ(ask_save_if_changed(0), r.result);
    if (r.changed) {
      EXPECT_EQ(capture.questions(),
                std::vector<std::string>{"\"UNTITLED\" has been changed! Do you want to save it? "});
    } else {
      EXPECT_TRUE(capture.questions().empty());
    }
    ASSERT_NE(aperture_list(0), nullptr);
    // The bit test binds more tightly than the conditional, so the masked bit is what is turned
    // into true or false.
    EXPECT_EQ(aperture_list(0)[SET_STATUS] & APERTURE_LIST_CHANGED ? true : false, r.still_changed);
    EXPECT_EQ(std::filesystem::exists(tmp_.file("SAVED.APR")), r.saved);
    if (r.answer == 1) {
      EXPECT_EQ(list_script.prompts,
                std::vector<std::string>{"Filename for saving this aperture list"});
    }
    release_aperture_list(0);
  }
}

TEST_F(ListTest, LoadingOverAChangedListAsksFirst) {
  write_file("ONE.APR", apr_file(247, 1, 0, {entry_bytes(APT_ROUND, 0, 10, 10, 0, 1000, 0)}));
  ASSERT_EQ(new_aperture_list_sized(0, 2, UNIT_MM), 1);
  {
    message_capture capture({-1});
    // Esc at the question leaves list and name as they were, unlike a load that fails on a missing
    // file, which renames the slot.
    EXPECT_EQ(load_aperture_list(0, "ONE"), -1);
    EXPECT_EQ(set_count(aperture_list(0)), 2);
    EXPECT_STREQ(aperture_list_name(0), "UNTITLED");
  }
  message_capture capture({0});
  // The answer No gives up the changed list, and the file's single entry takes the place of the
  // two.
  EXPECT_EQ(load_aperture_list(0, "ONE"), 1);
  EXPECT_EQ(set_count(aperture_list(0)), 1);
  // The loaded list is unchanged, so unloading succeeds without a question. It also clears the
  // slot's name.
  EXPECT_EQ(unload_aperture_list(0), 1);
  EXPECT_EQ(aperture_list(0), nullptr);
  EXPECT_STREQ(aperture_list_name(0), "");
}

TEST(DefaultExtension, AddedToTheLastComponentOnly) {
  struct row { const char* name; const char* ext; const char* out; };
  // A dot in a folder name is no extension, so DIR.X\DATA still gets one. The added part is put in
  // capitals, and a dot given with it is not doubled. The device name PRN gets none and loses its
  // colon; an empty name stays empty.
  const row rows[] = {
      {"DATA", "APR", "DATA.APR"},         {"DIR.X\\DATA", "apr", "DIR.X\\DATA.APR"},
      {"dir.x/data", "APR", "dir.x/data.APR"}, {"A.B", "APR", "A.B"},
      {"PRN", "LST", "PRN"},               {"prn:", "LST", "prn"},
      {"", "APR", ""},                     {"X", ".CAP", "X.CAP"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    char name[APERTURE_LIST_NAME_SIZE];
    // The function changes the name in place, so the text is copied into a buffer that has room
    // for the extension.
    std::snprintf(name, sizeof name, "%s", r.name);
    add_default_extension(name, sizeof name, r.ext);
    EXPECT_STREQ(name, r.out);
  }
}

}  // namespace

namespace {

// Reads lists from a stream without putting them into a slot. The caller then owns what it gets
// and must either install it or free it, and both ways are used here.
TEST_F(ListFileTest, AListImageReadFromAStreamIsNotInstalledAndMayKeepItsChangedBit) {
  make_list();
  message_capture capture;
  ASSERT_EQ(load_aperture_list(0, "BOARD"), 1);
  set_aperture_list_name(0, "BOARD.APR");
  aperture_list(0)[SET_STATUS] |= APERTURE_LIST_CHANGED;
  const bytes a = list_bytes(0), image_a = entry_image(0, 2);
  std::FILE* out = std::fopen("WORK.BIN", "wb");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(write_aperture_list_stream(0, out), 1);
  // The same list is written twice, so that one copy can be read keeping the changed bit and the
  // other clearing it.
  EXPECT_EQ(write_aperture_list_stream(0, out), 1);
  std::fclose(out);

  std::FILE* in = std::fopen("WORK.BIN", "rb");
  ASSERT_NE(in, nullptr);
  // The last argument decides about the changed bit: 1 leaves it as it is in the stream, 0 clears
  // it.
  uint8_t* kept = read_aperture_list_image(in, "WORK.BIN", 1);
  uint8_t* cleared = read_aperture_list_image(in, "WORK.BIN", 0);
  // The stream is at its end: nothing more is read, and it is said.
  EXPECT_EQ(read_aperture_list_image(in, "WORK.BIN", 1), nullptr);
  std::fclose(in);
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(cleared, nullptr);
  // The slot still holds its own list.
  EXPECT_EQ(list_bytes(0), a);
  const size_t n = a.size();
  EXPECT_EQ(without_pointers(bytes(kept, kept + n)), without_pointers(a));
  bytes unchanged = a;
  // The complement is computed as an int and is cut back to the byte that is being masked.
  unchanged[SET_STATUS] &= static_cast<uint8_t>(~APERTURE_LIST_CHANGED);
  EXPECT_EQ(without_pointers(bytes(cleared, cleared + n)), without_pointers(unchanged));
  EXPECT_EQ(image_of(aperture_entry_at(kept, 2)), image_a);
  // Earlier messages about MISSING.CAP are in the list as well, so only the last one is looked at.
  EXPECT_EQ(capture.texts().back(), "error reading \"WORK.BIN\"");
  // From here on the slot owns this list and its images, so it is not freed below. The other list
  // was never installed and has to be.
  install_aperture_list(1, kept);
  EXPECT_EQ(entry_image(1, 2), image_a);
  free_aperture_list_image(cleared);
}

}  // namespace
