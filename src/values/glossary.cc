/*
 * Keeps the glossary as a pointer to one caller-owned string-list block, and reads or rewrites
 * that block in place. Until SetGlossary is given a block, lookups find nothing and
 * PutGlossaryEntry fails. Each read splits the block afresh with Entries and ParseGlossaryEntry
 * and returns views into it, so those views become invalid once PutGlossaryEntry assigns the
 * rebuilt block. Line breaks are swapped for 0x0E and 0x0F when a text is stored, and swapped back
 * on lookup.
 */
#include "values/glossary.h"

#include "values/case_table.h"
#include "values/char_class.h"

namespace values {
namespace {

std::string* g_block = nullptr;

bool IsNameChar(char c) { return IsAsciiLetter(c) || IsDigitChar(c) || c == '_'; }

std::vector<std::string_view> Entries(std::string_view block) {
  std::vector<std::string_view> entries;
  std::size_t at = 0;
  while (at < block.size()) {
    const std::size_t end = block.find('\0', at);
    const std::size_t stop = end == std::string_view::npos ? block.size() : end;
    if (stop == at) break;  // the empty entry ends the list
    entries.push_back(block.substr(at, stop - at));
    at = stop + 1;
  }
  return entries;
}

}  // namespace

void SetGlossary(std::string* block) { g_block = block; }
std::string* GlossaryBlock() { return g_block; }

bool ParseGlossaryEntry(std::string_view entry, GlossaryEntry* parsed) {
  std::size_t start = 0;
  while (start < entry.size() && !IsNameChar(entry[start])) ++start;
  std::size_t end = start;
  while (end < entry.size() && IsNameChar(entry[end]) && end - start < kMaxGlossaryName) ++end;
  if (end == start) return false;
  parsed->Name = entry.substr(start, end - start);
  // The single character right after the name is taken as the separator, whatever it is. An entry
  // that ends with the name has empty text.
  parsed->Text = end < entry.size() ? entry.substr(end + 1) : std::string_view();
  return true;
}

std::vector<GlossaryEntry> GlossaryEntries() {
  std::vector<GlossaryEntry> out;
  if (g_block == nullptr) return out;
  for (std::string_view entry : Entries(*g_block)) {
    GlossaryEntry parsed;
    if (ParseGlossaryEntry(entry, &parsed)) out.push_back(parsed);
  }
  return out;
}

bool FindGlossaryEntry(std::string_view name, std::string* text) {
  for (const GlossaryEntry& entry : GlossaryEntries()) {
    if (!EqualNoCase(entry.Name, name)) continue;
    std::string out;
    for (char c : entry.Text) out.push_back(c == '\x0E' ? '\r' : (c == '\x0F' ? '\n' : c));
    *text = std::move(out);
    return true;
  }
  return false;
}

bool PutGlossaryEntry(std::string_view name, std::string_view text) {
  // All checks run before anything is built, so a failing call leaves the block untouched.
  if (g_block == nullptr || name.empty() || name.size() > kMaxGlossaryName) return false;
  for (char c : name) {
    if (!IsNameChar(c)) return false;
  }
  std::string held;
  for (char c : text) {
    if (c == '\r') {
      held.push_back('\x0E');
    } else if (c == '\n') {
      held.push_back('\x0F');
    } else {
      // A zero byte would split the entry inside the string list, so it is stored as a space.
      held.push_back(c == '\0' ? ' ' : c);
    }
  }
  std::string block;
  bool replaced = false;
  // The block is rebuilt entry by entry. Only the first entry whose name matches is changed; later
  // entries with the same name are copied as they are.
  for (std::string_view entry : Entries(*g_block)) {
    GlossaryEntry parsed;
    if (!replaced && ParseGlossaryEntry(entry, &parsed) && EqualNoCase(parsed.Name, name)) {
      // The name's offset inside the entry keeps any characters before the name. The entry's own
      // separator is kept, or '=' is used when the entry ended with the name.
      const std::size_t name_end =
          static_cast<std::size_t>(parsed.Name.data() - entry.data()) + parsed.Name.size();
      block.append(entry.substr(0, name_end));
      block.push_back(name_end < entry.size() ? entry[name_end] : '=');
      block.append(held);
      replaced = true;
    } else {
      // Entries that do not match, or that hold no name, are copied byte for byte.
      block.append(entry);
    }
    block.push_back('\0');
  }
  if (!replaced) {
    block.append(name);
    block.push_back('=');
    block.append(held);
    block.push_back('\0');
  }
  // The extra zero byte is the empty entry that ends the list.
  block.push_back('\0');
  *g_block = std::move(block);
  return true;
}

}  // namespace values
