// Writes 100,000 records through the block operations and reads them back by record number.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "storage/database_open.h"
#include "storage/offset_table.h"
#include "storage/record_blocks.h"
#include "storage/record_io.h"

namespace {

// Both benchmarks write and read this many records per iteration, and their rate counters count
// this many items per iteration.
constexpr std::uint32_t kRecords = 100000;

// Each record gets three fields: a title unique to i, a 40-word body whose words cycle through
// (i*7+w)%997, and the text of i*13. The last member of each field entry is true for every tenth
// record (i%10 == 0). For example, i = 2 gives a body of word14 word15 … word53, and a third field
// of "26".
storage::StoredRecord MakeRecord(std::uint32_t i) {
  storage::StoredRecord r;
  r.RecordType = "Article";
  r.Fields.push_back({0x1001, 'T', "Title of record " + std::to_string(i), false});
  std::string body;
  for (std::uint32_t w = 0; w < 40; ++w) body += "word" + std::to_string((i * 7 + w) % 997) + ' ';
  r.Fields.push_back({0x1002, 'W', body, false});
  r.Fields.push_back({0x1003, 'T', std::to_string(i * 13), i % 10 == 0});
  return r;
}

// The directory is deleted and remade on every call, so each run starts without a database left
// from an earlier one.
std::string TempBase() {
  const auto dir = std::filesystem::temp_directory_path() / "orvalion_record_file_bench";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return (dir / "bench.tex").string();
}

// Only the writes, the number allocation and the close are timed. Creating the database and
// measuring the file are done with timing paused.
void BM_WriteRecords(benchmark::State& state) {
  std::uint64_t size = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = TempBase();
    storage::Database db;
    if (!storage::CreateDatabase(&db, path)) {
      state.SkipWithError("cannot create the database");
      return;
    }
    state.ResumeTiming();
    for (std::uint32_t i = 0; i < kRecords; ++i) {
      // WriteNewRecord returns the record's offset, and AllocateRecordNumber then gives that
      // offset a record number. DoNotOptimize keeps the allocation from being dropped.
      const std::uint32_t offset = storage::WriteNewRecord(&db, MakeRecord(i));
      benchmark::DoNotOptimize(storage::AllocateRecordNumber(&db, offset));
    }
    (void)storage::CloseDatabase(&db);
    state.PauseTiming();
    // The size kept is the one from the last iteration.
    size = std::filesystem::file_size(path);
    state.ResumeTiming();
  }
  // kIsIterationInvariantRate multiplies kRecords by the number of iterations and divides by the
  // elapsed time, giving records per second.
  state.counters["records_per_second"] = benchmark::Counter(
      static_cast<double>(kRecords), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["tex_bytes"] = static_cast<double>(size);
}

// The database is built once, outside the timed loop. It is then closed and reopened so that every
// read goes through an ordinary open.
void BM_ReadRecords(benchmark::State& state) {
  const std::string path = TempBase();
  storage::Database db;
  if (!storage::CreateDatabase(&db, path)) {
    state.SkipWithError("cannot create the database");
    return;
  }
  for (std::uint32_t i = 0; i < kRecords; ++i) {
    (void)storage::AllocateRecordNumber(&db, storage::WriteNewRecord(&db, MakeRecord(i)));
  }
  (void)storage::CloseDatabase(&db);
  if (!storage::OpenDatabase(&db, path, storage::OpenMode::kNormal)) {
    state.SkipWithError("cannot open the database");
    return;
  }
  std::uint64_t fields = 0;
  for (auto _ : state) {
    for (std::uint32_t n = 0; n < kRecords; ++n) {
      storage::RecordBuffer& buffer = storage::SharedRecordBuffer();
      storage::StoredRecord r;
      // Numbers 0 to kRecords-1 are looked up. Any read or decode that fails ends the benchmark
      // with an error.
      if (!storage::ReadRecordAt(db.Tex, storage::LookupRecordOffset(db, n), &buffer) ||
          !storage::DecodeRecord(storage::RecordBytes(buffer), storage::DecodeOptions{}, &r)) {
        state.SkipWithError("a record did not read back");
        return;
      }
      // The field count is summed, and passed to DoNotOptimize after the loop, so that the
      // decoding cannot be optimized away.
      fields += r.Fields.size();
    }
  }
  benchmark::DoNotOptimize(fields);
  (void)storage::CloseDatabase(&db);
  state.counters["records_per_second"] = benchmark::Counter(
      static_cast<double>(kRecords), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["tex_bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

BENCHMARK(BM_WriteRecords)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadRecords)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
