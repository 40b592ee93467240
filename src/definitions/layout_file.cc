/*
 * Reads, writes and builds screen layouts. The text has ':' lines naming a record type, each
 * followed by item lines: the item's text, X, Y, width and height, then optional keywords.
 * ParseLayoutText sets aside the item lines it cannot read as problems and loads the rest;
 * EncodeLayout writes the same form back with CR LF line ends. DefaultTypeLayout stacks a label
 * and a bordered field item for each visible field down the window, on the grid from the settings.
 */
#include "definitions/layout_file.h"

#include <cstdio>

#include "app/settings.h"
#include "app/show_message.h"
#include "definitions/escape_sequences.h"
#include "definitions/format_file_writer.h"
#include "definitions/item_tokens.h"
#include "definitions/record_type.h"
#include "definitions/text_source.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/paths.h"
#include "values/case_table.h"

namespace definitions {
namespace {

// Marker bytes that ReadItemText looks for at an item's start: a button runs from kButtonStart to
// kButtonEnd, and a frame or rectangle is the single byte alone.
constexpr char kButtonStart = 0x11;
constexpr char kButtonEnd = 0x10;
constexpr char kFrameByte = static_cast<char>(0x80);
constexpr char kRectangleByte = static_cast<char>(0x81);

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

enum class Keyword : std::uint8_t {
  kAutoSize,
  kBold,
  kBorder,
  kCenter,
  kCentre,
  kColor,
  kFont,
  kItalic,
  kLeft,
  kPoints,
  kRight,
  kStrikeOut,
  kUnderline,
};
// TakesValue rows read the next token as their value, as in "Points=10", where '=' is a separator.
struct KeywordRow {
  std::string_view Name;
  Keyword Word;
  bool TakesValue;
};
// The written form puts keywords in this order.
constexpr KeywordRow kKeywords[] = {
    {"AutoSize", Keyword::kAutoSize, false},
    {"Bold", Keyword::kBold, false},
    {"Border", Keyword::kBorder, false},
    {"Center", Keyword::kCenter, false},
    {"Centre", Keyword::kCentre, false},
    {"Color", Keyword::kColor, true},
    {"Font", Keyword::kFont, true},
    {"Italic", Keyword::kItalic, false},
    {"Left", Keyword::kLeft, false},
    {"Points", Keyword::kPoints, true},
    {"Right", Keyword::kRight, false},
    {"StrikeOut", Keyword::kStrikeOut, false},
    {"Underline", Keyword::kUnderline, false},
};
// Guards the table's row count; the switch in ApplyLayoutKeywords handles each keyword.
static_assert(std::size(kKeywords) == 13);

// Case-insensitive linear search, so "bold" and "BOLD" both find the Bold row; an unknown word
// gives nullptr.
const KeywordRow* FindKeyword(std::string_view word) {
  for (const KeywordRow& row : kKeywords) {
    if (values::EqualNoCase(row.Name, word)) return &row;
  }
  return nullptr;
}

// The field reference of a field item's text "{Name[n]}": the name's code and the occurrence.
void ReadFieldReference(std::string_view text, LayoutItem* item) {
  // Starts at 1 to skip the opening brace. The name ends at the first non-name character or after
  // kMaxNameLength characters.
  std::size_t pos = 1;
  std::string name;
  while (pos < text.size() && IsNameChar(static_cast<unsigned char>(text[pos])) &&
         name.size() < kMaxNameLength) {
    name.push_back(text[pos++]);
  }
  std::uint32_t occurrence = 0;
  if (pos < text.size() && text[pos] == '[') {
    for (++pos; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
      // Clamped at 0xFFFF so the occurrence fits 16 bits. "{Title[3]}" gives 3, while no brackets,
      // "[]" or "[0]" all give 1.
      occurrence =
          std::min<std::uint32_t>(occurrence * 10 + static_cast<unsigned>(text[pos] - '0'), 0xFFFF);
    }
  }
  item->FieldCode = FieldTypeCode(name);
  item->Occurrence = static_cast<std::uint16_t>(occurrence == 0 ? 1 : occurrence);
}

// True only for a dot after the last slash with something after it: "pic.bmp" yes, "dir.x/file"
// and "file." no.
bool HasExtension(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  const std::size_t dot = name.rfind('.');
  return dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash) &&
         dot + 1 < name.size();
}

// The name is tried as given first, then relative to the layout file's directory unless it is
// absolute.
bool IsPictureFile(std::string_view name, std::string_view directory) {
  if (!HasExtension(name)) return false;
  if (platform::FileExists(name)) return true;
  return !directory.empty() && name.front() != '/' &&
         platform::FileExists(platform::JoinPath(directory, name));
}

// Reads the item's text at line[*pos]; false when there is none.
bool ReadItemText(std::string_view line, std::string_view directory, std::size_t* pos,
                  LayoutItem* item) {
  std::size_t i = *pos;
  if (i >= line.size()) return false;
  const char first = line[i];
  // Button and field texts keep their delimiters and label texts lose their quotes. An unclosed
  // delimiter makes the whole line unreadable.
  if (first == kButtonStart) {
    const std::size_t end = line.find(kButtonEnd, i + 1);
    if (end == std::string_view::npos) return false;
    item->Kind = kItemButton;
    item->Text = std::string(line.substr(i, end + 1 - i));
    *pos = end + 1;
  } else if (first == '"') {
    const std::size_t end = line.find('"', i + 1);
    if (end == std::string_view::npos) return false;
    item->Kind = kItemLabel;
    item->Text = std::string(line.substr(i + 1, end - i - 1));
    *pos = end + 1;
  } else if (first == '{') {
    const std::size_t end = line.find('}', i + 1);
    if (end == std::string_view::npos) return false;
    item->Kind = kItemField;
    item->Text = std::string(line.substr(i, end + 1 - i));
    ReadFieldReference(item->Text, item);
    *pos = end + 1;
  } else if (first == kFrameByte || first == kRectangleByte) {
    item->Kind = first == kFrameByte ? kItemFrame : kItemRectangle;
    item->Text = std::string(1, first);
    *pos = i + 1;
  } else {
    // A bare word runs up to the next blank. It is a picture when it names an existing file with
    // an extension, otherwise a label.
    std::size_t end = i;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    item->Text = std::string(line.substr(i, end - i));
    item->Kind = IsPictureFile(item->Text, directory) ? kItemPicture : kItemLabel;
    *pos = end;
  }
  return true;
}

// A number of the item's place: an optional "-", then digits, nothing else.
bool ParsePlace(std::string_view token, std::int32_t* value) {
  bool negative = false;
  std::size_t i = 0;
  if (!token.empty() && token[0] == '-') {
    negative = true;
    i = 1;
  }
  // A lone "-" or an empty token is no number.
  if (i == token.size()) return false;
  std::int64_t number = 0;
  for (; i < token.size(); ++i) {
    if (token[i] < '0' || token[i] > '9') return false;
    // Clamped at the int32 maximum while reading, so "99999999999" gives 2147483647 and its
    // negative gives -2147483647 instead of overflowing.
    number = std::min<std::int64_t>(number * 10 + (token[i] - '0'), 0x7FFFFFFF);
  }
  *value = static_cast<std::int32_t>(negative ? -number : number);
  return true;
}

// Keyword values that are not plain integers count as 0.
std::int64_t LooseNumber(std::string_view token) {
  std::int32_t value = 0;
  return ParsePlace(token, &value) ? value : 0;
}

void AppendKeyword(std::string* out, std::string_view name) {
  out->push_back(' ');
  out->append(name);
}

}  // namespace

