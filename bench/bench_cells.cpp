// Cell throughput and memory of the C interface: 1,000,000 cells, half
// numbers and half strings drawn from a pool of 1,000 texts, written row by
// row and read back. Reports nanoseconds per cell ("per_cell", a time) and
// heap bytes per cell held by the workbook ("bytes_per_cell").
#include <benchmark/benchmark.h>
#include <libxl.h>
#include <malloc.h>

#include <cstddef>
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

std::size_t heapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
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
    const std::size_t before = heapInUse();
    BookHandle book = xlCreateXMLBookCW();
    SheetHandle sheet = xlBookAddSheetW(book, U"Data", nullptr);
    state.ResumeTiming();
    if (!fill(sheet, mix)) state.SkipWithError(xlBookErrorMessageW(book));
    state.PauseTiming();
    bytes = double(heapInUse() - before);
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

BENCHMARK(BM_WriteMixedCells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteNumberCells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMixedCells)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
