/*
 * Turns print format text into a PrintFormat and back. ParseLines sorts lines by position: lines
 * before the first one starting ':' are page lines read by ReadPageLine, each ':' line opens a
 * section through ReadSectionLine, and later lines holding a tab become elements of the latest
 * section through ReadElementLine. Keywords are matched without case against two tables whose row
 * order also fixes the order in which EncodePrintFormat writes page lines and element attributes.
 * Texts are cut to their limits while reading, and an unknown keyword is logged and skipped
 * without ending the parse.
 */
#include "definitions/print_format_file.h"

#include <cstdio>

#include "app/activity_log.h"
#include "app/show_message.h"
#include "definitions/attribute_line.h"
#include "definitions/format_file_writer.h"
#include "definitions/text_source.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "values/case_table.h"

namespace definitions {
namespace {

// One value per page keyword; ReadPageLine and EncodePageLine both switch on it, and kPageKeys
// maps each keyword text to it.
enum class PageKey : std::uint8_t {
  kBold,
  kBottomMargin,
  kColor,
  kColumns,
  kFont,
  kFooter,
  kHeader,
  kItalic,
  kLeftFooter,
  kLeftHeader,
  kLeftMargin,
  kPoints,
  kRightFooter,
  kRightHeader,
  kRows,
  kStrikeOut,
  kTopMargin,
  kUnderline,
};

struct PageKeyRow {
  std::string_view Keyword;
  PageKey Key;
};

// The page lines are written in this order, one line per row.
constexpr PageKeyRow kPageKeys[] = {
    {"Bold", PageKey::kBold},
    {"BottomMargin", PageKey::kBottomMargin},
    {"Color", PageKey::kColor},
    {"Columns", PageKey::kColumns},
    {"Font", PageKey::kFont},
    {"Footer", PageKey::kFooter},
    {"Header", PageKey::kHeader},
    {"Italic", PageKey::kItalic},
    {"LeftFooter", PageKey::kLeftFooter},
    {"LeftHeader", PageKey::kLeftHeader},
    {"LeftMargin", PageKey::kLeftMargin},
    {"Points", PageKey::kPoints},
    {"RightFooter", PageKey::kRightFooter},
    {"RightHeader", PageKey::kRightHeader},
    {"Rows", PageKey::kRows},
    {"StrikeOut", PageKey::kStrikeOut},
    {"TopMargin", PageKey::kTopMargin},
    {"Underline", PageKey::kUnderline},
};
// The encoder writes one line per row, so this count is the number of page lines every encoded
// format begins with.
static_assert(std::size(kPageKeys) == 18);

// Center and Centre are two spellings of one alignment; NewPage takes effect only on a section
// line.
enum class ElementKey : std::uint8_t {
  kBold,
  kBorder,
  kCenter,
  kCentre,
  kColor,
  kFont,
  kItalic,
  kLeft,
  kNewPage,
  kPoints,
  kRight,
  kStrikeOut,
  kUnderline,
};

struct ElementKeyRow {
  std::string_view Keyword;
  ElementKey Key;
};

// Element attributes are written in this order.
constexpr ElementKeyRow kElementKeys[] = {
    {"Bold", ElementKey::kBold},           {"Border", ElementKey::kBorder},
    {"Center", ElementKey::kCenter},       {"Centre", ElementKey::kCentre},
    {"Color", ElementKey::kColor},         {"Font", ElementKey::kFont},
    {"Italic", ElementKey::kItalic},       {"Left", ElementKey::kLeft},
    {"NewPage", ElementKey::kNewPage},     {"Points", ElementKey::kPoints},
    {"Right", ElementKey::kRight},         {"StrikeOut", ElementKey::kStrikeOut},
    {"Underline", ElementKey::kUnderline},
};

// A linear search without case; the first row whose keyword matches wins, and nullptr means the
// keyword is unknown.
template <typename Row, std::size_t N>
const Row* LookupKeyword(const Row (&table)[N], std::string_view keyword) {
  for (const Row& row : table) {
    if (values::EqualNoCase(row.Keyword, keyword)) return &row;
  }
  return nullptr;
}

// Cuts by bytes: a 45-byte header text against the limit of 39 keeps its first 39 bytes.
std::string Cut(std::string text, std::size_t limit) {
  if (text.size() > limit) text.resize(limit);
  return text;
}

// Splits through NextAttributeToken with ',' as the separator argument; false means the line holds
// no further token.
bool NextToken(std::string_view line, std::size_t* pos, std::string* token) {
  return NextAttributeToken(line, ',', pos, token);
}

// The value token after a keyword; empty when the line ends.
std::string ValueToken(std::string_view line, std::size_t* pos) {
  std::string value;
  if (!NextToken(line, pos, &value)) value.clear();
  return value;
}

// The first token picks the keyword; a value keyword takes the next token as its value and any
// tokens after that are ignored. Flags are only ever set, never cleared, and a keyword met on two
// lines keeps the later value. A blank line has no token and changes nothing.
void ReadPageLine(std::string_view line, PrintPage* page) {
  std::size_t pos = 0;
  std::string keyword;
  if (!NextToken(line, &pos, &keyword)) return;
  const PageKeyRow* row = LookupKeyword(kPageKeys, keyword);
  if (row == nullptr) {
    app::LogDiagnostic(kDiagUnknownPageKeyword);
    return;
  }
  switch (row->Key) {
    case PageKey::kBold:
      page->Font.Bold = true;
      break;
    case PageKey::kItalic:
      page->Font.Italic = true;
      break;
    case PageKey::kStrikeOut:
      page->Font.StrikeOut = true;
      break;
    case PageKey::kUnderline:
      page->Font.Underline = true;
      break;
    case PageKey::kBottomMargin:
      page->BottomMargin = ParseSignedAttributeNumber(ValueToken(line, &pos));
      break;
    case PageKey::kLeftMargin:
      page->LeftMargin = ParseSignedAttributeNumber(ValueToken(line, &pos));
      break;
    case PageKey::kTopMargin:
      page->TopMargin = ParseSignedAttributeNumber(ValueToken(line, &pos));
      break;
    case PageKey::kColumns:
      page->Columns = ParseSignedAttributeNumber(ValueToken(line, &pos));
      break;
    case PageKey::kRows:
      page->Rows = ParseSignedAttributeNumber(ValueToken(line, &pos));
      break;
    case PageKey::kPoints:
      page->Font.Points = ParseSignedAttributeNumber(ValueToken(line, &pos));
      break;
    case PageKey::kColor:
      page->Font.Color = ParseUnsignedAttributeNumber(ValueToken(line, &pos));
      break;
    case PageKey::kFont:
      page->Font.Face = Cut(ValueToken(line, &pos), kMaxPrintFontFace);
      break;
    // A plain Header or Footer fills the centre slot; the Left and Right keywords fill the side
    // slots.
    case PageKey::kFooter:
      page->Footer[kPrintCentre] = Cut(ValueToken(line, &pos), kMaxPrintHeaderText);
      break;
    case PageKey::kHeader:
      page->Header[kPrintCentre] = Cut(ValueToken(line, &pos), kMaxPrintHeaderText);
      break;
    case PageKey::kLeftFooter:
      page->Footer[kPrintLeft] = Cut(ValueToken(line, &pos), kMaxPrintHeaderText);
      break;
    case PageKey::kLeftHeader:
      page->Header[kPrintLeft] = Cut(ValueToken(line, &pos), kMaxPrintHeaderText);
      break;
    case PageKey::kRightFooter:
      page->Footer[kPrintRight] = Cut(ValueToken(line, &pos), kMaxPrintHeaderText);
      break;
    case PageKey::kRightHeader:
      page->Header[kPrintRight] = Cut(ValueToken(line, &pos), kMaxPrintHeaderText);
      break;
  }
}

// Four numbers from *pos; missing ones read as 0.
void ReadRectangle(std::string_view line, std::size_t* pos, std::int32_t* a, std::int32_t* b,
                   std::int32_t* c, std::int32_t* d) {
  // Slots are filled in argument order: a section passes width, height, gap across and gap down,
  // an element X, Y, width and height.
  std::int32_t* slots[] = {a, b, c, d};
  for (std::int32_t* slot : slots) *slot = ParseSignedAttributeNumber(ValueToken(line, pos));
}

// The keywords after the rectangle of a section or element line. The section line takes
// Border and NewPage; an element takes the rest.
void ReadElementKeywords(std::string_view line, std::size_t pos, PrintSection* section,
                         PrintElement* element) {
  std::string keyword;
  // pos is a copy, so this scan consumes the rest of the line without moving the caller's
  // position.
  while (NextToken(line, &pos, &keyword)) {
    const ElementKeyRow* row = LookupKeyword(kElementKeys, keyword);
    if (row == nullptr) {
      app::LogDiagnostic(kDiagUnknownElementKeyword);
      continue;
    }
    // On a section line only Border and NewPage take effect; flags such as Bold or Left are passed
    // over.
    if (section != nullptr) {
      if (row->Key == ElementKey::kBorder) section->Border = true;
      if (row->Key == ElementKey::kNewPage) section->NewPage = true;
      // A value keyword's value is not a keyword of its own.
      if (row->Key == ElementKey::kColor || row->Key == ElementKey::kFont ||
          row->Key == ElementKey::kPoints)
        (void)ValueToken(line, &pos);
      continue;
    }
    PrintFont& font = element->Font;
    // When several of Left, Center, Centre and Right appear, the last one read sets the alignment.
    switch (row->Key) {
      case ElementKey::kBold:
        font.Bold = true;
        break;
      case ElementKey::kBorder:
        element->Border = true;
        break;
      case ElementKey::kCenter:
      case ElementKey::kCentre:
        element->Align = PrintAlign::kCentre;
        break;
      case ElementKey::kColor:
        font.Color = ParseUnsignedAttributeNumber(ValueToken(line, &pos));
        break;
      case ElementKey::kFont:
        font.Face = Cut(ValueToken(line, &pos), kMaxPrintFontFace);
        break;
      case ElementKey::kItalic:
        font.Italic = true;
        break;
      case ElementKey::kLeft:
        element->Align = PrintAlign::kLeft;
        break;
      // NewPage on an element line is read and has no effect.
      case ElementKey::kNewPage:
        break;
      case ElementKey::kPoints:
        font.Points = ParseSignedAttributeNumber(ValueToken(line, &pos));
        break;
      case ElementKey::kRight:
        element->Align = PrintAlign::kRight;
        break;
      case ElementKey::kStrikeOut:
        font.StrikeOut = true;
        break;
      case ElementKey::kUnderline:
        font.Underline = true;
        break;
    }
  }
}

// The caller passes only lines starting ':', so the name starts after that mark and any spaces.
// The name ends at the first tab after it; only a line with no tab at all ends it at the first
// space, and trailing spaces are trimmed, so ': Big Card \t...' names 'Big Card'. The written form
// ':Person<tab>50 30 2 1 Border' gives type 'Person', cell 50 by 30, gaps 2 and 1, Border set.
PrintSection ReadSectionLine(std::string_view line) {
  PrintSection section;
  std::size_t start = 1;
  while (start < line.size() && line[start] == ' ') ++start;
  std::size_t end = line.find('\t', start);
  if (end == std::string_view::npos) end = line.find(' ', start);
  if (end == std::string_view::npos) end = line.size();
  std::size_t name_end = end;
  while (name_end > start && line[name_end - 1] == ' ') --name_end;
  section.RecordType = std::string(line.substr(start, name_end - start));
  std::size_t pos = end;
  ReadRectangle(line, &pos, &section.CellWidth, &section.CellHeight, &section.GapX, &section.GapY);
  ReadElementKeywords(line, pos, &section, nullptr);
  return section;
}

// False when the line holds no tab after its text: it is not an element.
bool ReadElementLine(std::string_view line, PrintElement* element) {
  if (!line.empty() && line[0] == ' ') line.remove_prefix(1);  // before a text beginning ":"
  PrintElement read;
  std::size_t rest = std::string_view::npos;
  // The quoted form applies only when a quote followed by a tab exists after the opening mark;
  // otherwise the line falls back to the first tab and any quote marks stay in the text.
  if (!line.empty() && line[0] == '"') {
    // A quoted text may hold quotation marks and tabs: it ends at the last mark before a tab.
    const std::size_t close = line.rfind("\"\t");
    // close > 0 stops the opening mark itself from counting as the closing one when the line
    // starts with a quote and a tab.
    if (close != std::string_view::npos && close > 0) {
      read.Text = std::string(line.substr(1, close - 1));
      rest = close + 2;
    }
  }
  if (rest == std::string_view::npos) {
    const std::size_t tab = line.find('\t');
    // A blank line, or a page keyword line after the first section, has no tab and is dropped by
    // the caller.
    if (tab == std::string_view::npos) return false;
    read.Text = std::string(line.substr(0, tab));
    rest = tab + 1;
  }
  // The limit applies after the quote marks are removed, so a 170-byte text keeps its first 159
  // bytes.
  read.Text = Cut(std::move(read.Text), kMaxPrintElementText);
  std::size_t pos = rest;
  ReadRectangle(line, &pos, &read.X, &read.Y, &read.Width, &read.Height);
  ReadElementKeywords(line, pos, nullptr, &read);
  *element = std::move(read);
  return true;
}

// Values come in as long long so "%lld" matches both the signed and the unsigned fields; a
// formatting failure (n of 0 or less) appends nothing.
void AppendNumber(std::string* out, const char* format, long long value) {
  char buffer[64];
  const int n = std::snprintf(buffer, sizeof buffer, format, value);
  if (n > 0) out->append(buffer, static_cast<std::size_t>(n));
}

// Single spaces between the numbers and none after: 10, 20, 30 and 5 become '10 20 30 5'.
void AppendRectangle(std::string* out, std::int32_t a, std::int32_t b, std::int32_t c,
                     std::int32_t d) {
  AppendNumber(out, "%lld ", a);
  AppendNumber(out, "%lld ", b);
  AppendNumber(out, "%lld ", c);
  AppendNumber(out, "%lld", d);
}

// A flag that is off writes nothing, so its page line stays empty; a set flag writes a leading
// space before the keyword.
void AppendFlag(std::string* out, bool on, std::string_view keyword) {
  if (!on) return;
  out->push_back(' ');
  out->append(keyword);
}

// An empty text writes nothing; a set one goes out as keyword="text", appended as it is between
// the marks.
void AppendText(std::string* out, std::string_view keyword, std::string_view text) {
  if (text.empty()) return;
  out->push_back(' ');
  out->append(keyword);
  out->append("=\"");
  out->append(text);
  out->push_back('"');
}

// Always written, zero included, e.g. ' Rows=1'.
void AppendValue(std::string* out, std::string_view keyword, long long value) {
  out->push_back(' ');
  out->append(keyword);
  AppendNumber(out, "=%lld", value);
}

// Writes the content of one page line; the caller adds CR LF after it, so an off flag, an empty
// text, or Points or Color of 0 leave an empty line. Margins, Rows and Columns are always written.
// Points and Color of 0 can be left out because an absent line leaves the default of 0 in place.
void EncodePageLine(const PrintPage& page, PageKey key, std::string_view keyword,
                    std::string* out) {
  const PrintFont& font = page.Font;
  switch (key) {
    case PageKey::kBold:
      return AppendFlag(out, font.Bold, keyword);
    case PageKey::kItalic:
      return AppendFlag(out, font.Italic, keyword);
    case PageKey::kStrikeOut:
      return AppendFlag(out, font.StrikeOut, keyword);
    case PageKey::kUnderline:
      return AppendFlag(out, font.Underline, keyword);
    case PageKey::kBottomMargin:
      return AppendValue(out, keyword, page.BottomMargin);
    case PageKey::kColumns:
      return AppendValue(out, keyword, page.Columns);
    case PageKey::kLeftMargin:
      return AppendValue(out, keyword, page.LeftMargin);
    case PageKey::kRows:
      return AppendValue(out, keyword, page.Rows);
    case PageKey::kTopMargin:
      return AppendValue(out, keyword, page.TopMargin);
    case PageKey::kPoints:
      if (font.Points != 0) AppendValue(out, keyword, font.Points);
      return;
    case PageKey::kColor:
      if (font.Color != 0) AppendValue(out, keyword, font.Color);
      return;
    case PageKey::kFont:
      return AppendText(out, keyword, font.Face);
    case PageKey::kFooter:
      return AppendText(out, keyword, page.Footer[kPrintCentre]);
    case PageKey::kHeader:
      return AppendText(out, keyword, page.Header[kPrintCentre]);
    case PageKey::kLeftFooter:
      return AppendText(out, keyword, page.Footer[kPrintLeft]);
    case PageKey::kLeftHeader:
      return AppendText(out, keyword, page.Header[kPrintLeft]);
    case PageKey::kRightFooter:
      return AppendText(out, keyword, page.Footer[kPrintRight]);
    case PageKey::kRightHeader:
      return AppendText(out, keyword, page.Header[kPrintRight]);
  }
}

void EncodeElementLine(const PrintElement& element, std::string* out) {
  const std::string_view text = element.Text;
  // The space keeps ParseLines from taking the element line for a new section; ReadElementLine
  // removes it again.
  if (!text.empty() && text[0] == ':') out->push_back(' ');
  // Texts holding a space or tab are put in quotation marks.
  const bool quoted = text.find_first_of(" \t") != std::string_view::npos;
  if (quoted) out->push_back('"');
  out->append(text);
  if (quoted) out->push_back('"');
  out->push_back('\t');
  AppendRectangle(out, element.X, element.Y, element.Width, element.Height);
  const PrintFont& font = element.Font;
  for (const ElementKeyRow& row : kElementKeys) {
    switch (row.Key) {
      case ElementKey::kBold:
        AppendFlag(out, font.Bold, row.Keyword);
        break;
      case ElementKey::kBorder:
        AppendFlag(out, element.Border, row.Keyword);
        break;
      // A centred element writes both Center and Centre; a left one writes Left even though left
      // is the default.
      case ElementKey::kCenter:
      case ElementKey::kCentre:
        AppendFlag(out, element.Align == PrintAlign::kCentre, row.Keyword);
        break;
      case ElementKey::kColor:
        if (font.Color != 0) AppendValue(out, row.Keyword, font.Color);
        break;
      case ElementKey::kFont:
        AppendText(out, row.Keyword, font.Face);
        break;
      case ElementKey::kItalic:
        AppendFlag(out, font.Italic, row.Keyword);
        break;
      case ElementKey::kLeft:
        AppendFlag(out, element.Align == PrintAlign::kLeft, row.Keyword);
        break;
      // NewPage is never written on an element line.
      case ElementKey::kNewPage:
        break;
      case ElementKey::kPoints:
        if (font.Points != 0) AppendValue(out, row.Keyword, font.Points);
        break;
      case ElementKey::kRight:
        AppendFlag(out, element.Align == PrintAlign::kRight, row.Keyword);
        break;
      case ElementKey::kStrikeOut:
        AppendFlag(out, font.StrikeOut, row.Keyword);
        break;
      case ElementKey::kUnderline:
        AppendFlag(out, font.Underline, row.Keyword);
        break;
    }
  }
}

// A line's kind depends on its position: once the first ':' line is met, no later line is read as
// a page line.
template <typename Lines>
PrintFormat ParseLines(const Lines& lines) {
  PrintFormat format;
  PrintSection* section = nullptr;
  for (std::string_view line : lines) {
    if (!line.empty() && line[0] == ':') {
      format.Sections.push_back(ReadSectionLine(line));
      // The pointer is taken afresh after each push_back, because growing Sections may move
      // earlier sections; adding elements to the current section leaves it in place.
      section = &format.Sections.back();
      continue;
    }
    if (section == nullptr) {
      ReadPageLine(line, &format.Page);
      continue;
    }
    PrintElement element;
    if (ReadElementLine(line, &element)) section->Elements.push_back(std::move(element));
  }
  return format;
}

}  // namespace

// Only the face differs from a default PrintFormat; a parsed file without a Font line keeps an
// empty face.
PrintFormat NewPrintFormat() {
  PrintFormat format;
  format.Page.Font.Face = "Courier";
  return format;
}

PrintFormat ParsePrintFormat(std::string_view text) { return ParseLines(SplitTextLines(text)); }

// Every line is collected and the source closed before parsing, and *format is assigned only after
// that, so a failed open leaves it untouched.
bool ReadPrintFormatFile(std::string_view path, PrintFormat* format) {
  TextSource source;
  if (!OpenTextSource(path, &source)) return false;
  std::vector<std::string> lines;
  while (ReadLine(&source)) lines.push_back(source.Line);
  CloseTextSource(&source);
  *format = ParseLines(lines);
  return true;
}

// When a format holds two sections of one type, only the earlier one is ever found.
const PrintSection* FindPrintSection(const PrintFormat& format, std::string_view record_type) {
  for (const PrintSection& section : format.Sections) {
    if (values::EqualNoCase(section.RecordType, record_type)) return &section;
  }
  return nullptr;
}

// Each page keyword gets its own line even when empty, so the output always starts with 18 lines.
// A section without elements is left out, so it is gone after a write and a read. A section line
// is ':', the type, a tab, the four cell numbers, then Border and NewPage.
std::string EncodePrintFormat(const PrintFormat& format) {
  std::string out;
  for (const PageKeyRow& row : kPageKeys) {
    EncodePageLine(format.Page, row.Key, row.Keyword, &out);
    out += "\r\n";
  }
  for (const PrintSection& section : format.Sections) {
    if (section.Elements.empty()) continue;
    out += ':';
    out += section.RecordType;
    out += '\t';
    AppendRectangle(&out, section.CellWidth, section.CellHeight, section.GapX, section.GapY);
    AppendFlag(&out, section.Border, "Border");
    AppendFlag(&out, section.NewPage, "NewPage");
    out += "\r\n";
    for (const PrintElement& element : section.Elements) {
      EncodeElementLine(element, &out);
      out += "\r\n";
    }
  }
  return out;
}

bool WritePrintFormatFile(std::string_view path, const PrintFormat& format) {
  return WriteFormatFile(path, EncodePrintFormat(format), kMsgPrintFormatCannotCreate, kMsgPrintFormatCannotWrite);
}

}  // namespace definitions
