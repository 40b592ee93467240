/*
 * Loads shared libraries at run time with dlopen and looks up their symbols with dlsym. Before
 * loading, it treats any soname listed in ORVALION_HIDE_LIBRARIES as missing.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string_view>

namespace platform {
namespace {

// Items must match the whole soname: "libA.so.1:libB.so.2" hides "libB.so.2" but not "libB.so".
bool Hidden(std::string_view soname) {
  const char* list = std::getenv("ORVALION_HIDE_LIBRARIES");
  if (list == nullptr) return false;
  std::string_view rest(list);
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    if (rest.substr(0, colon) == soname) return true;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return false;
}

}  // namespace

void* LoadSharedLibrary(const char* soname, std::string* error) {
  if (Hidden(soname)) {
    *error = std::string("cannot load ") + soname + ": hidden by ORVALION_HIDE_LIBRARIES";
    return nullptr;
  }
  // Lazy binding: a library of many functions of which a command calls a few resolves only those.
  void* library = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = dlerror();
    // dlerror's text names the library already.
    *error = reason != nullptr ? std::string(reason) : std::string(soname) + ": cannot be loaded";
  }
  return library;
}

void* FindSharedSymbol(void* library, const char* soname, const char* name, std::string* error) {
  (void)dlerror();
  // A null library skips dlsym and gives the missing-symbol error, so a failed load can be passed
  // straight in.
  void* address = library != nullptr ? dlsym(library, name) : nullptr;
  if (address == nullptr) {
    *error = std::string("cannot load ") + soname + ": it has no " + name;
  }
  return address;
}

}  // namespace platform
