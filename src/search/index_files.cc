// Opening, creating, flushing and closing the index files.
#include "search/index_files.h"

#include <algorithm>

#include "app/activity_log.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/show_message.h"
#include "platform/paths.h"
#include "search/index_bytes.h"
#include "search/index_diagnostics.h"
#include "search/index_keys.h"
#include "search/vocabulary.h"

namespace search {
namespace {

constexpr unsigned kCannotOpen = 300;
constexpr unsigned kProblemWith = 302;
constexpr unsigned kCannotCreate = 328;
constexpr unsigned kCannotWrite = 357;
// From this format on, the header block holds the character value table at kStoredTableOffset.
constexpr std::uint16_t kStoredTableFormat = 9501;
// From this format on, occurrence lists are packed.
constexpr std::uint16_t kPackedFormat = 9306;
constexpr std::uint16_t kIntegerTableFormat = 9308;

// Cuts the path at its last dot only when that dot follows the last slash, so a dot in a folder
// name is kept: "db/x.dat" becomes "db/x." plus the extension, while "a.b/x" becomes "a.b/x." plus
// the extension.
std::string WithExtension(std::string_view path, unsigned extension_message) {
  std::size_t slash = path.rfind('/');
  std::size_t dot = path.rfind('.');
  std::string result(path);
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    result.resize(dot);
  }
  result += '.';
  result += app::MessageText(extension_message);
  return result;
}

// Occurrence pages (4 KB) held for each term cache slot: an import's 1024 slots hold 64 MB, enough
// for the whole occurrence file of a database of a hundred thousand records.
constexpr std::size_t kPagesPerCacheSlot = 16;

platform::Access AccessOf(IndexMode mode) {
  return mode == IndexMode::kReadOnly ? platform::Access::kRead : platform::Access::kReadWrite;
}
// Normal mode lets other programs only read; read-only and shared modes allow all sharing.
platform::Share ShareOf(IndexMode mode) {
  return mode == IndexMode::kNormal ? platform::Share::kRead : platform::Share::kAll;
}

// Every failure path of OpenIndex and CreateIndex goes through here, closing whichever of the
// three files were opened.
void CloseFiles(Index* index) {
  platform::Close(&index->Terms.File);
  platform::Close(&index->DirectoryFile);
  platform::Close(&index->Occurrences.File);
}

// Writes tables in order, each block number as two little-endian bytes. This is the layout
// ReadDirectory reads back: eight tables at depth 0 give 16 bytes.
std::vector<std::uint8_t> EncodeDirectory(const Index& index) {
  std::vector<std::uint8_t> bytes;
  for (int t = 0; t < index.TableCount; ++t) {
    for (std::uint16_t block : index.Tables[static_cast<std::size_t>(t)].Directory) {
      bytes.push_back(static_cast<std::uint8_t>(block));
      bytes.push_back(static_cast<std::uint8_t>(block >> 8));
    }
  }
  return bytes;
}

// Block size at offset 0, then the depth of table t at 2 + 2t. With seven tables, bytes 16 and 17
// stay zero.
std::array<std::uint8_t, kTermHeaderSize> EncodeHeader(const Index& index) {
  std::array<std::uint8_t, kTermHeaderSize> header{};
  Store16(header.data(), index.Terms.BlockSize);
  for (int t = 0; t < index.TableCount; ++t) {
    Store16(header.data() + 2 + 2 * t, index.Tables[static_cast<std::size_t>(t)].Depth);
  }
  return header;
}

// Starts from a default Index, so nothing of an earlier index survives. Only normal mode scans the
// occurrence file before growing it.
void SetUp(const IndexPaths& paths, const IndexOptions& options, Index* index) {
  *index = Index{};
  index->Paths = paths;
  index->Mode = options.Mode;
  index->FormatVersion = options.FormatVersion;
  index->TableCount = IndexTableCount(options.FormatVersion);
  index->Values = options.Values;
  index->Terms.ReadOnly = options.Mode == IndexMode::kReadOnly;
  index->Occurrences.ReadOnly = index->Terms.ReadOnly;
  index->Occurrences.Packed = options.FormatVersion >= kPackedFormat;
  index->Occurrences.ScanBeforeGrowing = options.Mode == IndexMode::kNormal;
}

// Reads and checks the directory file against the depths and the term file's block count.
bool ReadDirectory(Index* index) {
  std::uint64_t size = 0;
  std::uint64_t expected = 0;
  for (int t = 0; t < index->TableCount; ++t) {
    // Each table has 2^depth entries of two bytes, that is 2 << depth bytes. Depths 0 and 3 expect
    // 2 + 16 = 18 bytes.
    expected += 2ull << index->Tables[static_cast<std::size_t>(t)].Depth;
  }
  if (!platform::FileSize(index->DirectoryFile, &size) || size != expected) return false;
  std::vector<std::uint8_t> bytes(size);
  if (!platform::ReadExactAt(index->DirectoryFile, 0, bytes)) return false;
  std::size_t at = 0;
  for (int t = 0; t < index->TableCount; ++t) {
    IndexTable& table = index->Tables[static_cast<std::size_t>(t)];
    table.Directory.resize(std::size_t{1} << table.Depth);
    for (std::uint16_t& block : table.Directory) {
      block = Load16(bytes.data() + at);
      at += 2;
      // Block 0 is the header, so a directory naming it, or a block past the file's end, is
      // rejected.
      if (block == 0 || block >= index->Terms.BlockCount) return false;
    }
  }
  return true;
}

}  // namespace

