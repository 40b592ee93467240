#include "platform/collate.h"

#include <locale.h>

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"

namespace platform {
namespace {

// Made once and kept: a locale object is costly to make and never changes while we run.
locale_t UserCollation() {
  static const locale_t locale = newlocale(LC_COLLATE_MASK, "", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

std::string CollationKey(std::string_view text, unsigned code_page) {
  std::string utf8 = CodePageToUtf8(text, code_page);
  // strxfrm stops at a zero byte; field text holds none that matter for ordering.
  utf8.erase(std::remove(utf8.begin(), utf8.end(), '\0'), utf8.end());
  const locale_t locale = UserCollation();
  if (locale == static_cast<locale_t>(nullptr)) return utf8;
  std::string key(utf8.size() * 4 + 16, '\0');
  std::size_t needed = strxfrm_l(key.data(), utf8.c_str(), key.size(), locale);
  if (needed >= key.size()) {
    key.resize(needed + 1);
    needed = strxfrm_l(key.data(), utf8.c_str(), key.size(), locale);
  }
  key.resize(needed);
  return key;
}

}  // namespace platform
