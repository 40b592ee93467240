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

// File layout (numbers little-endian): the magic, the word count, then each word's key body as
// a length byte and its bytes.
constexpr std::string_view kMagic = "OrvVcb01";
constexpr std::size_t kCountSize = 4;
constexpr auto kWordSeparator = static_cast<char>(values::kSeparator);

// The file layout (numbers little-endian): the magic, the word count, then each word as a length
// byte and its bytes. With each length byte in place of the separator before its word, the
// words region is Bodies but for the final separator, which makes reading it one pass.
constexpr std::size_t kHeaderSize = kMagic.size() + kCountSize;

// Values from Bodies, separators aside (the caller puts them in by place).
void TranslateBodies(const values::CharValueTable& table, Vocabulary* words) {
  words->Values.resize(words->Bodies.size());
  const auto* from = reinterpret_cast<const unsigned char*>(words->Bodies.data());
  char* to = words->Values.data();
  for (std::size_t i = 0; i < words->Bodies.size(); ++i) {
    to[i] = static_cast<char>(table.Values[from[i]]);
  }
}

bool ReadVocabularyFile(const Index& index, Vocabulary* words) {
  const std::string path = VocabularyPath(index);
  std::array<std::uint64_t, 4> stamp{};
  std::string bytes;
  if (!platform::FileIdentity(path, &stamp) || !platform::ReadWholeFile(path, &bytes)) {
    return false;
  }
  if (bytes.size() < kHeaderSize || bytes.compare(0, kMagic.size(), kMagic) != 0) return false;
  std::uint32_t count = 0;
  for (std::size_t i = 0; i < kCountSize; ++i) {
    count |= std::uint32_t{static_cast<unsigned char>(bytes[kMagic.size() + i])} << (8 * i);
  }
  // One pass: each length byte becomes the separator before its word, in Bodies and in Values.
  std::string& bodies = words->Bodies;
  bodies = std::move(bytes);
  std::string& spelt = words->Values;
  spelt.resize(bodies.size() - kHeaderSize + 1);
  const auto* table = index.Values.Values.data();
  bool bad = false;
  std::size_t at = kHeaderSize;
  for (std::uint32_t n = 0; n < count; ++n) {
    if (at >= bodies.size()) return false;
    const std::size_t length = static_cast<unsigned char>(bodies[at]);
    if (length == 0 || length > bodies.size() - at - 1) return false;
    bodies[at] = kWordSeparator;
    char* to = spelt.data() + (at - kHeaderSize);
    *to++ = kWordSeparator;
    for (std::size_t i = 1; i <= length; ++i) {
      const std::uint8_t value = table[static_cast<unsigned char>(bodies[at + i])];
      // A character of value kSeparator is no word character and would end its word early.
      bad |= value == values::kSeparator;
      *to++ = static_cast<char>(value);
    }
    at += length + 1;
  }
  if (bad || at != bodies.size()) return false;
  bodies.erase(0, kHeaderSize);
  bodies.push_back(kWordSeparator);
  spelt.back() = kWordSeparator;
  words->FileStamp = stamp;
  return true;
}

void WriteVocabularyFile(Index* index, Vocabulary* words) {
  std::string bytes(kMagic);
  const auto count = static_cast<std::uint32_t>(
      std::count(words->Values.begin(), words->Values.end(), kWordSeparator) - 1);
  for (std::size_t i = 0; i < kCountSize; ++i) bytes.push_back(static_cast<char>(count >> (8 * i)));
  std::size_t start = 1;
  while (start < words->Values.size()) {
    const std::size_t end = words->Values.find(kWordSeparator, start);
    bytes.push_back(static_cast<char>(end - start));
    bytes.append(words->Bodies, start, end - start);
    start = end + 1;
  }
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

std::string VocabularyPath(const Index& index) {
  const std::string& term = index.Paths.Term;
  const std::size_t dot = term.rfind('.');
  const std::size_t slash = term.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return term + ".vcb";
  return term.substr(0, dot) + ".vcb";
}

bool BuildVocabulary(Index* index, Vocabulary* words) {
  words->Bodies.assign(1, kWordSeparator);
  std::vector<std::size_t> ends;
  IndexEntry entry;
  std::string previous;
  int r = First(index, values::kKindText, &entry);
  for (; r == kIndexFound; r = Next(index, values::kKindText, &entry)) {
    if (!previous.empty() &&
        CompareSameWord(index->Values, values::kKindText, previous, entry.Key) == 0) {
      continue;
    }
    const std::string_view body = KeyBody(entry.Key);
    if (body.empty()) continue;
    words->Bodies.append(body);
    ends.push_back(words->Bodies.size());
    words->Bodies.push_back(kWordSeparator);
    previous = entry.Key;
  }
  TranslateBodies(index->Values, words);
  // By place: the separator byte of Bodies may also be a word character.
  words->Values[0] = kWordSeparator;
  for (const std::size_t end : ends) words->Values[end] = kWordSeparator;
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

std::vector<std::string_view> MatchingWords(const Vocabulary& words,
                                             const values::CharValueTable& table,
                                             std::string_view part, bool ends_with) {
  std::string wanted;
  for (const char c : part) {
    wanted.push_back(static_cast<char>(table.Values[static_cast<unsigned char>(c)]));
  }
  if (ends_with) wanted.push_back(kWordSeparator);
  std::vector<std::string_view> found;
  const std::string_view all(words.Values);
  std::size_t from = 0;
  while (true) {
    const std::size_t at = all.find(wanted, from);
    if (at == std::string_view::npos) break;
    const std::size_t start = all.rfind(kWordSeparator, at) + 1;
    const std::size_t end = all.find(kWordSeparator, at + (ends_with ? wanted.size() - 1 : 0));
    found.push_back(std::string_view(words.Bodies).substr(start, end - start));
    // On to the next word: a word holding the part twice is listed once.
    from = end;
  }
  return found;
}

}  // namespace search
