// Cell throughput and memory of the C interface: 1,000,000 cells, half
// numbers and half strings drawn from a pool of 1,000 texts, written row by
// row and read back. Reports nanoseconds per cell ("per_cell", a time) and
// bytes of memory per cell held by the workbook ("bytes_per_cell").
#include <benchmark/benchmark.h>
#include <libxl.h>
#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 10000;
constexpr int kCols = 100;
constexpr double kCells = double(kRows) * kCols;

const std::vector<std::u32string>& stringPool() {
  static const std::vector<std::u32string> pool = [] {
    std::vector<std::u32string> texts;
    for (int i = 0; i < 1000; ++i) {
      std::u32string text = U"pool text ";
      for (char c : std::to_string(i)) text.push_back(static_cast<char32_t>(c));
      texts.push_back(text);
    }
    return texts;
  }();
  return pool;
}

// Memory the process holds for data: bytes in use from malloc, plus what
// was mapped directly (the cell store maps large chunks itself), which
// shows as data-segment growth that malloc did not ask for.
struct MemorySample {
  long long mallocInUse;
  long long mallocFromSystem;
  long long dataSegment;
};

MemorySample sampleMemory() {
  const struct mallinfo2 info = mallinfo2();
  long long dataKiB = 0;
  if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "VmData: %lld kB", &dataKiB) == 1) break;
    std::fclose(f);
  }
  return {static_cast<long long>(info.uordblks + info.hblkhd), static_cast<long long>(info.arena + info.hblkhd),
          dataKiB * 1024};
}

double bytesSince(const MemorySample& before) {
  const MemorySample after = sampleMemory();
  const long long mappedDirectly = (after.dataSegment - before.dataSegment) -
                                   (after.mallocFromSystem - before.mallocFromSystem);
  return double(after.mallocInUse - before.mallocInUse) + double(std::max(mappedDirectly, 0LL));
}

enum class Mix { Mixed, NumbersOnly };

// Writes the cells; even columns get numbers, odd columns strings (unless
// NumbersOnly). Returns false on the first refused write.
bool fill(SheetHandle sheet, Mix mix) {
  const auto& pool = stringPool();
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col) {
      const int ok = (mix == Mix::NumbersOnly || col % 2 == 0)
                         ? xlSheetWriteNumW(sheet, row, col, row * 0.5 + col, nullptr)
                         : xlSheetWriteStrW(sheet, row, col, pool[(row * kCols + col) % 1000].c_str(), nullptr);
      if (!ok) return false;
    }
  }
  return true;
}

void writeCells(benchmark::State& state, Mix mix) {
  double bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const MemorySample before = sampleMemory();
    BookHandle book = xlCreateXMLBookCW();
    SheetHandle sheet = xlBookAddSheetW(book, U"Data", nullptr);
    state.ResumeTiming();
    if (!fill(sheet, mix)) state.SkipWithError(xlBookErrorMessageW(book));
    state.PauseTiming();
    bytes = bytesSince(before);
    xlBookReleaseW(book);
    state.ResumeTiming();
  }
  state.counters["per_cell"] =
      benchmark::Counter(kCells, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["bytes_per_cell"] = bytes / kCells;
}

void BM_WriteMixedCells(benchmark::State& state) { writeCells(state, Mix::Mixed); }
void BM_WriteNumberCells(benchmark::State& state) { writeCells(state, Mix::NumbersOnly); }

void BM_ReadMixedCells(benchmark::State& state) {
  BookHandle book = xlCreateXMLBookCW();
  SheetHandle sheet = xlBookAddSheetW(book, U"Data", nullptr);
  if (!fill(sheet, Mix::Mixed)) state.SkipWithError(xlBookErrorMessageW(book));
  for (auto _ : state) {
    double sum = 0;
    std::size_t chars = 0;
    for (int row = 0; row < kRows; ++row) {
      for (int col = 0; col < kCols; col += 2) {
        sum += xlSheetReadNumW(sheet, row, col, nullptr);
        const char32_t* text = xlSheetReadStrW(sheet, row, col + 1, nullptr);
        chars += text ? text[0] : 0;
      }
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(chars);
  }
  state.counters["per_cell"] =
      benchmark::Counter(kCells, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  xlBookReleaseW(book);
}

// The machine is shared: repeat, and report the least disturbed run too.
double fastest(const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); }

BENCHMARK(BM_WriteMixedCells)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", fastest);
BENCHMARK(BM_WriteNumberCells)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", fastest);
BENCHMARK(BM_ReadMixedCells)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", fastest);

}  // namespace

BENCHMARK_MAIN();
