// Fuzzes the natural import over arbitrary files, plain and scrambled: whatever the lines, the
// reader never reads outside them, never saves a record of more than 160 fields, and ends.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "import_fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::ImportTarget& target = fuzz_support::TheImportTarget();
  if (storage::IsClosed(target.Db)) return 0;
  const std::string source = (target.Dir / "input.txt").string();
  fuzz_support::WriteFile(source, std::string_view(reinterpret_cast<const char*>(data), size));
  const std::uint32_t flags = size > 0 && (data[0] & 1) ? definitions::kImportScrambled : 0u;
  fuzz_support::RunFuzzImport(&target, definitions::ImportMethod::kNatural, source, "", flags);
  return 0;
}
