// Importing the records of another database: one of this system (read in record number order
// through its offset file, or by walking its record file when that is missing) or a record file
// of the Macintosh generation ("QRTX", big-endian). The source's files are opened once for the
// whole import and only read.
#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "app/activity_log.h"
#include "app/show_message.h"
#include "definitions/import_engine.h"
#include "definitions/text_source.h"
#include "platform/file.h"
#include "platform/paths.h"
#include "storage/database.h"
#include "storage/header.h"
#include "storage/offset_table.h"
#include "storage/record_buffer.h"
#include "storage/record_codec.h"
#include "storage/record_format.h"
#include "storage/record_io.h"
#include "values/case_table.h"

namespace definitions {
namespace {

// These bytes are read from the start of the source to tell its kind. A source shorter than this
// is rejected, and Macintosh blocks are read from this offset on.
constexpr std::size_t kProbe = 64;
// A database of the older DOS generation: its converter is not built (with the file name).
constexpr unsigned kDiagOlderGeneration = 4305;
// Another damaged record after the first reported one (with its offset).
constexpr unsigned kDiagMoreDamage = 4306;

// Compares the absolute forms of both paths byte by byte through ToUpper, so paths that differ
// only in letter case count as the same file.
bool SamePath(std::string_view a, std::string_view b) {
  const std::string x = platform::AbsolutePath(a);
  const std::string y = platform::AbsolutePath(b);
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (values::ToUpper(static_cast<unsigned char>(x[i])) !=
        values::ToUpper(static_cast<unsigned char>(y[i])))
      return false;
  }
  return true;
}

// Replaces the extension after the last dot. When that dot comes before the last slash, or there
// is no dot, one is appended: "d/a.tex" gives "d/a.rot", and "d.x/a" gives "d.x/a.rot".
std::string WithExtension(std::string_view path, std::string_view extension) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  const bool has =
      dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
  return std::string(path.substr(0, has ? dot : path.size())) + "." + std::string(extension);
}

// Shared by the three readers. It carries the session and makes sure the user sees the damage
// message once per source; later damage goes only to the log.
struct Reader {
  ImportSession* Session = nullptr;
  bool Reported = false;  // message 317 has been shown for this source

  void Damaged(std::uint64_t offset) {
    if (Reported) {
      app::LogDiagnostic(kDiagMoreDamage, static_cast<unsigned long>(offset));
      return;
    }
    Reported = true;
    app::ShowMessage(app::kButtonOk, kMsgDatabaseCorrupt);
  }

  // Imports one decoded record; false when the import must end.
  bool Take(const storage::StoredRecord& stored) {
    ImportRecord record;
    // The record starts with an empty type name and then takes the stored type, name, parents and
    // children. Each stored field is added by its type code, and a failing AddField or
    // FinishRecord ends the import.
    if (!BeginRecord(Session, "", &record)) return false;
    record.TypeName = stored.RecordType;
    record.Name = stored.RecordName;
    record.Parents = stored.Parents;
    record.Children = stored.Children;
    for (const storage::StoredField& field : stored.Fields) {
      if (!AddField(Session, &record, field.TypeCode)) return false;
      record.Fields.back().Text = field.Text;
    }
    return FinishRecord(Session, &record);
  }

  // Reads and imports the block at `offset`; false when it is damaged.
  bool TakeAt(const platform::File& tex, std::uint64_t offset, storage::RecordBuffer* buffer) {
    storage::StoredRecord stored;
    // A failed read and a failed decode both count as damage. The decode here uses default
    // options, unlike the Macintosh reader.
    if (!storage::ReadRecordAt(tex, offset, buffer) ||
        !storage::DecodeRecord(storage::RecordBytes(*buffer), {}, &stored)) {
      return false;
    }
    (void)Take(stored);
    return true;
  }
};

// The offset file is a run of 4-byte little-endian offsets into the record file, taken in order. A
// trailing part of fewer than 4 bytes is ignored.
void ImportByOffsets(Reader* reader, const platform::File& tex, std::string_view rot_bytes) {
  storage::RecordBuffer buffer;
  for (std::size_t at = 0; at + 4 <= rot_bytes.size() && !reader->Session->Ended; at += 4) {
    std::uint32_t offset = 0;
    // The offset is built from the last byte down: bytes 10 00 00 00 give 0x10 = 16.
    for (std::size_t i = 4; i-- > 0;) {
      offset = (offset << 8) | static_cast<std::uint8_t>(rot_bytes[at + i]);
    }
    // These two offsets are skipped without a report.
    if (offset == 0 || offset == 0xFFFFFFFFu) continue;
    if (!reader->TakeAt(tex, offset, &buffer)) reader->Damaged(offset);
  }
}

