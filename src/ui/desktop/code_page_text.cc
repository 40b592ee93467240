#include "ui/desktop/code_page_text.h"

#include <array>

#include "platform/codepage.h"

namespace desktop {
namespace {

// One character per byte of the system's code page. A byte the code page leaves undefined is
// shown as the control character of its own value, so that the mapping stays one to one; the
// bytes of an embedded button are shown as brackets.
const std::array<QChar, 256>& ByteCharacters() {
  static const std::array<QChar, 256> table = [] {
    std::array<QChar, 256> chars{};
    const unsigned code_page = platform::SystemCodePage();
    for (int b = 0; b < 256; ++b) {
      const std::string byte(1, static_cast<char>(b));
      const QString shown = QString::fromStdString(platform::CodePageToUtf8(byte, code_page));
      chars[static_cast<std::size_t>(b)] =
          shown.size() == 1 ? shown.front() : QChar(static_cast<char16_t>(b));
    }
    chars[0x11] = QChar(0x27E6);  // a button opens
    chars[0x7F] = QChar(0x2502);  // between its label and its command line
    chars[0x10] = QChar(0x27E7);  // a button closes
    return chars;
  }();
  return table;
}

bool IsBreakPair(std::string_view bytes, std::size_t i) {
  return bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
}

}  // namespace

QString ShownText(std::string_view bytes) {
  const std::array<QChar, 256>& chars = ByteCharacters();
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (IsBreakPair(bytes, i)) {
      text += QChar('\n');
      ++i;
    } else if (b == '\r' || b == '\n') {
      text += QChar('\n');
    } else {
      text += chars[b];
    }
  }
  return text;
}

std::string CodePageText(const QString& text, std::size_t* unmapped) {
  QString normal = text;
  normal.replace(QChar(0x2029), QChar('\n'));
  normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  std::string out;
  std::size_t lost = 0;
  const unsigned code_page = platform::SystemCodePage();
  for (const QChar c : normal) {
    if (c == QChar('\n')) {
      out += "\r\n";
      continue;
    }
    const std::string bytes = platform::Utf8ToCodePage(QString(c).toStdString(), code_page);
    if (bytes == "?" && c != QChar('?')) ++lost;
    out += bytes;
  }
  if (unmapped != nullptr) *unmapped = lost;
  return out;
}

QString FromCodePage(std::string_view bytes) {
  return QString::fromStdString(platform::CodePageToUtf8(bytes, platform::SystemCodePage()));
}

int WidgetPosition(std::string_view bytes, std::size_t at) {
  int position = 0;
  for (std::size_t i = 0; i < bytes.size() && i < at; ++i) {
    if (IsBreakPair(bytes, i)) {
      if (i + 1 >= at) break;
      ++i;
    }
    ++position;
  }
  return position;
}

std::size_t BytePosition(std::string_view bytes, int position) {
  std::size_t i = 0;
  for (int p = 0; p < position && i < bytes.size(); ++p) i += IsBreakPair(bytes, i) ? 2 : 1;
  return i;
}

}  // namespace desktop
