#include "search/vocabulary.h"

#include <algorithm>
#include <cstring>

#include "platform/file.h"
#include "platform/paths.h"
#include "search/index_cursor.h"
#include "search/index_keys.h"
#include "values/value_key.h"

namespace search {
namespace {

// File layout (numbers little-endian): the magic, the device and inode of the term file it was
// made for (8 bytes each: a term file copied or moved in from elsewhere is another file, whose
// vocabulary this is not), the byte count n of Bodies, then Bodies and Values, n bytes each, then
// the word count m and the m places of Suffixes. A program maps the file and searches it where it
// lies. The last two digits are the layout's version: a file of another version is rebuilt.
constexpr std::string_view kMagic = "OrvVcb04";
constexpr std::size_t kTermFileBytes = 16;
constexpr std::size_t kSizeBytes = 4;
constexpr std::size_t kHeaderSize = kMagic.size() + kTermFileBytes + kSizeBytes;

// The device and inode of the term file, as the file stores them.
bool TermFileBytes(const Index& index, std::string* bytes) {
  std::array<std::uint64_t, 4> identity{};
  if (!platform::FileIdentity(index.Paths.Term, &identity)) return false;
  bytes->clear();
  for (std::size_t n = 0; n < 2; ++n) {
    for (std::size_t i = 0; i < 8; ++i) bytes->push_back(static_cast<char>(identity[n] >> (8 * i)));
  }
  return true;
}
constexpr auto kWordSeparator = static_cast<char>(values::kSeparator);
// The block number's bytes before each word.
constexpr std::size_t kBlockBytes = 2;
constexpr std::size_t kPlaceBytes = 4;

std::uint32_t Place(std::string_view places, std::size_t k) {
  std::uint32_t place = 0;
  for (std::size_t i = 0; i < kPlaceBytes; ++i) {
    place |= std::uint32_t{static_cast<unsigned char>(places[kPlaceBytes * k + i])} << (8 * i);
  }
  return place;
}

// The words' places in the order of their values read backwards.
std::string SuffixOrder(std::string_view values,
                        std::vector<std::pair<std::uint32_t, std::uint32_t>> words) {
  std::sort(words.begin(), words.end(), [values](const auto& a, const auto& b) {
    std::uint32_t i = a.second;
    std::uint32_t j = b.second;
    while (i > a.first && j > b.first) {
      const auto x = static_cast<unsigned char>(values[--i]);
      const auto y = static_cast<unsigned char>(values[--j]);
      if (x != y) return x < y;
    }
    if ((i > a.first) != (j > b.first)) return j > b.first;  // the shorter first
    return a.first < b.first;
  });
  std::string places;
  places.reserve(kPlaceBytes * words.size());
  for (const auto& word : words) {
    for (std::size_t i = 0; i < kPlaceBytes; ++i) {
      places.push_back(static_cast<char>(word.first >> (8 * i)));
    }
  }
  return places;
}

bool ReadVocabularyFile(const Index& index, Vocabulary* words) {
  const std::string path = VocabularyPath(index);
  std::array<std::uint64_t, 4> stamp{};
  platform::File file;
  if (!platform::FileIdentity(path, &stamp) ||
      !platform::OpenFile(path, platform::Access::kRead, platform::Share::kAll, &file) ||
      !words->Mapped.Map(file)) {
    return false;
  }
  const std::span<const std::uint8_t> bytes = words->Mapped.Bytes();
  const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (all.size() < kHeaderSize || all.substr(0, kMagic.size()) != kMagic) return false;
  std::string term_file;
  if (!TermFileBytes(index, &term_file) ||
      all.substr(kMagic.size(), kTermFileBytes) != term_file) {
    return false;
  }
  std::size_t size = 0;
  for (std::size_t i = 0; i < kSizeBytes; ++i) {
    size |= std::size_t{static_cast<unsigned char>(all[kMagic.size() + kTermFileBytes + i])}
            << (8 * i);
  }
  if (size == 0 || all.size() < kHeaderSize + 2 * size + kSizeBytes) return false;
  words->Bodies = all.substr(kHeaderSize, size);
  words->Values = all.substr(kHeaderSize + size, size);
  std::size_t count = 0;
  for (std::size_t i = 0; i < kSizeBytes; ++i) {
    count |= std::size_t{static_cast<unsigned char>(all[kHeaderSize + 2 * size + i])} << (8 * i);
  }
  if (all.size() != kHeaderSize + 2 * size + kSizeBytes + kPlaceBytes * count) return false;
  words->Suffixes = all.substr(kHeaderSize + 2 * size + kSizeBytes);
  // A search steps from a match to the separators on either side: they must be there.
  if (words->Values.front() != kWordSeparator || words->Values.back() != kWordSeparator) {
    return false;
  }
  words->FileStamp = stamp;
  return true;
}

void WriteVocabularyFile(Index* index, Vocabulary* words) {
  std::string bytes(kMagic);
  std::string term_file;
  const std::size_t size = words->Bodies.size();
  if (size >> (8 * kSizeBytes) != 0 || !TermFileBytes(*index, &term_file)) return;
  bytes.append(term_file);
  for (std::size_t i = 0; i < kSizeBytes; ++i) bytes.push_back(static_cast<char>(size >> (8 * i)));
  bytes.append(words->Bodies);
  bytes.append(words->Values);
  const std::size_t count = words->Suffixes.size() / kPlaceBytes;
  for (std::size_t i = 0; i < kSizeBytes; ++i) bytes.push_back(static_cast<char>(count >> (8 * i)));
  bytes.append(words->Suffixes);
  const std::string path = VocabularyPath(*index);
  // A file that cannot be written (a folder without write access) only costs the next program
  // the walk again.
  if (platform::WriteWholeFile(path, bytes)) {
    index->VocabularyFileMayExist = true;
    (void)platform::FileIdentity(path, &words->FileStamp);
  }
}

bool StillCurrent(const Index& index, const Vocabulary& words) {
  if (words.Generation != index.TermGeneration) return false;
  // Another program adding a term removes the file: what it read or wrote must still be there.
  std::array<std::uint64_t, 4> stamp{};
  return platform::FileIdentity(VocabularyPath(index), &stamp) && stamp == words.FileStamp;
}

}  // namespace

void NoteTermAdded(Index* index) {
  ++index->TermGeneration;
  if (index->VocabularyFileMayExist) {
    index->VocabularyFileMayExist = false;
    (void)platform::DeleteFile(VocabularyPath(*index));
  }
}

std::string VocabularyPath(const Index& index) { return VocabularyPathFor(index.Paths.Term); }

std::string VocabularyPathFor(std::string_view term_path) {
  // Not "vcb": a field type's vocabulary file of that extension may stand in the same folder
  // under the same name.
  const std::size_t dot = term_path.rfind('.');
  const std::size_t slash = term_path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return std::string(term_path) + ".vix";
  }
  return std::string(term_path.substr(0, dot)) + ".vix";
}