void ApplyLayoutKeywords(std::string_view text, LayoutItem* item) {
  std::size_t pos = 0;
  std::string word;
  while (NextItemToken(text, &pos, &word)) {
    const KeywordRow* row = FindKeyword(word);
    // The first word that is no keyword ends the list; any keywords after it are ignored.
    if (row == nullptr) return;
    std::string value;
    // A value keyword at the end of the text gets an empty value, so Color and Points become 0 and
    // Font becomes empty.
    if (row->TakesValue && !NextItemToken(text, &pos, &value)) value.clear();
    switch (row->Word) {
      case Keyword::kAutoSize:
        item->Frame |= kItemAutoSize;
        break;
      case Keyword::kBold:
        item->FontFlags |= kItemBold;
        break;
      case Keyword::kBorder:
        item->Frame |= kItemBorder;
        break;
      case Keyword::kCenter:
      case Keyword::kCentre:
        item->Align = kAlignCentre;
        break;
      case Keyword::kColor:
        item->Color = static_cast<std::uint32_t>(LooseNumber(value));
        break;
      case Keyword::kFont:
        item->Font = value.substr(0, kMaxFontLength);
        break;
      case Keyword::kItalic:
        item->FontFlags |= kItemItalic;
        break;
      case Keyword::kLeft:
        item->Align = kAlignLeft;
        break;
      case Keyword::kPoints: {
        // Points=-13 gives (130 + 6) / 13 = 10 points, and Points=-20 gives 206 / 13 = 15.
        const std::int64_t points = LooseNumber(value);
        // A negative size is a pixel height of the older files, at 13 pixels to 10 points.
        item->Points = static_cast<std::int32_t>(points < 0 ? (-points * 10 + 6) / 13 : points);
        break;
      }
      case Keyword::kRight:
        item->Align = kAlignRight;
        break;
      case Keyword::kStrikeOut:
        item->FontFlags |= kItemStrikeOut;
        break;
      case Keyword::kUnderline:
        item->FontFlags |= kItemUnderline;
        break;
    }
  }
}

