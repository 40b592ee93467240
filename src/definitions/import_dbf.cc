// dBASE tables (II, III, IV and later) with their dbt and fpt memo files. The table and its memo
// file are each opened once and read record by record; every length and offset read from them is
// checked against the file before use.
#include <algorithm>
#include <span>
#include <vector>

#include "app/activity_log.h"
#include "app/settings.h"
#include "app/show_message.h"
#include "definitions/dbase_header.h"
#include "definitions/field_type.h"
#include "definitions/import_engine.h"
#include "definitions/text_source.h"
#include "platform/file.h"
#include "values/date_format.h"
#include "values/day_number.h"
#include "values/intl_settings.h"

namespace definitions {
namespace {

// The table ended before the records its header announces (with the record's index from 0).
constexpr unsigned kDiagDbaseCut = 4303;
// A memo block lies outside its memo file (with the block number).
constexpr unsigned kDiagMemoOutside = 4304;

// The column limit is passed to ReadDbaseHeader. The memo block size is used for dbt files, and
// for fpt files whose header gives 0.
constexpr std::size_t kMaxColumns = 255;
constexpr std::size_t kMemoBlock = 512;

std::uint32_t Le16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t Be16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>((b[at] << 8) | b[at + 1]);
}
std::uint32_t Be32(std::span<const std::uint8_t> b, std::size_t at) {
  return (Be16(b, at) << 16) | Be16(b, at + 2);
}

std::string MemoPath(std::string_view path, std::string_view extension) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  const std::size_t stem =
      dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)
          ? dot
          : path.size();
  return std::string(path.substr(0, stem)) + "." + std::string(extension);
}

// Holds the memo file of one table. Open is false when the table needs no memo file or the file
// failed to open, and then every memo column gives empty text. BlockSize turns a block number into
// a byte offset.
struct Memo {
  platform::File File;
  bool Open = false;
  bool Fpt = false;
  std::uint8_t Version = 0;
  std::uint64_t Size = 0;
  std::uint32_t BlockSize = kMemoBlock;
};

// Up to `limit` bytes at `offset`, cut at the end of the file.
std::string ReadBytes(const Memo& memo, std::uint64_t offset, std::size_t limit) {
  // An offset at or past the end gives empty text, and so does a failed read. A short read keeps
  // only the bytes it got.
  if (offset >= memo.Size) return {};
  const std::size_t count =
      static_cast<std::size_t>(std::min<std::uint64_t>(limit, memo.Size - offset));
  std::string out(count, '\0');
  std::size_t got = 0;
  if (!platform::ReadAt(
          memo.File, offset,
          std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(out.data()), out.size()), &got)) {
    return {};
  }
  out.resize(got);
  return out;
}

std::string MemoText(const Memo& memo, std::uint32_t block) {
  // Memo text is cut to one byte less than the MaxLine setting: 256 allows 255 bytes, and 0 or 1
  // allows none.
  const std::size_t limit = std::max<std::size_t>(1, app::Settings().MaxLine) - 1;
  const std::uint64_t at = static_cast<std::uint64_t>(block) * memo.BlockSize;
  if (at >= memo.Size) {
    app::LogDiagnostic(kDiagMemoOutside, block);
    return {};
  }
  std::string text;
  // There are three layouts. An fpt block starts with two big-endian words: the first must be 1
  // and the second is the text length. When the version's low seven bits are 0x0B, the block
  // starts with a 6-byte head whose little-endian words at 2 and 4 give the text's start and end.
  // Any other block is text from its first byte.
  if (memo.Fpt) {
    const std::string head = ReadBytes(memo, at, 8);
    if (head.size() < 8) return {};
    const std::span<const std::uint8_t> h(reinterpret_cast<const std::uint8_t*>(head.data()), 8);
    if (Be32(h, 0) != 1) return {};
    text = ReadBytes(memo, at + 8, std::min<std::size_t>(Be32(h, 4), limit));
  } else if ((memo.Version & 0x7F) == 0x0B) {
    const std::string head = ReadBytes(memo, at, 6);
    if (head.size() < 6) return {};
    const std::span<const std::uint8_t> h(reinterpret_cast<const std::uint8_t*>(head.data()), 6);
    const std::uint32_t start = Le16(h, 2);
    const std::uint32_t end = Le16(h, 4);
    if (end > start) text = ReadBytes(memo, at + start, std::min<std::size_t>(end - start, limit));
  } else {
    text = ReadBytes(memo, at, limit);
  }
  // The text stops at the first 0x1A byte, and each 0x8D byte becomes a carriage return.
  if (const std::size_t eof = text.find('\x1A'); eof != std::string::npos) text.resize(eof);
  std::replace(text.begin(), text.end(), '\x8D', '\r');
  return text;
}

