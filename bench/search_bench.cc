// Search speed by clause shape: every record of a corpus (ORVALION_CORPUS names its NAME.tsv, one
// record per line, Title TAB Body, UTF-8) enters a fresh index as a Line of text field and a Text
// field, then each clause shape is run as a Find. Reports the median time of a search (the
// aggregate rows) and its hit count. Verification reads see the records in memory where they lie,
// so the phrase and proximity figures leave out the mapping and reading of the record file.
//
//   ORVALION_CORPUS=/path/small.tsv ./search_bench
//   ORVALION_BENCH_RECORDS=20000 limits the database to the first records.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "search/char_values.h"
#include "search/evaluate_context.h"
#include "search/index_files.h"
#include "search/index_maintenance.h"
#include "search/query_run.h"
#include "search/record_terms.h"
#include "search/stopwords.h"

namespace {

// The same codes and data type words are used for indexing, for the verification copies and for
// kFieldTypes, so the three agree.
constexpr std::uint16_t kTitleCode = 0x1101;
constexpr std::uint16_t kBodyCode = 0x1102;
constexpr std::uint16_t kLineOfTextWord = 0x004C;
constexpr std::uint16_t kTextWord = 0x2054;
// This maps the field names used in queries to codes and data type words; the shapes
// "title=language" and "title<ab" use it.
constexpr search::SearchFieldType kFieldTypes[] = {
    {"Title", kTitleCode, kLineOfTextWord},
    {"Body", kBodyCode, kTextWord},
};

struct Shape {
  const char* Name;
  const char* Text;
};
// The position of a shape in this array is its benchmark argument, registered in order by
// AllShapes.
constexpr Shape kShapes[] = {
    {"word", "computer"},
    {"word_in_field", "title=language"},
    {"prefix", "comp*"},
    {"suffix", "*tion"},
    {"infix", "*gram*"},
    {"suffix_many", "*ing"},
    {"infix_many", "*ght*"},
    {"suffix_ology", "*ology"},
    {"prefix_one_letter", "s*"},
    {"prefix_pro", "pro*"},
    {"sounds_like", "\"smith"},
    {"phrase", "programming language"},
    {"phrase_common", "one of the"},
    {"near", "data [near] structure"},
    {"within_3", "computer [3] program"},
    {"same_sentence", "love [.] life"},
    {"range", "apple [to] apricot"},
    {"less_than", "title<ab"},
    {"not_equal", "<>computer"},
    {"boolean_chain", "computer [or] program [and] language [not] java"},
};

// Members are initialized in declaration order. Fold is built from Values, so Values must stay
// declared above Fold.
struct Corpus {
  std::string Error;
  std::string Directory;
  search::Index Index;
  values::CharValueTable Values = search::WesternCharValueTable();
  search::FoldTable Fold = search::BuildFoldTable(Values);
  search::TermSet Stopwords;
  // Entry n holds the title and body text of record n in code page 1252. Live lists every record
  // number in load order.
  std::vector<std::vector<search::VerifyField>> Records;
  search::HitList Hits;
  std::vector<std::uint32_t> Live;

