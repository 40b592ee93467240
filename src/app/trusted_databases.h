// Databases whose command file the user agreed to run. A database's command file and the buttons
// stored in its field text can start programs and change files, so neither runs for a database
// from someone else without the user's word. The list lives in the settings directory as
// "trusted.lst": one line per database, the checksum of its command file (16 hexadecimal digits),
// a tab, the database's absolute path. A command file that changed since the user agreed is asked
// about again.
#pragma once

#include <string>
#include <string_view>

namespace app {

// `--trust` on the command line: every command file may run, and is remembered as trusted.
void SetTrustAll(bool trust);

// The checksum the list keeps: 64-bit FNV-1a of the file's bytes.
[[nodiscard]] std::string CommandFileChecksum(std::string_view bytes);

// Whether the command file of the database at `database_path`, whose bytes are `command_file`,
// may run. A trusted path with the same checksum runs without asking; otherwise message 343 asks
// with Yes and No, No the default (so a batch run without --trust never runs it). Yes (or
// --trust) records the path with the checksum.
[[nodiscard]] bool MayRunCommandFile(std::string_view database_path, std::string_view command_file);

// Whether a button stored in field text of the database at `database_path` may run its command
// line `line`; `command_file` holds the bytes of the database's command file (empty when it has
// none). A database listed with that file's checksum is trusted and its buttons run without
// asking; otherwise message 911 names the line and asks with Yes and No, No the default (so a
// batch run without --trust never runs it). Yes (or --trust) trusts the database as the command
// file's question does: its path is recorded with the checksum.
[[nodiscard]] bool MayRunFieldButton(std::string_view database_path, std::string_view command_file,
                                     std::string_view line);

// The list's path: "trusted.lst" in the settings directory.
[[nodiscard]] std::string TrustedDatabasesPath();

}  // namespace app
