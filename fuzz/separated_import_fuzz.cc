// Fuzzes the comma and tab separated import over arbitrary files: quoted values may run over line
// ends, yet the import ends with every record saved whole, and the test of whether a record goes
// on in the next line agrees with the splitting of its values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "import_fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const char separator = size > 0 && (data[0] & 1) ? '\t' : ',';
  bool unterminated = false;
  (void)definitions::SplitSeparatedLine(bytes, separator, &unterminated);
  if (unterminated != definitions::SeparatedQuoteOpen(bytes, separator, false)) std::abort();

  fuzz_support::ImportTarget& target = fuzz_support::TheImportTarget();
  if (storage::IsClosed(target.Db)) return 0;
  const std::string source = (target.Dir / "input.csv").string();
  fuzz_support::WriteFile(source, bytes);
  fuzz_support::RunFuzzImport(&target,
                              separator == ',' ? definitions::ImportMethod::kCommaSeparated
                                               : definitions::ImportMethod::kTabSeparated,
                              source, "Book", 0);
  return 0;
}
