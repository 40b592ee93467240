/*
 * Builds and queries the stopword term set. ParseStopwordList decodes the list's bytes in the
 * given code page, skips comment lines and cuts the other lines into words. Each word is stored as
 * a key with field code 0 and index type 0. LoadStopwordFile reads a file through that parse and
 * shows message 324 when the set fills. IsStopword builds the same code-0 key from a word's body,
 * so a word matches whatever field it came from.
 */
#include "search/stopwords.h"

#include "app/activity_log.h"
#include "app/show_message.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "search/term_key.h"
#include "search/words.h"
#include "search/words_diagnostics.h"
#include "search/words_lines.h"

namespace search {
namespace {

constexpr unsigned kMessageTooBig = 324;

}  // namespace

bool ParseStopwordList(const values::CharValueTable& table, std::string_view text,
                       unsigned code_page, std::uint16_t buckets, TermSet* set) {
  const std::string decoded = platform::DecodeTextFileBytes(text, code_page);
  TermSet words = CreateTermSet(table, buckets);
  bool all_kept = true;
  std::size_t line_cursor = 0;
  std::string_view line;
  while (NextTextLine(decoded, &line_cursor, &line)) {
    if (IsCommentLine(line)) continue;
    std::size_t cursor = 0;
    for (;;) {
      const std::string word =
          ExtractSearchWord(table, line, &cursor, values::kKindText, /*search_mode=*/false);
      // An empty word means the line has no more words; ExtractSearchWord advances the cursor
      // itself.
      if (word.empty()) break;
      std::string key;
      // A word too long for a key is dropped without counting as refused.
      if (!JoinTermKey(word, 0, values::kKindText, &key)) continue;
      if (!InsertTerm(&words, key)) all_kept = false;
    }
  }
  // Logged once per list, however many words were refused.
  if (!all_kept) app::LogDiagnostic(kDiagStopwordRefused);
  *set = std::move(words);
  return all_kept;
}

StopwordFileResult LoadStopwordFile(const values::CharValueTable& table, std::string_view path,
                                    unsigned code_page, std::uint16_t buckets, std::string* text,
                                    TermSet* set) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, &bytes)) return StopwordFileResult::kCannotOpen;
  TermSet words;
  // On failure the partly filled `words` is discarded, so neither output changes.
  if (!ParseStopwordList(table, bytes, code_page, buckets, &words)) {
    app::ShowMessage(app::kButtonOk, kMessageTooBig, {path});
    return StopwordFileResult::kTooBig;
  }
  *text = std::move(bytes);
  *set = std::move(words);
  // *text holds the raw file bytes, not the decoded text.
  return StopwordFileResult::kLoaded;
}

bool IsStopword(const TermSet& stopwords, std::string_view body) {
  // Most databases have no stopwords; building a key for every word of a record to look it up in
  // an empty set cost a tenth of an import.
  if (TermSetEmpty(stopwords)) return false;
  std::string key;
  // The set compares bodies by character values, so case variants match when the character table
  // gives them the same values.
  return JoinTermKey(body, 0, values::kKindText, &key) && ContainsTerm(stopwords, key);
}

}  // namespace search
