// The files that belong to a field type: its comment ("cmt"), pick list ("pck") and vocabulary
// ("vcb"), named after the type and kept beside the definition file that holds it. They are
// loaded when a definition set becomes current and freed when it is released; what is loaded
// lives in the FieldType records (WordList, CommentText) and is never written back.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/field_type.h"

namespace definitions {

enum class AttributeFile { kComment, kPickList, kVocabulary };

// A file larger than this is refused as too big to load (message 324).
inline constexpr std::uint64_t kMaxAttributeFileBytes = 16u << 20;

// "cmt", "pck" or "vcb".
[[nodiscard]] std::string_view AttributeFileExtension(AttributeFile file);

// `directory` (that of the definition file: the database's for local definitions), then the
// first 8 characters of the type name and the extension, the file name in lower case. The
// directory keeps its case: file names are case-sensitive here.
[[nodiscard]] std::string AttributeFilePath(std::string_view directory, std::string_view type_name,
                                            AttributeFile file);

// Splits text into the entries of a string list: each line (ended by carriage return, line feed,
// either pair of them, a zero byte or 0x0B) that is not empty and does not begin with ";" or "#"
// is one entry, followed by a zero byte; one more zero ends the list.
[[nodiscard]] std::string MakeStringList(std::string_view text);
// The entries of a string list, in order. The views point into `list`, which must outlive them.
[[nodiscard]] std::vector<std::string_view> StringListEntries(std::string_view list);

// Reads a pick list or vocabulary file into *list as a string list. Returns false, *list
// unchanged, when the file cannot be read (silently: the type then has no list) or is too big
// (message 324).
[[nodiscard]] bool LoadWordList(std::string_view path, std::string* list);

// Reads a comment file into *text: its lines that are not empty and do not begin with ";" or
// "#", each followed by carriage return and line feed. A file that cannot be opened shows message
// 300, one too big message 324; *text is unchanged then.
[[nodiscard]] bool LoadCommentText(std::string_view path, std::string* text);

// Loads the files of every type of a set that becomes current: the comment file of each type
// with Comment (a type whose comment file cannot be loaded loses its Comment flag until the
// definitions are read again), and the pick list of each type with PickList, else its
// vocabulary when it has Vocabulary. Whatever was loaded before is dropped first.
void LoadAttributeFiles(std::string_view directory, std::span<FieldType> types);
// Frees what LoadAttributeFiles loaded.
void ReleaseAttributeFiles(std::span<FieldType> types);

// Makes sure the file exists before the user edits it: a missing file is created holding one
// comment line, "; " and its own path. False when it cannot be created.
[[nodiscard]] bool EnsureAttributeFile(std::string_view path);

}  // namespace definitions
