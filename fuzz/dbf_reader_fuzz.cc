// Fuzzes the DBF import over arbitrary tables and memo files: the first half of the input is
// the table, the rest its dbt and fpt memo file; no length or offset read from them is used
// unchecked.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "import_fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::ImportTarget& target = fuzz_support::TheImportTarget();
  if (storage::IsClosed(target.Db)) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string source = (target.Dir / "input.dbf").string();
  fuzz_support::WriteFile(source, bytes.substr(0, size / 2));
  fuzz_support::WriteFile(target.Dir / "input.dbt", bytes.substr(size / 2));
  fuzz_support::WriteFile(target.Dir / "input.fpt", bytes.substr(size / 2));
  fuzz_support::RunFuzzImport(&target, definitions::ImportMethod::kDbf, source, "Book", 0u);
  return 0;
}
