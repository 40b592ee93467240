// The vocabulary of the text table: every distinct word of table 0 (case and accent variants,
// and the same word under several field codes, are one word), so that suffix ("*ing") and infix
// ("*ght*") searches find their words in a compact list instead of walking every key of the term
// file. It is kept in memory with the index and in a file of its own beside the term file
// (extension "vcb"), which the next program that opens the database maps as it is.
//
// Words only ever need to be added to it: a word whose last term has gone stays listed, and its
// search finds no term, which costs a seek and nothing else. So whatever adds a term to the
// index calls NoteTermAdded, which makes the vocabulary held in memory stale and removes the
// file (once, until a new one is written).
#pragma once

#include <cstddef>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_view.h"
#include "search/index_files.h"

namespace search {

struct Vocabulary {
  std::uint64_t Generation = 0;  // the index's TermGeneration it was built at
  // Each word as one of its keys spells it, in key order, each after a separator byte and two
  // bytes naming the term block that held its first key (low byte first), with one separator at
  // the end; and the same with every character replaced by its value and the block bytes by
  // separators, where the separators are kSeparator, a value no word character has. A suffix is
  // found as its values followed by kSeparator, and a word's place in Values is its place in
  // Bodies. Both view either the strings below (a vocabulary built here) or the mapped file.
  // Blocks only split when a term is added, which makes the vocabulary stale: the block named is
  // where a search finds the word's terms without walking the table to them.
  std::string_view Bodies;
  std::string_view Values;
  // Where each word's values begin in Values (4 bytes each, low byte first), in the order of the
  // words read backwards: the words that end with a suffix are one run of it, found by a binary
  // search instead of a pass over every word.
  std::string_view Suffixes;
  std::string BuiltBodies;
  std::string BuiltValues;
  std::string BuiltSuffixes;
  platform::FileView Mapped;
  // The file it was read from or written to (device, inode, size, modification time): another
  // program that adds a term removes the file, and the one held in memory then is stale.
  std::array<std::uint64_t, 4> FileStamp{};
};

// Called by everything that adds a key to the index (InsertKey and any bulk path).
void NoteTermAdded(Index* index);

// The path of the vocabulary file of an index: the term file's with extension "vcb".
[[nodiscard]] std::string VocabularyPath(const Index& index);
// The same for the term file at `term_path`.
[[nodiscard]] std::string VocabularyPathFor(std::string_view term_path);

// The index's vocabulary, current as of every term added so far: the one held in memory when
// still current, else read from the file when that is current, else built by walking table 0
// (and then written to the file, except in shared and read-only modes). Null when the index
// cannot be read.
[[nodiscard]] const Vocabulary* CurrentVocabulary(Index* index);

// Built by walking table 0 of the index.
[[nodiscard]] bool BuildVocabulary(Index* index, Vocabulary* words);

struct VocabularyWord {
  std::string_view Body;
  std::uint16_t Block = 0;  // the term block of its first key; 0 when not known
};

// The words (in key order, each once) that end with `part` (ends_with) or hold it anywhere,
// compared by character values. `part` must not be empty.
[[nodiscard]] std::vector<VocabularyWord> MatchingWords(const Vocabulary& words,
                                                        const values::CharValueTable& table,
                                                        std::string_view part, bool ends_with);

}  // namespace search
