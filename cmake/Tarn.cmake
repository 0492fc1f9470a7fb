# Build helpers shared by every folder.

# Warnings and sanitizers for one of our own targets.
function(tarn_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
    -Wno-missing-field-initializers)
  # GCC 12 at -O3 sees overlapping copies inside std::string's own inlined
  # code wherever a literal and a string are joined (GCC bugs 105329 and
  # 105651), not in ours: the check is left to the other compilers there.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(TARN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(TARN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Coverage for libFuzzer in every library, so that the fuzz targets see the
# readers' branches (the targets themselves link -fsanitize=fuzzer).
if(TARN_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# tarn_library(NAME [SOURCES ...] [LINKS lib ...])
# A static library of one folder. Without SOURCES, every .cpp of the folder.
function(tarn_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  tarn_target_options(${name})
endfunction()

# tarn_program(NAME SOURCES ... LINKS ...): an executable in bin/.
function(tarn_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  tarn_target_options(${name})
endfunction()

# tarn_tests(NAME LINKS ...): one GoogleTest executable from every .cpp of the
# calling tests/ folder. Tests run with the test folder's fixtures at hand:
# TARN_SOURCE_DIR and TARN_BIN_DIR are set in their environment.
function(tarn_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} tarn_test_support GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TARN_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TARN_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  tarn_target_options(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(env "TARN_HEADLESS=1;TARN_SOURCE_DIR=${PROJECT_SOURCE_DIR};TARN_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
  if(TARN_SANITIZE)
    # Leaks are errors; only what libraries keep for themselves is let go.
    list(APPEND env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "${env}"
    DISCOVERY_TIMEOUT 60)
endfunction()
