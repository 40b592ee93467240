// Export format files ("exp"): a header of left margin and text width, then one section per record
// type, each a line of ":" and the record type name followed by the section's format text. The
// format text is copied to the output with escape sequences processed and placeholders ("{...}")
// replaced by field values. Reading for an export, reading and writing for the format editor.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace definitions {

// Message numbers of export format files.
inline constexpr unsigned kMsgFormatCannotOpen = 300;
inline constexpr unsigned kMsgNotExportFormat = 334;
inline constexpr unsigned kMsgFormatCannotCreate = 328;
inline constexpr unsigned kMsgFormatCannotWrite = 357;
inline constexpr unsigned kMsgFormatTypeUndefined = 456;

inline constexpr std::uint32_t kMaxLeftMargin = 255;
inline constexpr std::size_t kMaxPlaceholder = 256;  // characters between "{" and "}" read

struct ExportSection {
  std::string RecordType;  // as written after ":"
  std::string Text;        // its lines joined with CR LF; no line break after the last line
};

struct ExportFormat {
  std::uint32_t LeftMargin = 0;         // at most kMaxLeftMargin
  std::uint32_t TextWidth = 0;          // 0: lines are not cut
  std::vector<ExportSection> Sections;  // in file order; several may name one record type
};

// Parses the text of a format file (code-page text). False (format unchanged) when it holds no
// section; no message is shown.
[[nodiscard]] bool ParseExportFormat(std::string_view text, ExportFormat* format);

// Reads the format file through the text source for an export: messages 300, 303 and 356 when
// it cannot be read, 334 when it holds no section. False leaves *format unchanged.
[[nodiscard]] bool ReadExportFormatFile(std::string_view path, ExportFormat* format);

// The first section whose record type equals `record_type` without regard to case; nullptr when
// there is none.
[[nodiscard]] const ExportSection* FindExportSection(const ExportFormat& format,
                                                     std::string_view record_type);

// The format editor's view of a file: one text per record type, in the order of `record_types`
// (the record types of the current definition set). Sections of record types not in that list
// show message 456 and are skipped; several sections of one record type are joined with CR LF.
// Messages 300, 303, 356 when the file cannot be read. Types without a section get an empty text.
[[nodiscard]] bool OpenExportFormatForEditor(std::string_view path,
                                             const std::vector<std::string>& record_types,
                                             ExportFormat* format);

// The bytes the format editor writes: "LeftMargin=%u" and "TextWidth=%u" lines when not 0, then
// each section as ":" name CR LF text, sections separated by CR LF; a text line beginning with
// ":" gets a backslash before it. Code-page text (the file is written in UTF-8).
[[nodiscard]] std::string EncodeExportFormat(const ExportFormat& format);
// Writes EncodeExportFormat to `path` as UTF-8: message 328 when the file cannot be created,
// 357 when a write falls short.
[[nodiscard]] bool WriteExportFormatFile(std::string_view path, const ExportFormat& format);

}  // namespace definitions
