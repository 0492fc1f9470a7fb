// Test helper: the independent tools some tests compare against or run on
// (gerbv, hp2xx and its sample plots, an X server). One place decides what a
// missing one means: on a developer's machine the test is skipped with a
// message; under CI (CI=true) it fails, so that CI never passes with the
// oracle tests silently left out.
#pragma once

#include <gtest/gtest.h>

#include <string>

// Whether `program` is an executable file in one of PATH's folders (or, with
// a "/", the file itself).
bool oracle_program_found(const char* program);
// Whether a missing oracle fails the test: CI is set to "true".
bool oracle_required();
// What to tell the user about `what` missing, with how to install it.
std::string oracle_missing_text(const std::string& what);

// In a test, or in a fixture's SetUp(): ends the test unless `available` -
// skipped on a developer's machine, failed under CI. `what` names the tool.
#define TARN_NEED_ORACLE(available, what)                                        \
  do {                                                                           \
    if (!(available)) {                                                          \
      if (oracle_required()) GTEST_FAIL() << oracle_missing_text(what);          \
      GTEST_SKIP() << oracle_missing_text(what);                                 \
    }                                                                            \
  } while (0)

// The same for a program looked up on PATH.
#define TARN_NEED_PROGRAM(program) TARN_NEED_ORACLE(oracle_program_found(program), program)