  // The corpus lives in a static, so this runs at program exit. It closes the index and deletes
  // the temporary directory.
  ~Corpus() {
    if (search::IsIndexOpen(Index)) search::CloseIndex(&Index);
    if (!Directory.empty()) std::filesystem::remove_all(Directory);
  }
};

// A Corpus is returned even on failure, with only Error set; BM_Search then skips every shape.
std::unique_ptr<Corpus> LoadCorpus() {
  auto corpus = std::make_unique<Corpus>();
  const auto path = platform::GetEnvironment("ORVALION_CORPUS");
  if (!path || path->empty()) {
    corpus->Error = "ORVALION_CORPUS is not set: point it at NAME.tsv of the shared corpus";
    return corpus;
  }
  std::size_t limit = SIZE_MAX;
  if (auto text = platform::GetEnvironment("ORVALION_BENCH_RECORDS")) {
    // When the variable is unset, the limit is SIZE_MAX. A value that is not a number parses as 0,
    // and then no records are loaded.
    limit = static_cast<std::size_t>(std::strtoull(text->c_str(), nullptr, 10));
  }
  std::string bytes;
  if (!platform::ReadWholeFile(*path, &bytes)) {
    corpus->Error = "cannot read the corpus named by ORVALION_CORPUS";
    return corpus;
  }
  (void)search::ParseStopwordList(corpus->Values, "a\nan\nthe\nof\nand\nto\nin\nis\n", 1252, 0,
                                  &corpus->Stopwords);
  corpus->Directory =
      platform::JoinPath(platform::TemporaryDirectory(),
                         "orvalion-search-bench-" + std::to_string(platform::ProcessId()));
  std::filesystem::create_directories(corpus->Directory);
  search::IndexOptions options;
  options.Values = corpus->Values;
  // The index is built with 1024 cache slots. It is set back to the default slot count after
  // loading, so that searches are timed with the everyday cache.
  if (!search::CreateIndex(
          search::IndexPathsFor(platform::JoinPath(corpus->Directory, "bench.tex")), options,
          &corpus->Index) ||
      !search::SetCacheSlots(&corpus->Index, 1024)) {
    corpus->Error = "cannot create the index";
    return corpus;
  }
  std::size_t at = 0;
  // A last line without a newline runs to the end of the bytes. A trailing newline leaves at ==
  // size, so no empty record is added.
  while (at < bytes.size() && corpus->Records.size() < limit) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    const std::string_view line(bytes.data() + at, end - at);
    // A line without a tab becomes a title with an empty body.
    const std::size_t tab = line.find('\t');
    std::vector<search::VerifyField> fields(2);
    fields[0] = {kTitleCode, kLineOfTextWord, platform::Utf8ToCodePage(line.substr(0, tab), 1252)};
    fields[1] = {kBodyCode, kTextWord,
                 tab == std::string_view::npos
                     ? std::string()
                     : platform::Utf8ToCodePage(line.substr(tab + 1), 1252)};
    // The view refers to the strings in fields. It is used only for term collection, before fields
    // is moved into Records.
    const search::RecordField view[] = {
        {kTitleCode, kLineOfTextWord, false, false, fields[0].Text},
        {kBodyCode, kTextWord, false, false, fields[1].Text},
    };
    // The record number is the record's position in Records, which is what ReadRecord and
    // ReadRecordView index by.
    const auto number = static_cast<std::uint32_t>(corpus->Records.size());
    const search::TermSet terms =
        search::CollectRecordTerms(corpus->Values, corpus->Stopwords, {view, "Entry", ""}, 0);
    (void)search::IndexNewRecord(&corpus->Index, terms, number);
    corpus->Records.push_back(std::move(fields));
    corpus->Live.push_back(number);
    at = end + 1;
  }
  // Searches run with the everyday cache.
  (void)search::SetCacheSlots(&corpus->Index, search::kDefaultCacheSlots);
  return corpus;
}

Corpus& SharedCorpus() {
  // The corpus loads on the first call, before any timed loop, and all shapes then share it.
  static std::unique_ptr<Corpus> corpus = LoadCorpus();
  return *corpus;
}

// The lambdas capture the corpus by reference. This relies on the corpus living until program
// exit.
search::SearchContext ContextFor(Corpus& corpus) {
  search::SearchContext context;
  context.Idx = &corpus.Index;
  context.Fold = &corpus.Fold;
  context.Stopwords = &corpus.Stopwords;
  context.Hits = &corpus.Hits;
  context.Query.Values = &corpus.Values;
  context.Query.FieldTypes = kFieldTypes;
  // Each call returns a copy of the full live list.
  context.LiveRecords = [&corpus] { return corpus.Live; };
  context.ReadRecord = [&corpus](std::uint32_t n, std::vector<search::VerifyField>* fields) {
    // A number past the last record is reported as not found.
    if (n >= corpus.Records.size()) return false;
    *fields = corpus.Records[n];
    return true;
  };
  // Verification sees the records where they lie, as the program sees its record file.
  context.ReadRecordView = [&corpus](std::uint32_t n,
                                     std::vector<search::VerifyFieldView>* fields) {
    // The list is cleared first, so a false return leaves no fields behind.
    fields->clear();
    if (n >= corpus.Records.size()) return false;
    for (const search::VerifyField& field : corpus.Records[n]) {
      fields->push_back({field.Code, field.DataTypeWord, field.Text});
    }
    return true;
  };
  return context;
}

void BM_Search(benchmark::State& state) {
  Corpus& corpus = SharedCorpus();
  if (!corpus.Error.empty()) {
    state.SkipWithError(corpus.Error.c_str());
    return;
  }
  // state.range(0) is an index into kShapes, as registered by AllShapes.
  const Shape& shape = kShapes[state.range(0)];
  state.SetLabel(std::string(shape.Name) + ": " + shape.Text);
  search::SearchContext context = ContextFor(corpus);
  std::size_t hits = 0;
  for (auto _ : state) {
    // Every iteration runs the full Find. The hit count reported is the one from the last
    // iteration.
    hits = search::RunSearch(context, search::Connective::kFind, shape.Text);
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = static_cast<double>(hits);
  state.counters["records"] = static_cast<double>(corpus.Records.size());
}

void AllShapes(benchmark::internal::Benchmark* bench) {
  for (std::size_t i = 0; i < std::size(kShapes); ++i) bench->Arg(static_cast<int>(i));
}

// Each shape is run 5 times, and only the aggregate rows (mean, median, standard deviation) are
// reported.
BENCHMARK(BM_Search)->Apply(AllShapes)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(
    benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