IndexPaths IndexPathsFor(std::string_view database_path) {
  return IndexPaths{WithExtension(database_path, app::kExtTrm),
                    WithExtension(database_path, app::kExtDir),
                    WithExtension(database_path, app::kExtOcc)};
}

int IndexTableCount(std::uint16_t format_version) {
  return format_version < kIntegerTableFormat ? 7 : 8;
}

bool OpenIndex(const IndexPaths& paths, const IndexOptions& options, Index* index) {
  // Everything is built in a local Index, so *index is replaced only once all three files open and
  // check out.
  Index opened;
  SetUp(paths, options, &opened);
  const platform::Access access = AccessOf(options.Mode);
  const platform::Share share = ShareOf(options.Mode);
  if (!platform::OpenFile(paths.Term, access, share, &opened.Terms.File)) {
    app::ShowMessage(app::kButtonOk, kCannotOpen, {paths.Term});
    return false;
  }
  const bool stored_table = options.FormatVersion >= kStoredTableFormat;
  std::array<std::uint8_t, 512> head{};
  // Formats before the stored table read only the 18-byte header.
  const std::size_t head_size = stored_table ? head.size() : kTermHeaderSize;
  std::uint64_t term_size = 0;
  bool header_ok = platform::ReadExactAt(opened.Terms.File, 0, std::span(head.data(), head_size)) &&
                   platform::FileSize(opened.Terms.File, &term_size);
  // The block size is loaded even when the read failed. The buffer is then zero, so a size of 0
  // falls below kMinBlockSize and the header is rejected.
  opened.Terms.BlockSize = Load16(head.data());
  if (opened.Terms.BlockSize < kMinBlockSize) header_ok = false;
  for (int t = 0; t < opened.TableCount; ++t) {
    std::uint16_t depth = Load16(head.data() + 2 + 2 * t);
    if (depth > kMaxDepth) header_ok = false;
    opened.Tables[static_cast<std::size_t>(t)].Depth = depth;
  }
  if (!header_ok) {
    CloseFiles(&opened);
    app::ShowMessage(app::kButtonOk, kProblemWith, {paths.Term});
    return false;
  }
  // Integer division drops a partial trailing block: B = 4096 and a 10,000-byte file give 2
  // blocks. The count is also capped at kMaxTermBlocks.
  opened.Terms.BlockCount = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(term_size / opened.Terms.BlockSize, kMaxTermBlocks));
  if (stored_table) {
    std::copy_n(head.begin() + kStoredTableOffset, 256, opened.Values.Values.begin());
  }
  if (!platform::OpenFile(paths.Directory, access, share, &opened.DirectoryFile)) {
    CloseFiles(&opened);
    app::ShowMessage(app::kButtonOk, kCannotOpen, {paths.Directory});
    return false;
  }
  // ReadDirectory relies on the depths and BlockCount set above.
  if (!ReadDirectory(&opened)) {
    CloseFiles(&opened);
    app::ShowMessage(app::kButtonOk, kProblemWith, {paths.Directory});
    return false;
  }
  if (!platform::OpenFile(paths.Occurrence, access, share, &opened.Occurrences.File)) {
    CloseFiles(&opened);
    app::ShowMessage(app::kButtonOk, kCannotOpen, {paths.Occurrence});
    return false;
  }
  ResetCache(&opened.Cache, kDefaultCacheSlots, opened.Terms.BlockSize);
  *index = std::move(opened);
  return true;
}