// Walks block by block from `first`, using each header's block length to reach the next block.
// Free blocks are stepped over without being read.
void ImportByWalking(Reader* reader, const platform::File& tex, std::uint64_t first) {
  storage::RecordBuffer buffer;
  std::uint64_t offset = first;
  while (!reader->Session->Ended) {
    storage::RecordHeader header;
    if (!storage::ReadRecordHeaderAt(tex, offset, &header)) break;  // the end of the file
    if (storage::IsValidRecordHeader(header, offset)) {
      if (storage::IsFreeBlock(header) || reader->TakeAt(tex, offset, &buffer)) {
        offset += storage::BlockLength(header);
        continue;
      }
    }
    // An invalid header or an unreadable record is reported. The walk then goes on from the next
    // record found after this offset, and if none is found it ends.
    reader->Damaged(offset);
    const std::uint32_t next = storage::FindNextRecord(tex, offset + 1);
    if (next == storage::kNone) break;
    offset = next;
  }
}

// Reads big-endian blocks one after another from byte 64 to the end of the file. Unlike the walk,
// it never searches for the next record. A block with an implausible length or entry count, one
// running past the file, or one that fails to read or decode is reported and ends this source.
void ImportMacintosh(Reader* reader, const platform::File& tex) {
  std::uint64_t size = 0;
  if (!platform::FileSize(tex, &size)) return;
  std::vector<std::uint8_t> block;
  std::uint64_t offset = kProbe;
  storage::DecodeOptions options;
  options.Macintosh = true;
  while (offset + storage::kRecordHeaderSize <= size && !reader->Session->Ended) {
    std::array<std::uint8_t, storage::kRecordHeaderSize> head{};
    if (!platform::ReadExactAt(tex, offset, head)) break;
    const storage::RecordHeader header = storage::DecodeRecordHeader(head, true);
    const std::uint32_t length = storage::BlockLength(header);
    if (length < storage::kMinBlockLength || length >= storage::kMaxBlockLength ||
        header.Entries == 0 || header.Entries > storage::kMaxEntries || offset + length > size) {
      reader->Damaged(offset);
      return;
    }
    if (!storage::IsFreeBlock(header)) {
      block.resize(length);
      storage::StoredRecord stored;
      if (!platform::ReadExactAt(tex, offset, block) ||
          !storage::DecodeRecord(block, options, &stored)) {
        reader->Damaged(offset);
        return;
      }
      // A false from Take means the session must end, so nothing more is read.
      if (!reader->Take(stored)) return;
    }
    offset += length;
  }
}

}  // namespace

void ImportDatabase(ImportSession* session, std::string_view path) {
  if (SamePath(path, session->Db->Path)) {
    app::ShowMessage(app::kButtonOk, kMsgIntoItself);
    session->Failed = true;
    return;
  }
  platform::File tex;
  if (!platform::OpenFile(path, platform::Access::kRead, platform::Share::kAll, &tex)) {
    app::ShowMessage(app::kButtonOk, kMsgCannotOpen, {path});
    session->Failed = true;
    return;
  }
  std::array<std::uint8_t, kProbe> probe{};
  std::size_t got = 0;
  if (!platform::ReadAt(tex, 0, probe, &got)) {
    app::ShowMessage(app::kButtonOk, kMsgCannotRead, {path});
    session->Failed = true;
    return;
  }
  const std::string_view magic(reinterpret_cast<const char*>(probe.data()), got);
  Reader reader;
  reader.Session = session;
  // Text of this system's and the Macintosh generation's files is already Windows text.
  const std::uint32_t flags = session->Flags;
  // The caller's flags are kept in `flags` and put back after every branch, so the DOS conversion
  // is off only while this source is read.
  session->Flags &= ~kImportDosToWindows;
  if (got == kProbe && magic.starts_with(std::string_view("qWin\0", 5))) {
    storage::TexHeader header;
    if (!storage::ReadHeader(tex, &header)) {
      app::ShowMessage(app::kButtonOk, kMsgCannotRead, {path});
      session->Failed = true;
    } else if (std::string rot; platform::ReadWholeFile(WithExtension(path, "rot"), &rot)) {
      ImportByOffsets(&reader, tex, rot);
    } else {
      ImportByWalking(&reader, tex, storage::FirstRecordOffset(header));
    }
  } else if (got == kProbe && magic.starts_with("QRTX")) {
    ImportMacintosh(&reader, tex);
  } else if (got == kProbe && probe[0] == 'i' && probe[12] == 'f' && probe[13] == 16) {
    session->Flags = flags;
    app::LogDiagnosticText(kDiagOlderGeneration, path);
    app::ShowMessage(app::kButtonOk, kMsgNotDatabase, {path});
    session->Failed = true;
  } else {
    app::ShowMessage(app::kButtonOk, kMsgNotDatabase, {path});
    session->Failed = true;
  }
  session->Flags = flags;
}

}  // namespace definitions
