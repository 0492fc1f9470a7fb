// Storing pads and traces as a reader does: ten million records per run,
// with extents kept up to date. Reports records per second and the heap
// bytes each stored record costs (blocks, their handles and the store's
// bookkeeping), against the 10 and 18 bytes of the records themselves.
//
// Each case runs twice: "cold" hands all memory back to the system between
// runs, so that every block is fresh memory the system must supply (its page
// faults are part of the time); "warm" stores into memory the program had
// already used, as when a layer is read again after being unloaded.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/layer_store.h"
#include "core/block_store.h"
#include "platform/ems.h"

namespace {

constexpr long RECORDS = 10'000'000;

long resident_kb() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  long pages = 0, resident = 0;
  if (f) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

size_t heap_in_use() {
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

std::vector<uint8_t> make_list() {
  std::vector<uint8_t> list(aperture_list_bytes(4));
  encode_set_header({APERTURE_LIST_VERSION, 4, 1, 0}, list.data());
  for (int p = 0; p < 4; ++p) {
    aperture_entry e;
    e.type_byte = p == 3 ? APT_RECTANGLE : APT_ROUND;
    e.set_x(100000 + 20000 * p);
    e.set_y(50000);
    encode_aperture_entry(e, aperture_entry_at(list.data(), p));
  }
  return list;
}

void clean(bool warm) {
  block_store_reset();
  layer_table_reset();
  layer_store_reset();
  if (!warm) malloc_trim(0);
}

// pad_share of every 8 records are pads, the rest traces; the aperture
// changes every 16 records, as a photoplot's runs of one D code do.
bool fill(int pad_share) {
  int32_t x = 0;
  int32_t y = 0;
  for (long i = 0; i < RECORDS; ++i) {
    int position = static_cast<int>((i >> 4) & 3);
    x += 2540;
    if (x > 500000000) {
      x = 0;
      y += 2540;
    }
    uint8_t* r;
    if ((i & 7) < pad_share)
      r = store_record(0, x, y, 0, 0, position, KIND_PADS, 0, 1);
    else
      r = store_record(0, x, y, x + 25400, y, position, KIND_TRACES, 0, 1);
    if (!r) return false;
  }
  return true;
}

void store_records(benchmark::State& state, int pad_share) {
  const bool warm = state.range(0) != 0;
  std::vector<uint8_t> list = make_list();
  mallopt(M_TRIM_THRESHOLD, warm ? 1 << 30 : 128 * 1024);
  long pads = 0;
  long traces = 0;
  size_t bytes = 0;
  if (warm) {
    aperture_set_install(0, list.data());
    fill(pad_share);
  }
  for (auto _ : state) {
    state.PauseTiming();
    clean(warm);
    aperture_set_install(0, list.data());
    size_t before = heap_in_use();
    state.ResumeTiming();

    if (!fill(pad_share)) {
      state.SkipWithError("store_record failed");
      break;
    }

    state.PauseTiming();
    bytes = heap_in_use() - before;
    pads = layer_table[0].block_count[KIND_PADS];
    traces = layer_table[0].block_count[KIND_TRACES];
    state.ResumeTiming();
  }
  clean(false);
  aperture_sets_reset();

  long pad_records = RECORDS / 8 * pad_share;
  long trace_records = RECORDS - pad_records;
  double payload = 10.0 * pad_records + 18.0 * trace_records;
  state.SetItemsProcessed(state.iterations() * RECORDS);
  state.counters["records/s"] =
      benchmark::Counter(static_cast<double>(RECORDS), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["bytes/record"] = static_cast<double>(bytes) / RECORDS;
  state.counters["over_payload_%"] = (static_cast<double>(bytes) / payload - 1.0) * 100.0;
  state.counters["blocks"] = static_cast<double>(pads + traces);
}

// The ceiling that fresh memory sets on the cold cases: only writing the
// records' bytes into memory newly had from the system, nothing stored.
void BM_FreshMemoryCeiling(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(RECORDS) * static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    auto* p = static_cast<uint8_t*>(std::malloc(bytes));
    std::memset(p, 1, bytes);
    benchmark::DoNotOptimize(p);
    state.PauseTiming();
    std::free(p);
    state.ResumeTiming();
  }
  state.counters["records/s"] =
      benchmark::Counter(static_cast<double>(RECORDS), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_StorePads(benchmark::State& state) { store_records(state, 8); }
void BM_StoreTraces(benchmark::State& state) { store_records(state, 0); }
void BM_StoreHalfPadsHalfTraces(benchmark::State& state) { store_records(state, 4); }

BENCHMARK(BM_FreshMemoryCeiling)
    ->ArgName("record_bytes")
    ->Arg(10)
    ->Arg(18)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_StorePads)->ArgName("warm")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StoreTraces)->ArgName("warm")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StoreHalfPadsHalfTraces)
    ->ArgName("warm")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

// Setting up paged storage with the default 8 MB expanded-memory pool, as
// the first block that cannot stay in ordinary memory (or a question about
// paged memory) does: the time, and the resident memory it adds.
void BM_PagingSetUp(benchmark::State& state) {
  long added_kb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    block_store_reset();
    ems_reset();
    malloc_trim(0);
    const long before = resident_kb();
    block_store_set_program(BLOCK_STORE_MOTARNEX);
    block_store_init();
    state.ResumeTiming();
    benchmark::DoNotOptimize(block_store_ems_pages());
    state.PauseTiming();
    added_kb = resident_kb() - before;
    state.ResumeTiming();
  }
  state.counters["ems_pages"] = block_store_ems_pages();
  state.counters["resident_added_MB"] = static_cast<double>(added_kb) / 1024;
  block_store_reset();
}
BENCHMARK(BM_PagingSetUp)->Unit(benchmark::kMicrosecond)->Iterations(20);

BENCHMARK_MAIN();
