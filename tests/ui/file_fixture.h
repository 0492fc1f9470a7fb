// Test helper for the file-name entry, the picker, list printing and the
// shell: the forms' fixture with every toolkit service installed, run
// inside a fresh temporary folder (the current folder while the test
// runs), with files made there and keys typed.
#pragma once

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/ui/form_fixture.h"

class FileTest : public FormTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Creates the file `name` (folders on the way too) with `bytes`.
  void make(const std::string& name, const std::string& bytes = "x");
  void make_folder(const std::string& name);
  // The file's bytes; "<missing>" when there is none.
  std::string contents(const std::string& name) const;
  // The names in the folder, hidden ones too, sorted.
  std::vector<std::string> listing(const std::string& folder = ".") const;
  // Typed on the keyboard: each character of `text`, then `more` keys.
  void keys(const std::string& text, const std::vector<int>& more = {});
  temp_dir dir_;

 private:
  std::string cwd_;
};