bool ParseLayoutItem(std::string_view line, std::string_view directory, LayoutItem* item) {
  std::size_t pos = 0;
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  // Parsed into a local item, so *item stays untouched when the line is rejected.
  LayoutItem read;
  // The text comes first. Then X, Y, width and height must each be a plain integer or the line is
  // rejected, and only after them are keywords read.
  if (!ReadItemText(line, directory, &pos, &read)) return false;
  std::int32_t* places[] = {&read.X, &read.Y, &read.Width, &read.Height};
  std::string token;
  for (std::int32_t* place : places) {
    if (!NextItemToken(line, &pos, &token) || !ParsePlace(token, place)) return false;
  }
  ApplyLayoutKeywords(line.substr(pos), &read);
  *item = std::move(read);
  return true;
}

bool ParseLayoutText(std::string_view text, std::string_view directory, Layout* layout,
                     std::vector<LayoutProblem>* problems) {
  std::vector<TypeLayout> types;
  std::vector<LayoutProblem> found;
  long number = 0;
  for (std::string_view line : SplitTextLines(text)) {
    ++number;
    std::size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) ++start;
    line.remove_prefix(start);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == ':') {
      std::string_view name = line.substr(1);
      while (!name.empty() && IsBlank(name.front())) name.remove_prefix(1);
      while (!name.empty() && IsBlank(name.back())) name.remove_suffix(1);
      // The type name is trimmed of blanks and cut to kMaxNameLength; a repeated name becomes a
      // separate entry.
      types.push_back({std::string(name.substr(0, kMaxNameLength)), {}});
      continue;
    }
    // An item line before any ':' header means the text is no layout file; *layout and *problems
    // are then left unchanged.
    if (types.empty()) return false;
    LayoutItem item;
    if (ParseLayoutItem(line, directory, &item)) {
      types.back().Items.push_back(std::move(item));
    } else {
      // An unreadable item line is recorded with its one-based line number and skipped. The rest
      // of the file still loads, and Damaged is set below.
      found.push_back({number, std::string(line)});
    }
  }
  layout->Types = std::move(types);
  layout->Damaged = !found.empty();
  layout->Changed = false;
  if (problems != nullptr) *problems = std::move(found);
  return true;
}

