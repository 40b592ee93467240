// What the import fuzz targets share: a database in a temporary directory, made afresh every few
// hundred inputs so that each run stays small, and a way to run one import on it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings.h"
#include "app/show_message.h"
#include "definitions/definition_set.h"
#include "definitions/import_engine.h"
#include "search/hit_list.h"
#include "storage/database.h"
#include "storage/database_open.h"
#include "storage/offset_table.h"

namespace fuzz_support {

struct ImportTarget {
  std::filesystem::path Dir;
  storage::Database Db;
  int Runs = 0;
};

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
}

inline ImportTarget& TheImportTarget() {
  static ImportTarget target;
  if (target.Runs % 500 == 0) {
    if (!storage::IsClosed(target.Db)) (void)storage::CloseDatabase(&target.Db);
    if (target.Dir.empty()) {
      std::string pattern =
          (std::filesystem::temp_directory_path() / "orvalion-fuzz-XXXXXX").string();
      if (mkdtemp(pattern.data()) != nullptr) target.Dir = pattern;
      definitions::GlobalDefinitions().RecordTypes = {"Book Title Author Notes"};
    }
    std::filesystem::remove(target.Dir / "fuzz.tex");
    for (const char* ext : {"rot", "occ", "trm", "dir", "hit"}) {
      std::filesystem::remove(target.Dir / (std::string("fuzz.") + ext));
    }
    WriteFile(target.Dir / "stop.lst", "the\n");
    app::Settings().Stopwords = (target.Dir / "stop.lst").string();
    app::Settings().MaxLine = 512;
    app::Quiet().Count = 1;
    (void)storage::CreateDatabase(&target.Db, (target.Dir / "fuzz.tex").string());
    target.Db.Hits = search::HitList{};
  }
  ++target.Runs;
  return target;
}

// Imports `source` by `method` into the target's database. An import that started leaves the hit
// list holding exactly the records it saved, each of them live: anything else is a fault.
inline void RunFuzzImport(ImportTarget* target, definitions::ImportMethod method,
                          const std::string& source, std::string_view record_type,
                          std::uint32_t flags) {
  definitions::ImportRequest request;
  request.Method = static_cast<unsigned>(method);
  request.Source = source;
  request.RecordType = std::string(record_type);
  request.Flags = flags;
  long imported = -1;  // stays so when the import does not start
  (void)definitions::RunImport(&target->Db, request, &imported);
  if (imported < 0) return;
  const std::vector<std::uint32_t>& hits = target->Db.Hits.Entries;
  if (hits.size() != static_cast<std::size_t>(imported)) __builtin_trap();
  for (std::uint32_t entry : hits) {
    if (storage::LookupRecordOffset(target->Db, entry & ~search::kHitMarkBit) == storage::kNone) {
      __builtin_trap();
    }
  }
}

}  // namespace fuzz_support
