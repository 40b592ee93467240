// Fuzzes the text source over arbitrary bytes: SZDD expansion, document recognition and line
// splitting must never read outside the input, and every line respects the MaxLine cut.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/settings.h"
#include "definitions/szdd.h"
#include "definitions/text_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  app::Settings().MaxLine = 64;
  std::string expanded;
  (void)definitions::ExpandSzdd(bytes, &expanded);
  definitions::TextSource source;
  if (!definitions::OpenTextBytes("fuzz", bytes, &source)) return 0;
  std::size_t total = 0;
  while (definitions::ReadLine(&source)) {
    if (source.Line.size() >= 64) __builtin_trap();
    total += source.Line.size();
  }
  if (total > source.Text.size()) __builtin_trap();
  definitions::CloseTextSource(&source);
  return 0;
}
