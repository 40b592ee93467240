// The stopword list: words too common to index. Each database holds its list as one term set of
// keys with field code 0 and index type 0; a word of any field is a stopword when its body is
// equal (by character values) to one of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "search/term_set.h"
#include "values/char_value_table.h"

namespace search {

// Reads a stopword list's text (as stored, decoded as every text file the system reads, in
// `code_page`) into a new set with `buckets` buckets. Lines that are empty or begin with ";" or
// "#" are comments; every other line is cut into words as search words of index type 0, not in
// search mode. *set always receives the set; false when a word was refused because the set
// reached its size limit (the set then holds the words before it).
[[nodiscard]] bool ParseStopwordList(const values::CharValueTable& table, std::string_view text,
                                     unsigned code_page, std::uint16_t buckets, TermSet* set);

enum class StopwordFileResult {
  kLoaded,
  kCannotOpen,  // no message: the caller names the file in its own message
  kTooBig,      // message 324 has been shown
};

// Reads the stopword list file `path`: its bytes (to be stored verbatim in a new database) into
// *text and its words into *set. A list whose words do not fit a term set is too big to load:
// message 324 names the file. Outputs are changed only when the result is kLoaded.
[[nodiscard]] StopwordFileResult LoadStopwordFile(const values::CharValueTable& table,
                                                  std::string_view path, unsigned code_page,
                                                  std::uint16_t buckets, std::string* text,
                                                  TermSet* set);

// True when `body` (a word as typed, without field code or index type) is in the list, whatever
// field the word comes from.
[[nodiscard]] bool IsStopword(const TermSet& stopwords, std::string_view body);

}  // namespace search
