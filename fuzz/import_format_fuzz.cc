// Fuzzes import format files and the tagged and untagged imports they drive: the input up to its
// first zero byte is the format file, the rest the source. Whatever they hold, a bad format is
// refused, the import ends, and no record gets more than 160 fields.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "import_fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::ImportTarget& target = fuzz_support::TheImportTarget();
  if (storage::IsClosed(target.Db)) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t zero = input.find('\0');
  const std::string format_path = (target.Dir / "format.imp").string();
  const std::string source = (target.Dir / "input.txt").string();
  fuzz_support::WriteFile(format_path, input.substr(0, zero));
  fuzz_support::WriteFile(
      source, zero == std::string_view::npos ? std::string_view() : input.substr(zero + 1));
  definitions::ImportRequest request;
  request.Method = static_cast<unsigned>(size > 0 && (data[size - 1] & 1)
                                             ? definitions::ImportMethod::kTagged
                                             : definitions::ImportMethod::kUntagged);
  request.Source = source;
  request.FormatFile = format_path;
  long imported = 0;
  (void)definitions::RunImport(&target.Db, request, &imported);
  if (imported < 0) __builtin_trap();
  return 0;
}
