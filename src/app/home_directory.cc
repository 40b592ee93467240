/*
 * Keeps the home directory in one function-local string, filled from the program's directory on
 * first use and replaced by SetHomeDirectory; both forms end in '/'.
 */
#include "app/home_directory.h"

#include "platform/paths.h"

namespace app {
namespace {

std::string WithSlash(std::string_view directory) {
  std::string out(directory);
  if (out.empty() || out.back() != '/') out += '/';
  return out;
}

std::string& HomeSlot() {
  static std::string home = WithSlash(platform::ProgramDirectory());
  return home;
}

}  // namespace

const std::string& HomeDirectory() { return HomeSlot(); }

void SetHomeDirectory(std::string_view directory) { HomeSlot() = WithSlash(directory); }

}  // namespace app