bool CreateIndex(const IndexPaths& paths, const IndexOptions& options, Index* index) {
  IndexOptions create = options;
  // A read-only request is created as normal, since creating writes all three files.
  create.Mode = options.Mode == IndexMode::kShared ? IndexMode::kShared : IndexMode::kNormal;
  Index created;
  SetUp(paths, create, &created);
  std::uint16_t block_size = options.BlockSize;
  // A size of 0 takes the TermPageSize setting, never below 4096. An explicit size below
  // kMinBlockSize is raised to it.
  if (block_size == 0) {
    block_size = std::max(app::Settings().TermPageSize, kMinSettingBlockSize);
  }
  if (block_size < kMinBlockSize) block_size = kMinBlockSize;
  created.Terms.BlockSize = block_size;
  const platform::Share share = ShareOf(create.Mode);
  for (auto [path, file] : {std::pair{&paths.Term, &created.Terms.File},
                            std::pair{&paths.Directory, &created.DirectoryFile},
                            std::pair{&paths.Occurrence, &created.Occurrences.File}}) {
    if (!platform::CreateFile(*path, share, file)) {
      CloseFiles(&created);
      app::ShowMessage(app::kButtonOk, kCannotCreate, {*path});
      return false;
    }
  }
  // Header block, then one empty block of local depth 0 per table.
  const std::size_t blocks = 1 + static_cast<std::size_t>(created.TableCount);
  // Zero-filled, so the header block is zero past the header and the stored table, and the data
  // blocks are zero before InitTermBlock sets them up.
  std::vector<std::uint8_t> bytes(blocks * block_size, 0);
  std::array<std::uint8_t, kTermHeaderSize> header = EncodeHeader(created);
  std::copy(header.begin(), header.end(), bytes.begin());
  if (created.FormatVersion >= kStoredTableFormat) {
    std::copy(created.Values.Values.begin(), created.Values.Values.end(),
              bytes.begin() + kStoredTableOffset);
  }
  for (int t = 0; t < created.TableCount; ++t) {
    // Table t gets block t + 1 and a one-entry directory naming it, matching its depth of 0.
    const auto number = static_cast<std::uint16_t>(t + 1);
    InitTermBlock(std::span(bytes.data() + std::size_t{number} * block_size, block_size), 0);
    created.Tables[static_cast<std::size_t>(t)].Directory = {number};
  }
  // BlockCount is set before the directory is encoded and the index is handed over, so it covers
  // the header block and one block per table.
  created.Terms.BlockCount = static_cast<std::uint32_t>(blocks);
  std::vector<std::uint8_t> directory = EncodeDirectory(created);
  if (!platform::WriteAt(created.Terms.File, 0, bytes)) {
    CloseFiles(&created);
    app::ShowMessage(app::kButtonOk, kCannotWrite, {paths.Term});
    return false;
  }
  if (!platform::WriteAt(created.DirectoryFile, 0, directory)) {
    CloseFiles(&created);
    app::ShowMessage(app::kButtonOk, kCannotWrite, {paths.Directory});
    return false;
  }
  ResetCache(&created.Cache, kDefaultCacheSlots, block_size);
  // A vocabulary left by an earlier database of the same name would list words of no term here.
  (void)platform::DeleteFile(VocabularyPath(created));
  *index = std::move(created);
  return true;
}

