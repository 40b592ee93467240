// Case tables: upper- and lower-case maps of 256 bytes for the code page in use (1250 and 1256
// have their own, every other code page uses 1252's). Every comparison of names in the system
// goes through them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace values {

struct CaseTables {
  const std::array<std::uint8_t, 256>* Upper;
  const std::array<std::uint8_t, 256>* Lower;
};

[[nodiscard]] CaseTables CaseTablesFor(unsigned code_page);
// Chooses the system's tables; start-up calls it with the CodePage setting.
void SelectCaseTables(unsigned code_page);
[[nodiscard]] CaseTables SystemCaseTables();

[[nodiscard]] unsigned char ToUpper(unsigned char c);
[[nodiscard]] unsigned char ToLower(unsigned char c);
[[nodiscard]] std::string UpperCase(std::string_view text);
[[nodiscard]] std::string LowerCase(std::string_view text);
// Compares the texts mapped through the lower-case table, as unsigned bytes: <0, 0 or >0.
[[nodiscard]] int CompareNoCase(std::string_view a, std::string_view b);
[[nodiscard]] bool EqualNoCase(std::string_view a, std::string_view b);

}  // namespace values