bool OpenMemo(std::string_view path, std::uint8_t version, Memo* memo) {
  memo->Version = version;
  memo->Fpt = version == 0xF5;
  // Only fpt tables and versions with the top bit set have a memo file. Any other version returns
  // true with Open left false.
  if (!memo->Fpt && (version & 0x80) == 0) return true;  // no memo file for this version
  const std::string memo_path = MemoPath(path, memo->Fpt ? "fpt" : "dbt");
  if (!platform::OpenFile(memo_path, platform::Access::kRead, platform::Share::kAll, &memo->File) ||
      !platform::FileSize(memo->File, &memo->Size)) {
    app::ShowMessage(app::kButtonOk, kMsgCannotOpen, {memo_path});
    return false;
  }
  memo->Open = true;
  if (memo->Fpt) {
    // The fpt block size is the big-endian word at bytes 6 and 7 of the memo file.
    const std::string head = ReadBytes(*memo, 6, 2);
    if (head.size() == 2) {
      memo->BlockSize = static_cast<std::uint32_t>((static_cast<std::uint8_t>(head[0]) << 8) |
                                                   static_cast<std::uint8_t>(head[1]));
    }
    if (memo->BlockSize == 0) memo->BlockSize = kMemoBlock;
  }
  return true;
}

// Takes eight digits as groups of four, two and two, and formats them with the short date picture.
// A non-digit, too few bytes or an invalid combination gives empty text, so a blank date column
// stays empty.
std::string DateText(std::string_view digits) {
  int parts[3] = {0, 0, 0};
  const std::size_t widths[3] = {4, 2, 2};
  std::size_t pos = 0;
  for (int k = 0; k < 3; ++k) {
    for (std::size_t i = 0; i < widths[k]; ++i, ++pos) {
      if (pos >= digits.size() || digits[pos] < '0' || digits[pos] > '9') return {};
      parts[k] = parts[k] * 10 + (digits[pos] - '0');
    }
  }
  if (!values::IsValidDate(parts[2], parts[1], parts[0])) return {};
  std::string out;
  values::FormatDate(values::Intl().ShortDatePicture, parts[2], parts[1], parts[0], &out);
  return out;
}

std::string ColumnText(const DbaseColumn& column, std::string_view raw, const Memo& memo) {
  switch (column.Type) {
    case 'D':
      return DateText(raw);
    case 'M': {
      std::uint32_t block = 0;
      bool digits = false;
      // Every digit in the column counts, and other bytes such as padding spaces are skipped: "
      // 12" gives block 12, which is byte 6144 with 512-byte blocks.
      for (char c : raw) {
        if (c >= '0' && c <= '9') {
          block = block * 10 + static_cast<std::uint32_t>(c - '0');
          digits = true;
          if (block > 0x7FFFFFFF) return {};
        }
      }
      // Block 0, a column with no digits, and a table whose memo file is not open all give empty
      // text.
      if (!digits || block == 0 || !memo.Open) return {};
      return MemoText(memo, block);
    }
    default: {
      const std::size_t end = raw.find_last_not_of(' ');
      return end == std::string_view::npos ? std::string() : std::string(raw.substr(0, end + 1));
    }
  }
}

}  // namespace