std::string FormatLayoutItem(const LayoutItem& item) {
  std::string out = "\t";
  if (item.Kind == kItemLabel) {
    // Only labels are written with quotes. Buttons and fields keep their delimiters in Text, and
    // frames, rectangles and pictures are written bare.
    out += '"' + item.Text + '"';
  } else {
    out += item.Text;
  }
  char places[64];
  std::snprintf(places, sizeof places, "\t%d %d %d %d", item.X, item.Y, item.Width, item.Height);
  out += places;
  // Style words and Points are written only for items that name a font.
  const bool has_font = !item.Font.empty();
  if ((item.Frame & kItemAutoSize) != 0) AppendKeyword(&out, "AutoSize");
  if (has_font && (item.FontFlags & kItemBold) != 0) AppendKeyword(&out, "Bold");
  if ((item.Frame & kItemBorder) != 0) AppendKeyword(&out, "Border");
  // Both spellings are written; reading either one sets the same centre alignment.
  if (item.Align == kAlignCentre) {
    AppendKeyword(&out, "Center");
    AppendKeyword(&out, "Centre");
  }
  if (item.Color != kWindowTextColor) {
    out += " Color=" + std::to_string(static_cast<long>(item.Color));
  }
  if (has_font) out += " Font=\"" + item.Font + '"';
  if (has_font && (item.FontFlags & kItemItalic) != 0) AppendKeyword(&out, "Italic");
  if (has_font) out += " Points=" + std::to_string(item.Points);
  if (item.Align == kAlignRight) AppendKeyword(&out, "Right");
  if (has_font && (item.FontFlags & kItemStrikeOut) != 0) AppendKeyword(&out, "StrikeOut");
  if (has_font && (item.FontFlags & kItemUnderline) != 0) AppendKeyword(&out, "Underline");
  out += "\r\n";
  return out;
}

std::string EncodeLayout(const Layout& layout) {
  std::string out;
  for (const TypeLayout& type : layout.Types) {
    out += ':' + type.TypeName + "\r\n";
    for (const LayoutItem& item : type.Items) {
      // Field items with empty text are left out of the written file.
      if (item.Kind == kItemField && item.Text.empty()) continue;
      out += FormatLayoutItem(item);
    }
  }
  return out;
}

bool ReadLayoutFile(std::string_view path, Layout* layout) {
  TextSource source;
  if (!OpenTextSource(path, &source)) return false;
  std::string directory = std::string(path);
  const std::size_t slash = directory.rfind('/');
  // The directory is the path up to its last '/', or empty for a bare file name; ReadItemText
  // looks for picture files there.
  directory = slash == std::string::npos ? std::string() : directory.substr(0, slash);
  Layout read;
  std::vector<LayoutProblem> problems;
  const bool ok = ParseLayoutText(source.Text, directory, &read, &problems);
  CloseTextSource(&source);
  if (!ok) {
    app::ShowMessage(0, kMsgNotLayoutFile, {path});
    return false;
  }
  // One message for the first damaged line: the rest are left out the same way.
  if (!problems.empty()) {
    app::ShowMessage(0, kMsgLayoutProblem,
                     {std::string(path) + ", line " + std::to_string(problems.front().Line)});
  }
  read.Path = std::string(path);
  read.ReadOnly = platform::IsReadOnlyFile(path);
  *layout = std::move(read);
  return true;
}

bool WriteLayoutFile(std::string_view path, const Layout& layout) {
  return WriteFormatFile(path, EncodeLayout(layout), kMsgLayoutCannotCreate, kMsgLayoutProblem);
}

