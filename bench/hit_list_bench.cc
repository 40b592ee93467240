// Sort and Dedupe on a real database: the corpus (ORVALION_CORPUS names its NAME.tsv, one record
// per line, Title TAB Body) is imported once into a fresh database by the Import command, then
// each benchmark runs the command over a hit list of every record: reading each record from the
// record file, making its key or fingerprint, and ordering or grouping the list. Reports the time
// per run and the time per 100,000 hits.
//
//   ORVALION_CORPUS=/tmp/corpus/large.tsv ./hit_list_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/startup/startup.h"
#include "commands/dispatcher.h"
#include "commands/workspace.h"
#include "storage/record_seams.h"

namespace {

struct Setup {
  std::string Error;
  std::filesystem::path Directory;
  std::size_t Records = 0;
};

// One database for every benchmark: importing the large corpus takes seconds.
Setup& TheDatabase() {
  static Setup setup = [] {
    Setup made;
    const char* corpus = std::getenv("ORVALION_CORPUS");
    if (corpus == nullptr) {
      made.Error = "set ORVALION_CORPUS to a corpus .tsv file";
      return made;
    }
    made.Directory = std::filesystem::temp_directory_path() / "orvalion-hit-list-bench";
    std::filesystem::remove_all(made.Directory);
    std::filesystem::create_directories(made.Directory / "config");
    // The settings of this run stay in the temporary directory.
    setenv("XDG_CONFIG_HOME", (made.Directory / "config").c_str(), 1);
    setenv("XDG_STATE_HOME", (made.Directory / "state").c_str(), 1);
    {
      std::FILE* defs = std::fopen((made.Directory / "Orvalion.def").c_str(), "w");
      std::fputs(
          "[records]\nEntry Title Body\n\n[fields]\nTitle Type=\"Line of text\"\n"
          "Body Type=\"Text\"\n",
          defs);
      std::fclose(defs);
      std::FILE* stop = std::fopen((made.Directory / "stopword.lst").c_str(), "w");
      std::fclose(stop);
    }
    startup::StartRequest request;
    request.Home = made.Directory.string();
    startup::StartReport report;
    if (!startup::StartUp(request, &report)) {
      made.Error = "start-up failed";
      return made;
    }
    const std::string tex = (made.Directory / "bench.tex").string();
    if (commands::RunCommandLine("FileNew(\"" + tex + "\")") == 0 ||
        commands::RunCommandLine("Import(8, \"" + std::string(corpus) +
                                 "\", \"\", \"Entry\", \"\", 0)") == 0 ||
        commands::RunCommandLine("FindAllRecords") == 0) {
      made.Error = "import failed";
      return made;
    }
    made.Records = storage::RecordHitList(commands::ActiveDatabase())->Entries.size();
    return made;
  }();
  return setup;
}

void RunOverEveryRecord(benchmark::State& state, const std::string& line) {
  Setup& setup = TheDatabase();
  if (!setup.Error.empty()) {
    state.SkipWithError(setup.Error.c_str());
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    if (commands::RunCommandLine("FindAllRecords") == 0) state.SkipWithError("FindAllRecords");
    state.ResumeTiming();
    if (commands::RunCommandLine(line) == 0) state.SkipWithError(line.c_str());
  }
  state.counters["hits"] = static_cast<double>(setup.Records);
  state.counters["s_per_100k_hits"] = benchmark::Counter(
      static_cast<double>(setup.Records) / 100000.0,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SortByTitle(benchmark::State& state) { RunOverEveryRecord(state, "Sort(Title)"); }
void BM_SortByTitleDescending(benchmark::State& state) {
  RunOverEveryRecord(state, "Sort(Title,1)");
}
void BM_SortByBody(benchmark::State& state) { RunOverEveryRecord(state, "Sort(Body)"); }
// No, the default answer: the duplicates are marked, nothing is deleted.
void BM_DedupeByTitle(benchmark::State& state) { RunOverEveryRecord(state, "Dedupe(Title)"); }
void BM_DedupeAllFields(benchmark::State& state) { RunOverEveryRecord(state, "Dedupe(*)"); }

BENCHMARK(BM_SortByTitle)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SortByTitleDescending)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SortByBody)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DedupeByTitle)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DedupeAllFields)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