bool BuildVocabulary(Index* index, Vocabulary* words) {
  std::string& bodies = words->BuiltBodies;
  std::string& spelt = words->BuiltValues;
  bodies.assign(1, kWordSeparator);
  spelt.assign(1, kWordSeparator);
  IndexEntry entry;
  std::string previous;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> places;  // each word's values: start, end
  int r = First(index, values::kKindText, &entry);
  for (; r == kIndexFound; r = Next(index, values::kKindText, &entry)) {
    if (!previous.empty() &&
        CompareSameWord(index->Values, values::kKindText, previous, entry.Key) == 0) {
      continue;
    }
    const std::string_view body = KeyBody(entry.Key);
    if (body.empty()) continue;
    const std::uint16_t block =
        index->Tables[static_cast<std::size_t>(values::kKindText)].Cursor.Block;
    bodies.push_back(static_cast<char>(block & 0xFF));
    bodies.push_back(static_cast<char>(block >> 8));
    spelt.append(kBlockBytes, kWordSeparator);
    bodies.append(body);
    bodies.push_back(kWordSeparator);
    const auto start = static_cast<std::uint32_t>(spelt.size());
    for (const char c : body) {
      spelt.push_back(static_cast<char>(index->Values.Values[static_cast<unsigned char>(c)]));
    }
    places.emplace_back(start, static_cast<std::uint32_t>(spelt.size()));
    // By place: the separator byte of Bodies may also be a word character.
    spelt.push_back(kWordSeparator);
    previous = entry.Key;
  }
  words->BuiltSuffixes = SuffixOrder(spelt, std::move(places));
  words->Bodies = bodies;
  words->Values = spelt;
  words->Suffixes = words->BuiltSuffixes;
  words->Generation = index->TermGeneration;
  return r == kIndexEnd || r == kIndexNotFound;
}

