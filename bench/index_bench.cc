// Indexing throughput of the word index: every record of a corpus (ORVALION_CORPUS names its
// NAME.tsv, one record per line, Title TAB Body, UTF-8) enters a fresh index one record at a time
// through CollectRecordTerms and IndexNewRecord, as record creation does. Reports records and
// terms per second and the sizes of the term and occurrence files, for a 5-slot block cache and
// for a large one.
//
//   ORVALION_CORPUS=/path/large.tsv ./index_bench
//   ORVALION_BENCH_RECORDS=20000 limits the run to the first records (for profiling).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "search/char_values.h"
#include "search/index_check.h"
#include "search/index_files.h"
#include "search/index_maintenance.h"
#include "search/record_terms.h"

namespace {

struct CorpusRecord {
  std::string Title;  // code page 1252 bytes
  std::string Body;
};

bool LoadCorpus(const std::string& path, std::size_t limit, std::vector<CorpusRecord>* records) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, &bytes)) return false;
  std::size_t at = 0;
  while (at < bytes.size() && records->size() < limit) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string_view line(bytes.data() + at, end - at);
    std::size_t tab = line.find('\t');
    CorpusRecord record;
    record.Title = platform::Utf8ToCodePage(line.substr(0, tab), 1252);
    if (tab != std::string_view::npos) {
      record.Body = platform::Utf8ToCodePage(line.substr(tab + 1), 1252);
    }
    records->push_back(std::move(record));
    at = end + 1;
  }
  return true;
}

void BM_IndexCorpus(benchmark::State& state) {
  const auto corpus = platform::GetEnvironment("ORVALION_CORPUS");
  if (!corpus || corpus->empty()) {
    state.SkipWithError("ORVALION_CORPUS is not set: point it at NAME.tsv of the shared corpus");
    return;
  }
  std::size_t limit = SIZE_MAX;
  if (auto text = platform::GetEnvironment("ORVALION_BENCH_RECORDS")) {
    limit = static_cast<std::size_t>(std::strtoull(text->c_str(), nullptr, 10));
  }
  std::vector<CorpusRecord> records;
  if (!LoadCorpus(*corpus, limit, &records)) {
    state.SkipWithError("cannot read the corpus named by ORVALION_CORPUS");
    return;
  }
  const values::CharValueTable& table = search::WesternCharValueTable();
  const search::TermSet stopwords = search::CreateTermSet(table, 0);
  const std::string directory =
      platform::JoinPath(platform::TemporaryDirectory(),
                         "orvalion-index-bench-" + std::to_string(platform::ProcessId()));
  std::filesystem::create_directories(directory);
  const search::IndexPaths paths =
      search::IndexPathsFor(platform::JoinPath(directory, "bench.tex"));

  std::uint64_t terms = 0;
  std::uint64_t failed = 0;
  double collect_seconds = 0;
  double index_seconds = 0;
  std::uint64_t term_bytes = 0;
  std::uint64_t occurrence_bytes = 0;
  search::IndexStats stats;
  std::uint64_t block_reads = 0;
  for (auto _ : state) {
    search::IndexOptions options;
    options.Values = table;
    search::Index index;
    if (!search::CreateIndex(paths, options, &index) ||
        !search::SetCacheSlots(&index, static_cast<int>(state.range(0)))) {
      state.SkipWithError("cannot create the index");
      return;
    }
    terms = 0;
    failed = 0;
    collect_seconds = 0;
    index_seconds = 0;
    using Clock = std::chrono::steady_clock;
    for (std::size_t r = 0; r < records.size(); ++r) {
      const search::RecordField fields[] = {
          {1, 0x0000, false, false, records[r].Title},
          {2, 0x0000, false, false, records[r].Body},
      };
      const search::RecordTermsSource source{fields, "Entry", ""};
      const auto t0 = Clock::now();
      search::TermSet set = search::CollectRecordTerms(table, stopwords, source, 0);
      const auto t1 = Clock::now();
      search::IndexUpdateResult result =
          search::IndexNewRecord(&index, set, static_cast<std::uint32_t>(r));
      const auto t2 = Clock::now();
      collect_seconds += std::chrono::duration<double>(t1 - t0).count();
      index_seconds += std::chrono::duration<double>(t2 - t1).count();
      terms += result.Added;
      failed += result.Failed;
    }
    stats = index.Stats;
    block_reads = index.Cache.Reads;
    search::CloseIndex(&index);
    (void)platform::PathSize(paths.Term, &term_bytes);
    (void)platform::PathSize(paths.Occurrence, &occurrence_bytes);
  }
  std::filesystem::remove_all(directory);

  const double seconds = collect_seconds + index_seconds;
  state.counters["records"] = static_cast<double>(records.size());
  state.counters["terms"] = static_cast<double>(terms);
  state.counters["failed_terms"] = static_cast<double>(failed);
  state.counters["records_per_s"] = static_cast<double>(records.size()) / seconds;
  state.counters["terms_per_s"] = static_cast<double>(terms) / seconds;
  state.counters["collect_s"] = collect_seconds;
  state.counters["index_s"] = index_seconds;
  state.counters["trm_MB"] = static_cast<double>(term_bytes) / 1e6;
  state.counters["occ_MB"] = static_cast<double>(occurrence_bytes) / 1e6;
  state.counters["splits"] = static_cast<double>(stats.LocalSplits + stats.OverflowSplits);
  state.counters["block_reads"] = static_cast<double>(block_reads);
}

// The argument is the number of cache slots: 5 as in everyday use, and a large cache as a
// reindex would give itself.
BENCHMARK(BM_IndexCorpus)->Arg(5)->Arg(1024)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