void ImportDbf(ImportSession* session, std::string_view path, std::string_view record_type) {
  platform::File file;
  if (!platform::OpenFile(path, platform::Access::kRead, platform::Share::kAll, &file)) {
    app::ShowMessage(app::kButtonOk, kMsgCannotOpen, {path});
    session->Failed = true;
    return;
  }
  DbaseTableHeader table;
  if (ReadDbaseHeader(file, kMaxColumns, &table) != DbaseHeaderRead::kRead) {
    app::ShowMessage(app::kButtonOk, kMsgNotDbase, {path});
    session->Failed = true;
    return;
  }
  std::uint64_t size = 0;
  if (!platform::FileSize(file, &size)) {
    app::ShowMessage(app::kButtonOk, kMsgCannotRead, {path});
    session->Failed = true;
    return;
  }
  Memo memo;
  const bool has_memo = std::any_of(table.Columns.begin(), table.Columns.end(),
                                    [](const DbaseColumn& c) { return c.Type == 'M'; });
  // A memo file that cannot be opened marks the import as failed, but the records are still read,
  // with their memo columns empty.
  if (has_memo && !OpenMemo(path, table.Version, &memo)) session->Failed = true;
  app::LogMessage(app::kLogFiles, kMsgFileOpened, {path, static_cast<long>(size)});

  // Each column's field type, looked up once for all records.
  std::vector<std::uint16_t> codes;
  for (const DbaseColumn& column : table.Columns) codes.push_back(FieldTypeCode(column.Name));

  // The buffer holds at least one byte, so the one-byte probe below has room even when the header
  // gives a record length of 0.
  std::vector<std::uint8_t> bytes(std::max<std::size_t>(table.Length, 1));
  ImportRecord record;
  for (std::uint32_t n = 0; n < table.Count && !session->Ended; ++n) {
    const std::uint64_t at = table.First + static_cast<std::uint64_t>(n) * table.Length;
    std::size_t got = 0;
    // The first byte is read alone so that an end-of-file byte 0x1A ends the table even when less
    // than a full record remains. A read that gets nothing is logged as a cut table.
    if (!platform::ReadAt(file, at, std::span<std::uint8_t>(bytes.data(), 1), &got) || got < 1) {
      app::LogDiagnostic(kDiagDbaseCut, n);
      break;
    }
    if (bytes[0] == 0x1A) break;
    // A zero record length or a short read of the whole record is logged with the record's index
    // and ends the import of this table.
    if (table.Length == 0 ||
        !platform::ReadAt(file, at, std::span<std::uint8_t>(bytes.data(), table.Length), &got) ||
        got < table.Length) {
      app::LogDiagnostic(kDiagDbaseCut, n);
      break;
    }
    // A record marked '*' in its first byte is passed over, but it still counts towards
    // table.Count.
    if (bytes[0] == '*') continue;
    if (!BeginRecord(session, record_type, &record)) break;
    for (std::size_t c = 0; c < table.Columns.size(); ++c) {
      const DbaseColumn& column = table.Columns[c];
      // A column reaching past the record length ends this record's columns; the columns before it
      // are kept.
      if (column.Offset + column.Length > table.Length) break;
      ImportField* field = nullptr;
      // Each column's text goes to the record's field with the same type code. Two columns with
      // the same code both go to the first such field, and a column whose type the record does not
      // hold is dropped.
      for (ImportField& candidate : record.Fields) {
        if (candidate.Type.Code == codes[c]) {
          field = &candidate;
          break;
        }
      }
      if (field == nullptr) continue;
      const std::string_view raw(reinterpret_cast<const char*>(bytes.data()) + column.Offset,
                                 column.Length);
      AppendFieldText(field, ColumnText(column, raw, memo));
    }
    if (!FinishRecord(session, &record)) break;
  }
  app::LogMessage(app::kLogFiles, kMsgFileClosed, {path});
}

}  // namespace definitions