bool FlushIndex(Index* index) {
  // A read-only or closed index reports success without touching any file.
  if (index->Mode == IndexMode::kReadOnly || !IsIndexOpen(*index)) return true;
  bool ok = true;
  if (index->DirectoryDirty) {
    std::vector<std::uint8_t> directory = EncodeDirectory(*index);
    // Truncating to the encoded size keeps the file length equal to what ReadDirectory expects.
    // The dirty flag is cleared only when both calls succeed, so a failed write is retried by the
    // next flush.
    if (platform::WriteAt(index->DirectoryFile, 0, directory) &&
        platform::SetFileSize(index->DirectoryFile, directory.size())) {
      index->DirectoryDirty = false;
    } else {
      app::LogDiagnostic(kDiagHeaderWrite);
      ok = false;
    }
  }
  // A failure here does not stop the occurrence pages and the header from being written; every
  // step runs and only the result is combined.
  if (!WriteBackCache(&index->Cache, index->Terms)) ok = false;
  if (!WriteBackPages(&index->Occurrences.Pages, index->Occurrences.File)) {
    app::LogDiagnostic(kDiagOccurrenceWrite, 0);
    ok = false;
  }
  std::array<std::uint8_t, kTermHeaderSize> header = EncodeHeader(*index);
  // The header as the file holds it is not written again: a checkpoint after a search must not
  // leave the term file to be flushed.
  std::array<std::uint8_t, kTermHeaderSize> on_file{};
  // A failed read counts as different, so the header is then written.
  const bool same = platform::ReadExactAt(index->Terms.File, 0, on_file) && on_file == header;
  if (!same && !platform::WriteAt(index->Terms.File, 0, header)) {
    app::LogDiagnostic(kDiagHeaderWrite);
    ok = false;
  }
  return ok;
}

bool CloseIndex(Index* index) {
  bool ok = FlushIndex(index);
  // The explicit flushes run only while the files are still open; FlushIndex itself has already
  // run, whatever the mode.
  if (index->Mode == IndexMode::kShared && IsIndexOpen(*index)) {
    // Another program reads these files as soon as it gets the index lock.
    ok = platform::Flush(index->DirectoryFile) && ok;
    ok = platform::Flush(index->Terms.File) && ok;
    ok = platform::Flush(index->Occurrences.File) && ok;
  }
  // All in-memory state is reset even when flushing failed, so the Index is left closed and empty
  // either way.
  CloseFiles(index);
  for (IndexTable& table : index->Tables) table = IndexTable{};
  index->Cache = BlockCache{};
  ClearFreeBlocks(&index->Occurrences.FreeList);
  index->Occurrences.Scanned = false;
  index->Occurrences.Pages = OccurrencePages{};
  ClearTails(&index->Occurrences.Tails);
  index->Words.reset();
  return ok;
}

bool SetCacheSlots(Index* index, int count) {
  // A read-only index skips the write-back; otherwise a failed write-back leaves both the cache
  // and the pages unchanged.
  bool ok = index->Mode == IndexMode::kReadOnly || WriteBackCache(&index->Cache, index->Terms);
  if (!ok) return false;
  ResetCache(&index->Cache, count, index->Terms.BlockSize);
  // The occurrence pages grow and shrink with the term cache: a large cache means bulk work.
  return SetPageCount(&index->Occurrences.Pages, index->Occurrences.File,
                      std::max(kDefaultOccurrencePages,
                               static_cast<std::size_t>(std::max(count, 0)) * kPagesPerCacheSlot));
}

}  // namespace search
