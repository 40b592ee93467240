// Databases whose command file the user agreed to run. A database's command file (and buttons in
// its fields) can start programs and change files, so the command file of a database from
// someone else runs only with the user's word. The list lives in the settings directory as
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

// The list's path: "trusted.lst" in the settings directory.
[[nodiscard]] std::string TrustedDatabasesPath();

}  // namespace app
