/*
 * Compiles the text in the SHAPE environment variable and prints its messages, records and a
 * coverage picture for reading by eye; without SHAPE it is skipped, and nothing is asserted.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include "aper/generator.h"
#include "tests/aper/aper_test_util.h"
#include "tests/aper/cap_coverage.h"

TEST(Explore, Pictures) {
  const char* env = std::getenv("SHAPE");
  if (!env) GTEST_SKIP();
  double half = std::atof(std::getenv("HALF"));
  compile_result r = compile_text(env);
  for (auto& m : r.messages) std::printf("MSG: %s\n", m.c_str());
  for (auto& rec : r.records) std::printf("%s\n", rec.c_str());
  auto pieces = cap_pieces(compiled_aperture(), code_end() + 1);
  std::printf("%s", coverage_picture(pieces, half, 60).c_str());
}
