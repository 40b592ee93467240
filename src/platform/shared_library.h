// Libraries that only some commands need (printing, the session bus) are loaded when first
// needed instead of at start, so that a search that prints nothing and serves nothing does not
// pay for mapping and relocating them and the libraries they pull in.
#pragma once

#include <string>

namespace platform {

// Loads the library `soname` (such as "libcairo.so.2"), or finds it loaded already; it stays
// loaded for the rest of the process. nullptr when it cannot be loaded, with a line naming the
// library and the reason on *error.
//
// The environment variable ORVALION_HIDE_LIBRARIES, a colon-separated list of sonames, makes
// those libraries count as missing: that is how the tests see a program without them.
[[nodiscard]] void* LoadSharedLibrary(const char* soname, std::string* error);

// The address of `name` in `library` (from LoadSharedLibrary); nullptr when the library has no
// such symbol, with a line naming it on *error.
[[nodiscard]] void* FindSharedSymbol(void* library, const char* soname, const char* name,
                                     std::string* error);

// FindSharedSymbol for a function: *function is set to its address (nullptr when missing), typed
// from the library's own header, e.g. decltype(&cairo_create). True when found.
template <typename Function>
[[nodiscard]] bool FindSharedFunction(void* library, const char* soname, const char* name,
                                      Function* function, std::string* error) {
  void* address = FindSharedSymbol(library, soname, name, error);
  *function = reinterpret_cast<Function>(address);
  return address != nullptr;
}

}  // namespace platform
