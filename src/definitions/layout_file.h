// Screen layout files ("lay"): per record type, the items of a designed record window (fields,
// labels, pictures, command buttons, frames and rectangles) at fixed places with their fonts and
// alignment. Reading, writing, and the items' text form; the shell draws and moves the items.
//
// An item keeps its text as the file spelt it (a label's escapes undecoded), so that a file read
// and written again keeps its bytes; LabelText decodes a label for display.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/definition_set.h"
#include "definitions/field_type.h"

namespace definitions {

// Item kinds. The letters and numbers are the layout model's own and reach the shell: keep them.
inline constexpr std::uint16_t kItemField = 'F';
inline constexpr std::uint16_t kItemLabel = 'T';
inline constexpr std::uint16_t kItemPicture = 'B';
inline constexpr std::uint16_t kItemButton = 'C';
inline constexpr std::uint16_t kItemFrame = 128;      // hollow frame, text the byte 0x80
inline constexpr std::uint16_t kItemRectangle = 129;  // filled rectangle, text the byte 0x81

// Frame flags.
inline constexpr std::uint8_t kItemBorder = 1;
inline constexpr std::uint8_t kItemAutoSize = 2;
// Alignment.
inline constexpr std::uint32_t kAlignLeft = 0;
inline constexpr std::uint32_t kAlignCentre = 1;
inline constexpr std::uint32_t kAlignRight = 2;
// Font flags.
inline constexpr std::uint8_t kItemBold = 1;
inline constexpr std::uint8_t kItemItalic = 2;
inline constexpr std::uint8_t kItemUnderline = 4;
inline constexpr std::uint8_t kItemStrikeOut = 8;

inline constexpr unsigned kMsgLayoutCannotOpen = 300;
inline constexpr unsigned kMsgLayoutProblem = 302;
inline constexpr unsigned kMsgLayoutCannotCreate = 328;
inline constexpr unsigned kMsgNotLayoutFile = 353;

struct LayoutItem {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  // As written: a label without its quotes (escapes undecoded), a field's "{...}", a button's
  // 0x11 ... 0x10, a picture's file name, the byte 0x80 or 0x81 of a frame or rectangle.
  std::string Text;
  std::uint16_t Kind = kItemLabel;
  std::uint16_t FieldCode = 0;   // field items: FieldTypeCode of the name
  std::uint16_t Occurrence = 1;  // field items: from 1
  std::uint8_t Frame = 0;        // kItemBorder, kItemAutoSize
  std::uint32_t Align = kAlignLeft;
  std::string Font;  // at most kMaxFontLength; empty: the default font
  std::uint8_t FontFlags = 0;
  std::int32_t Points = 0;
  std::uint32_t Color = kWindowTextColor;  // 0x00BBGGRR
};

struct TypeLayout {
  std::string TypeName;  // at most kMaxNameLength characters
  std::vector<LayoutItem> Items;
};

struct Layout {
  std::string Path;
  bool ReadOnly = false;  // the file has the read-only attribute: shown, never saved over
  std::vector<TypeLayout> Types;
  // Lines that could not be read were left out; saving over the file needs the user's word.
  bool Damaged = false;
  bool Changed = false;  // changed since read or written
};

// One damaged line of a layout file, for the message that names it.
struct LayoutProblem {
  long Line = 0;  // from 1
  std::string Text;
};

// Reads the item part of a layout line (leading blanks allowed): the text, four numbers and the
// keywords. `directory` is where a bare word is looked for as a picture file. False when the
// line holds no text or fewer than four numbers (*item unchanged).
[[nodiscard]] bool ParseLayoutItem(std::string_view line, std::string_view directory,
                                   LayoutItem* item);
// Applies the keywords of `text` to *item (they add to what it has); stops at the first word
// that is not a keyword.
void ApplyLayoutKeywords(std::string_view text, LayoutItem* item);

// Parses a layout file's text (code-page bytes). False when the first line that is not a
// comment does not start a record type (*layout unchanged). Lines that are not items are left
// out, listed in *problems, and mark the layout Damaged.
[[nodiscard]] bool ParseLayoutText(std::string_view text, std::string_view directory,
                                   Layout* layout, std::vector<LayoutProblem>* problems);

// The written form (code-page bytes): ":" and the type name, then a line per item; CR LF ends
// every line. Field items with empty text are left out.
[[nodiscard]] std::string FormatLayoutItem(const LayoutItem& item);
[[nodiscard]] std::string EncodeLayout(const Layout& layout);

// Reads a layout file through the text source: message 300 when it cannot be opened, 353 when
// it is not a layout file; a damaged line shows 302 with the file and line. On success *layout
// holds the file (Path, ReadOnly) and Changed is false.
[[nodiscard]] bool ReadLayoutFile(std::string_view path, Layout* layout);
// Writes EncodeLayout in UTF-8 to `path`: 328 when the file cannot be created, 302 when a write
// fails. Does not change *layout.
[[nodiscard]] bool WriteLayoutFile(std::string_view path, const Layout& layout);

// A label's text for display: its escape sequences decoded.
[[nodiscard]] std::string LabelText(const LayoutItem& item);
// The index of the type layout named `name` (without regard to case); -1 when none.
[[nodiscard]] int FindTypeLayout(const Layout& layout, std::string_view name);

// What the default layout needs of the record window: the grid (the LayoutSnap setting), the
// label column, the window's width and the screen's vertical resolution.
struct LayoutMetrics {
  std::int32_t Grid = 8;
  std::int32_t LabelWidth = 96;
  std::int32_t WindowWidth = 640;
  std::int32_t PixelsPerInch = 96;
};
// The metrics of a record window with the current settings.
[[nodiscard]] LayoutMetrics CurrentLayoutMetrics();
// `value` on the grid (the nearest multiple; unchanged for a grid below 2).
[[nodiscard]] std::int32_t SnapToGrid(std::int32_t value, std::int32_t grid);

// The default layout of one record type: a label and a bordered field item per field whose type
// is not Hidden, a row each.
[[nodiscard]] TypeLayout DefaultTypeLayout(const DefinitionSet& set, std::string_view type_name,
                                           const LayoutMetrics& metrics);
// The default layout of every record type of the set, in order.
[[nodiscard]] Layout DefaultLayout(const DefinitionSet& set, const LayoutMetrics& metrics);

}  // namespace definitions