std::string LabelText(const LayoutItem& item) { return DecodeEscapes(item.Text); }

int FindTypeLayout(const Layout& layout, std::string_view name) {
  for (std::size_t i = 0; i < layout.Types.size(); ++i) {
    if (values::EqualNoCase(layout.Types[i].TypeName, name)) return static_cast<int>(i);
  }
  return -1;
}

LayoutMetrics CurrentLayoutMetrics() {
  LayoutMetrics metrics;
  // Only the grid comes from the settings; the other metrics keep their defaults.
  metrics.Grid = app::Settings().LayoutSnap;
  return metrics;
}

std::int32_t SnapToGrid(std::int32_t value, std::int32_t grid) {
  // A grid below 2 leaves values as they are.
  if (grid < 2) return value;
  const std::int32_t half = grid / 2;
  // Rounds to the nearest multiple, with halves going away from zero since the division truncates
  // toward zero. With grid 8, 12 gives 16, 11 gives 8 and -12 gives -16.
  const std::int32_t shifted = value >= 0 ? value + half : value - half;
  return shifted / grid * grid;
}

TypeLayout DefaultTypeLayout(const DefinitionSet& set, std::string_view type_name,
                             const LayoutMetrics& metrics) {
  TypeLayout layout;
  layout.TypeName = std::string(type_name.substr(0, kMaxNameLength));
  RecordType type;
  // An unknown record type gives a layout with its name and no items.
  if (!FindRecordType(set, type_name, &type)) return layout;
  const std::int32_t grid = metrics.Grid;
  const std::int32_t label_width = SnapToGrid(metrics.LabelWidth, grid);
  const std::int32_t field_x = label_width + 2 * grid;
  std::int32_t y = grid;
  std::vector<std::uint16_t> seen;
  for (const FieldType& field : NewRecordFieldTypes(set, type)) {
    // Counts earlier fields of the same code, hidden ones included. The second field of a type is
    // then referenced as "{Name[2]}", and its occurrence follows the record's field order.
    std::size_t earlier = 0;
    for (std::uint16_t code : seen) earlier += code == field.Code ? 1 : 0;
    seen.push_back(field.Code);
    if (HasFlag(field, kFlagHidden)) continue;
    // The height is the font size in pixels, tripled for multi-line types, plus 3. At 96 pixels
    // per inch, 10 points gives 13 + 3 = 16, or 39 + 3 = 42 for a multi-line field.
    std::int32_t h = field.Points * metrics.PixelsPerInch / 72;
    if ((field.Type.Kind & kKindMultiLine) != 0) h *= 3;
    h += 3;
    LayoutItem label;
    label.Kind = kItemLabel;
    label.Text = field.Name;
    label.X = grid;
    label.Y = y;
    label.Width = label_width;
    label.Height = h;
    layout.Items.push_back(label);
    LayoutItem item;
    item.Kind = kItemField;
    item.Text = '{' + field.Name;
    if (earlier > 0) item.Text += '[' + std::to_string(earlier + 1) + ']';
    item.Text += '}';
    item.FieldCode = field.Code;
    item.Occurrence = static_cast<std::uint16_t>(earlier + 1);
    item.X = field_x;
    item.Y = y;
    // The field fills the window width up to one grid step from the right edge.
    item.Width = metrics.WindowWidth - grid - field_x;
    item.Height = h;
    item.Frame = kItemBorder;
    layout.Items.push_back(item);
    // The next row starts two grid steps below this one, snapped back onto the grid.
    y = SnapToGrid(y + h + 2 * grid, grid);
  }
  return layout;
}

Layout DefaultLayout(const DefinitionSet& set, const LayoutMetrics& metrics) {
  Layout layout;
  for (const RecordType& type : RecordTypesOf(set)) {
    layout.Types.push_back(DefaultTypeLayout(set, type.Name, metrics));
  }
  return layout;
}

}  // namespace definitions
