/*
 * Names, reads and creates the comment, pick list and vocabulary files of field types.
 * ReadTextFile checks the size before and after reading and decodes with the settings' code page.
 * LoadWordList turns the text into a zero-separated string list and LoadCommentText into
 * CRLF-ended lines, both dropping comment lines. LoadAttributeFiles frees what was loaded, then
 * calls these for each type according to its flags, and EnsureAttributeFile creates a missing file
 * so it can be edited.
 */
#include "definitions/attribute_files.h"

#include <utility>
#include <vector>

#include "app/settings.h"
#include "app/show_message.h"
#include "definitions/definition_lines.h"
#include "definitions/text_source.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/paths.h"
#include "values/case_table.h"

namespace definitions {
namespace {

// Message numbers passed to app::ShowMessage: one for a file that cannot be read, one for a file
// over kMaxAttributeFileBytes.
constexpr unsigned kMsgCannotOpen = 300;
constexpr unsigned kMsgTooBig = 324;
// Only this many characters of the type name go into the file name, e.g. "Description" gives
// "descript.cmt".
constexpr std::size_t kNameCharsInFileName = 8;

enum class ReadResult { kOk, kCannotOpen, kTooBig };

// The decoded text of a file the system reads (UTF-8, or code-page bytes as they stand).
ReadResult ReadTextFile(std::string_view path, std::string* text) {
  std::uint64_t size = 0;
  // A path whose size cannot be read is treated like one that cannot be opened.
  if (!platform::PathSize(path, &size)) return ReadResult::kCannotOpen;
  if (size > kMaxAttributeFileBytes) return ReadResult::kTooBig;
  std::string bytes;
  if (!platform::ReadWholeFile(path, &bytes)) return ReadResult::kCannotOpen;
  // The file may have grown between the two looks.
  if (bytes.size() > kMaxAttributeFileBytes) return ReadResult::kTooBig;
  *text = platform::DecodeTextFileBytes(bytes, app::Settings().CodePage);
  return ReadResult::kOk;
}

void ShowReadFailure(ReadResult result, std::string_view path) {
  app::ShowMessage(app::kButtonOk, result == ReadResult::kTooBig ? kMsgTooBig : kMsgCannotOpen,
                   {path});
}

}  // namespace

std::string_view AttributeFileExtension(AttributeFile file) {
  switch (file) {
    case AttributeFile::kComment:
      return "cmt";
    case AttributeFile::kPickList:
      return "pck";
    case AttributeFile::kVocabulary:
      return "vcb";
  }
  // Reached only for a value outside the enumeration, which falls back to the comment extension.
  return "cmt";
}

std::string AttributeFilePath(std::string_view directory, std::string_view type_name,
                              AttributeFile file) {
  std::string name = values::LowerCase(type_name.substr(0, kNameCharsInFileName));
  name += '.';
  name += AttributeFileExtension(file);
  return platform::JoinPath(directory, name);
}

std::string MakeStringList(std::string_view text) {
  std::string list;
  for (std::string_view line : SplitTextLines(text)) {
    if (IsDefinitionComment(line)) continue;
    list.append(line);
    list.push_back('\0');
  }
  // The extra zero marks the end, so text with no entries gives a single zero byte, which
  // StringListEntries reads as an empty list.
  list.push_back('\0');
  return list;
}

std::vector<std::string_view> StringListEntries(std::string_view list) {
  std::vector<std::string_view> entries;
  std::size_t i = 0;
  // Stops at the empty entry that ends the list; a list without that terminator still ends at its
  // last byte.
  while (i < list.size() && list[i] != '\0') {
    std::size_t end = list.find('\0', i);
    if (end == std::string_view::npos) end = list.size();
    entries.push_back(list.substr(i, end - i));
    i = end + 1;
  }
  return entries;
}

bool LoadWordList(std::string_view path, std::string* list) {
  std::string text;
  const ReadResult result = ReadTextFile(path, &text);
  // A missing file is silent because a type flagged for a list may have none; only a file that is
  // too big is reported.
  if (result == ReadResult::kCannotOpen) return false;
  if (result == ReadResult::kTooBig) {
    ShowReadFailure(result, path);
    return false;
  }
  *list = MakeStringList(text);
  return true;
}

bool LoadCommentText(std::string_view path, std::string* text) {
  std::string contents;
  const ReadResult result = ReadTextFile(path, &contents);
  if (result != ReadResult::kOk) {
    ShowReadFailure(result, path);
    return false;
  }
  std::string kept;
  for (std::string_view line : SplitTextLines(contents)) {
    if (IsDefinitionComment(line)) continue;
    kept.append(line);
    kept.append("\r\n");
  }
  *text = std::move(kept);
  return true;
}

void LoadAttributeFiles(std::string_view directory, std::span<FieldType> types) {
  // Freeing first means a type whose file fails to load ends with an empty WordList or CommentText
  // rather than the previous set's.
  ReleaseAttributeFiles(types);
  for (FieldType& type : types) {
    if (HasFlag(type, kFlagComment) &&
        !LoadCommentText(AttributeFilePath(directory, type.Name, AttributeFile::kComment),
                         &type.CommentText)) {
      // The type no longer has Comment, so an attribute line written from it afterwards leaves the
      // Comment keyword out.
      type.Flags = static_cast<std::uint16_t>(type.Flags & ~kFlagComment);
    }
    // A type with both PickList and Vocabulary loads only its pick list, since both go into the
    // same WordList; a failed load leaves the flag set and the list empty.
    if (HasFlag(type, kFlagPickList)) {
      (void)LoadWordList(AttributeFilePath(directory, type.Name, AttributeFile::kPickList),
                         &type.WordList);
    } else if (HasFlag(type, kFlagVocabulary)) {
      (void)LoadWordList(AttributeFilePath(directory, type.Name, AttributeFile::kVocabulary),
                         &type.WordList);
    }
  }
}

void ReleaseAttributeFiles(std::span<FieldType> types) {
  for (FieldType& type : types) {
    type.WordList.clear();
    // shrink_to_fit asks each string to give back its memory, not just to become empty.
    type.WordList.shrink_to_fit();
    type.CommentText.clear();
    type.CommentText.shrink_to_fit();
  }
}

bool EnsureAttributeFile(std::string_view path) {
  if (platform::FileExists(path)) return true;
  std::string line = "; ";
  line.append(path);
  line.append("\r\n");
  // The line is converted from the settings' code page to UTF-8 before it is written, which
  // ReadTextFile accepts when the file is loaded.
  return platform::WriteWholeFile(path, platform::CodePageToUtf8(line, app::Settings().CodePage));
}

}  // namespace definitions
