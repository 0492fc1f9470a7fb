/*
 * Runs a test inside its own temporary folder with the toolkit's services in place, and gives it
 * helpers that make, read and list files there and type keys. SetUp and TearDown frame the test by
 * changing the process's current folder, so relative names in the tested code land in the
 * temporary one. The file helpers build full paths from dir_ and work even when a test has changed
 * the current folder.
 */
#include "tests/ui/file_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ui/ui_services.h"

void FileTest::SetUp() {
  FormTest::SetUp();
  // Every service of the toolkit, as a program has them (the forms' reset
  // took the hooks away).
  ui_install_services();
  arm_waiting();
  cwd_ = std::filesystem::current_path().string();
  std::filesystem::current_path(dir_.path());
}

void FileTest::TearDown() {
  FormTest::TearDown();
  // Done while dir_ still exists, so the process does not stay in a folder that is about to go.
  std::filesystem::current_path(cwd_);
}

void FileTest::make(const std::string& name, const std::string& bytes) {
  const std::filesystem::path p = std::filesystem::path(dir_.path()) / name;
  // Opening a stream does not create folders, so "sub/one.gbr" needs "sub" first.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

void FileTest::make_folder(const std::string& name) {
  std::filesystem::create_directories(std::filesystem::path(dir_.path()) / name);
}

std::string FileTest::contents(const std::string& name) const {
  std::ifstream in(std::filesystem::path(dir_.path()) / name, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::string> FileTest::listing(const std::string& folder) const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(dir_.path()) / folder))
    names.push_back(e.path().filename().string());
  // The iterator gives no fixed order, so tests could not compare the names otherwise.
  std::sort(names.begin(), names.end());
  return names;
}

void FileTest::keys(const std::string& text, const std::vector<int>& more) {
  std::vector<int> all;
  // Unsigned, so that a character above 127 does not become a negative key code.
  for (unsigned char c : text) all.push_back(c);
  all.insert(all.end(), more.begin(), more.end());
  type(all);
}
