# make run   - install what is missing, configure, build, run the main job
# make test  - the same set-up, then every test: built with g++, and again
#              with clang under the sanitizers (leaks included)
# make fuzz  - the fuzz targets (clang, libFuzzer), FUZZ_SECONDS each

BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_FUZZ ?= build-fuzz
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_ARGS ?=
ifdef CI
CMAKE_ARGS += -DTARN_WERROR=ON
endif
# The normal build uses GCC, the sanitizer and fuzz builds clang, so that
# every change is compiled by both.
CC_MAIN    ?= gcc
CXX_MAIN   ?= g++
CC_CLANG   ?= clang
CXX_CLANG  ?= clang++
FUZZ_SECONDS ?= 600
FUZZ_TARGETS := gerber nc quest hpgl apr rck pdf dedu pwk
SANITIZER_ENV := ASAN_OPTIONS=abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0

.PHONY: all deps configure build run test test-fast test-asan fuzz bench clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: | deps
	CC=$(CC_MAIN) CXX=$(CXX_MAIN) cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run-main-job $(BUILD)

test-fast: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The fuzz targets are built here too (not run), so that they keep compiling.
$(BUILD_ASAN)/build.ninja: | deps
	CC=$(CC_CLANG) CXX=$(CXX_CLANG) cmake -S . -B $(BUILD_ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DTARN_SANITIZE=ON -DTARN_FUZZ=ON -DTARN_BENCH=OFF $(CMAKE_ARGS)

test-asan: deps $(BUILD_ASAN)/build.ninja
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	cd $(BUILD_ASAN) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

test: test-fast test-asan

$(BUILD_FUZZ)/build.ninja: | deps
	CC=$(CC_CLANG) CXX=$(CXX_CLANG) cmake -S . -B $(BUILD_FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTARN_SANITIZE=ON -DTARN_FUZZ=ON -DTARN_BENCH=OFF $(CMAKE_ARGS)

# Each target starts from its seeds (tests/fuzz/seeds/) and the corpus of
# earlier runs (build-fuzz/corpus/); a crash stops the run with the input
# left in build-fuzz/ (crash-*, oom-*, timeout-*).
fuzz: deps $(BUILD_FUZZ)/build.ninja
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	@set -e; for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(BUILD_FUZZ)/corpus/$$t; \
	  echo "fuzz: $$t for $(FUZZ_SECONDS) s"; \
	  ( cd $(BUILD_FUZZ) && $(SANITIZER_ENV) ./fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) \
	      -timeout=30 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
	      corpus/$$t $(CURDIR)/tests/fuzz/seeds/$$t ); \
	done

bench: build
	@for b in $(BUILD)/bench/*; do [ -x "$$b" ] && "$$b"; done; true

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ)
