/*
 * Keeps the list of trusted databases as a text file and decides whether a database's command file
 * or field button may run. AskTrust hashes the command file and looks for the absolute path with
 * that checksum among ReadList's entries. If none matches, it asks, unless SetTrustAll was set,
 * and a grant goes through Remember, which rewrites the whole file. The list is read from disk on
 * every question, so nothing is cached between calls.
 */
#include "app/trusted_databases.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/activity_log.h"
#include "app/show_message.h"
#include "platform/file.h"
#include "platform/paths.h"

namespace app {
namespace {

constexpr unsigned kMsgTrustDatabase = 343;
constexpr unsigned kMsgTrustButton = 911;
constexpr unsigned kDiagTrustNotWritten = 5101;  // the trusted-databases list was not written

bool g_trust_all = false;

struct TrustedEntry {
  std::string Checksum;
  std::string Path;
};

std::vector<TrustedEntry> ReadList() {
  std::vector<TrustedEntry> entries;
  std::string text;
  if (!platform::ReadWholeFile(TrustedDatabasesPath(), &text)) return entries;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    const std::size_t tab = line.find('\t');
    // Lines without a tab, with an empty checksum or with an empty path are dropped; a last line
    // without a newline is still read.
    if (tab != std::string_view::npos && tab > 0 && tab + 1 < line.size()) {
      entries.push_back({std::string(line.substr(0, tab)), std::string(line.substr(tab + 1))});
    }
    start = end + 1;
  }
  return entries;
}

void Remember(const std::string& path, const std::string& checksum) {
  std::vector<TrustedEntry> entries = ReadList();
  std::string text;
  for (const TrustedEntry& e : entries) {
    // Any older entry for the same path is left out, so the new checksum replaces the old one
    // rather than joining it.
    if (e.Path != path) text += e.Checksum + "\t" + e.Path + "\n";
  }
  text += checksum + "\t" + path + "\n";
  if (!platform::MakeDirectories(platform::ConfigDirectory()) ||
      !platform::WriteWholeFile(TrustedDatabasesPath(), text)) {
    // A list that cannot be written is only logged: the caller still gets true, and the question
    // comes again next time.
    LogDiagnosticText(kDiagTrustNotWritten, TrustedDatabasesPath());
  }
}

}  // namespace

void SetTrustAll(bool trust) { g_trust_all = trust; }

std::string CommandFileChecksum(std::string_view bytes) {
  // Each byte is XORed in and the hash multiplied by the prime, wrapping modulo 2^64; snprintf
  // then gives 16 zero-padded lower-case hex digits.
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

std::string TrustedDatabasesPath() {
  return platform::JoinPath(platform::ConfigDirectory(), "trusted.lst");
}

namespace {

// Trusted when listed with the command file's checksum; otherwise asks (message 343 for the
// command file, 911 naming a button's `line`) and remembers a Yes.
bool AskTrust(std::string_view database_path, std::string_view command_file, bool button,
              std::string_view line) {
  const std::string path = platform::AbsolutePath(database_path);
  const std::string checksum = CommandFileChecksum(command_file);
  for (const TrustedEntry& e : ReadList()) {
    if (e.Path == path && e.Checksum == checksum) return true;
  }
  if (!g_trust_all) {
    const std::uint32_t style = kButtonYes | kButtonNo | kDefaultSecond;
    const std::uint32_t answer =
        button ? ShowMessage(style, kMsgTrustButton, {path, std::string(line)})
               : ShowMessage(style, kMsgTrustDatabase, {path});
    // Any answer other than Yes, including a closed dialog, refuses and records nothing.
    if (answer != kButtonYes) return false;
  }
  Remember(path, checksum);
  return true;
}

}  // namespace

bool MayRunCommandFile(std::string_view database_path, std::string_view command_file) {
  return AskTrust(database_path, command_file, false, {});
}

bool MayRunFieldButton(std::string_view database_path, std::string_view command_file,
                       std::string_view line) {
  return AskTrust(database_path, command_file, true, line);
}

}  // namespace app
