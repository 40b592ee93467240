// Fuzzes the natural import over arbitrary files, plain and scrambled: whatever the lines, the
// reader never reads outside them, never saves a record of more than 160 fields, and ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/settings.h"
#include "app/show_message.h"
#include "definitions/definition_set.h"
#include "definitions/import_engine.h"
#include "search/hit_list.h"
#include "storage/database.h"
#include "storage/database_open.h"

namespace {

struct Target {
  std::filesystem::path Dir;
  storage::Database Db;
  int Runs = 0;
};

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
}

// A fresh database every few hundred inputs keeps each run small.
Target& TheTarget() {
  static Target target;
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Target& target = TheTarget();
  if (storage::IsClosed(target.Db)) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string source = (target.Dir / "input.txt").string();
  WriteFile(source, bytes);
  definitions::ImportRequest request;
  request.Method = static_cast<unsigned>(definitions::ImportMethod::kNatural);
  request.Source = source;
  request.RecordType = "";
  request.Flags = size > 0 && (data[0] & 1) ? definitions::kImportScrambled : 0u;
  long imported = 0;
  (void)definitions::RunImport(&target.Db, request, &imported);
  if (imported < 0) __builtin_trap();
  return 0;
}