const Vocabulary* CurrentVocabulary(Index* index) {
  if (index->Words && StillCurrent(*index, *index->Words)) return index->Words.get();
  auto words = std::make_shared<Vocabulary>();
  // The file is taken only while nothing was added here since the open: a term added and not
  // yet written to the term file would otherwise be missing from a vocabulary read back.
  if (index->TermGeneration == 0 && index->Mode != IndexMode::kShared &&
      ReadVocabularyFile(*index, words.get())) {
    words->Generation = index->TermGeneration;
    index->Words = std::move(words);
    return index->Words.get();
  }
  if (!BuildVocabulary(index, words.get())) return nullptr;
  // In shared mode another program may add a term between the walk and the write, whose removal
  // of the file would then come too early: such a vocabulary is kept for this search alone.
  if (index->Mode == IndexMode::kNormal) WriteVocabularyFile(index, words.get());
  index->Words = std::move(words);
  return index->Words.get();
}

namespace {

// The word whose values lie from `start` to `end` in Values.
VocabularyWord WordAt(const Vocabulary& words, std::size_t start, std::size_t end) {
  VocabularyWord word{words.Bodies.substr(start, end - start), 0};
  // In a damaged file the block bytes may be missing: the word is then sought without them.
  if (start > kBlockBytes) {
    word.Block =
        static_cast<std::uint16_t>(static_cast<unsigned char>(words.Bodies[start - 2]) |
                                   (static_cast<unsigned char>(words.Bodies[start - 1]) << 8));
  }
  return word;
}

// The words whose values end with `wanted`: a run of Suffixes, put back in key order.
std::vector<VocabularyWord> WordsEndingWith(const Vocabulary& words, std::string_view wanted) {
  const std::string_view all = words.Values;
  const std::size_t count = words.Suffixes.size() / kPlaceBytes;
  // Where the word at `start` sorts against the words ending with `wanted`: below (-1), among
  // them (0) or above (1). A place that is no word's start (a damaged file) ends the run.
  const auto order = [&](std::size_t start) {
    if (start == 0 || start >= all.size() || all[start - 1] != kWordSeparator) return 1;
    std::size_t at = all.find(kWordSeparator, start);
    for (std::size_t i = wanted.size(); i-- > 0;) {
      if (at == start) return -1;  // the word is a shorter end of the part
      const auto x = static_cast<unsigned char>(all[--at]);
      const auto y = static_cast<unsigned char>(wanted[i]);
      if (x != y) return x < y ? -1 : 1;
    }
    return 0;
  };
  std::size_t low = 0;
  std::size_t high = count;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (order(Place(words.Suffixes, middle)) < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  std::vector<std::uint32_t> starts;
  for (std::size_t k = low; k < count && order(Place(words.Suffixes, k)) == 0; ++k) {
    starts.push_back(Place(words.Suffixes, k));
  }
  std::sort(starts.begin(), starts.end());
  std::vector<VocabularyWord> found;
  found.reserve(starts.size());
  for (const std::uint32_t start : starts) {
    found.push_back(WordAt(words, start, all.find(kWordSeparator, start)));
  }
  return found;
}

}  // namespace

std::vector<VocabularyWord> MatchingWords(const Vocabulary& words,
                                          const values::CharValueTable& table,
                                          std::string_view part, bool ends_with) {
  std::string wanted;
  for (const char c : part) {
    wanted.push_back(static_cast<char>(table.Values[static_cast<unsigned char>(c)]));
  }
  if (ends_with) return WordsEndingWith(words, wanted);
  std::vector<VocabularyWord> found;
  const std::string_view all = words.Values;
  std::size_t from = 0;
  while (true) {
    // memmem, unlike find's first-byte scan, does not stop at every word that shares the part's
    // first letter.
    const void* hit = from >= all.size() ? nullptr
                                         : memmem(all.data() + from, all.size() - from,
                                                  wanted.data(), wanted.size());
    if (hit == nullptr) break;
    const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - all.data());
    const std::size_t start = all.rfind(kWordSeparator, at) + 1;
    const std::size_t end = all.find(kWordSeparator, at);
    found.push_back(WordAt(words, start, end));
    // On to the next word: a word holding the part twice is listed once.
    from = end;
  }
  return found;
}

}  // namespace search
