// Field text between the core and Qt's widgets. The core holds code page bytes with "\r\n" line
// breaks; a widget shows one character per byte, except that a line break of either form is one
// paragraph separator. Positions map both ways so that the widget's caret and the headless
// editor's caret name the same place.
#pragma once

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

namespace desktop {

// The text a widget shows for code page bytes.
[[nodiscard]] QString ShownText(std::string_view bytes);
// Code page bytes for text from the user (typed, pasted); *unmapped counts the characters with
// no place in the code page, which became "?".
[[nodiscard]] std::string CodePageText(const QString& text, std::size_t* unmapped);
// Code page bytes for a text that is only shown (a caption, a path), whatever it holds.
[[nodiscard]] QString FromCodePage(std::string_view bytes);

// The widget position of byte position `at` of `bytes`, and back. A byte position inside a
// "\r\n" pair counts as the pair's start.
[[nodiscard]] int WidgetPosition(std::string_view bytes, std::size_t at);
[[nodiscard]] std::size_t BytePosition(std::string_view bytes, int position);

}  // namespace desktop
