// The loader behind printing and the bus: a library found by its soname and a function in it,
// and the lines a missing library or symbol leaves for the user.
#include "platform/shared_library.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <string>

namespace {

TEST(SharedLibrary, AFunctionOfALoadedLibraryIsCalled) {
  std::string error;
  void* libm = platform::LoadSharedLibrary("libm.so.6", &error);
  ASSERT_NE(nullptr, libm) << error;
  double (*cosine)(double) = nullptr;
  ASSERT_TRUE(platform::FindSharedFunction(libm, "libm.so.6", "cos", &cosine, &error)) << error;
  EXPECT_DOUBLE_EQ(1.0, cosine(0.0));
}

TEST(SharedLibrary, WhatIsMissingIsNamed) {
  std::string error;
  EXPECT_EQ(nullptr, platform::LoadSharedLibrary("libno-such-library.so.7", &error));
  EXPECT_NE(std::string::npos, error.find("libno-such-library.so.7")) << error;

  void* libm = platform::LoadSharedLibrary("libm.so.6", &error);
  ASSERT_NE(nullptr, libm) << error;
  void (*missing)() = nullptr;
  EXPECT_FALSE(
      platform::FindSharedFunction(libm, "libm.so.6", "no_such_function", &missing, &error));
  EXPECT_EQ(nullptr, missing);
  EXPECT_EQ("cannot load libm.so.6: it has no no_such_function", error);
}

TEST(SharedLibrary, AHiddenLibraryCountsAsMissing) {
  struct Case {
    const char* List;
    bool Hidden;
  };
  const Case cases[] = {
      {"libm.so.6", true}, {"libcairo.so.2:libm.so.6", true}, {"libm.so.6:libsystemd.so.0", true},
      {"libm.so", false},  // a name, not a prefix
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.List);
    ASSERT_EQ(0, setenv("ORVALION_HIDE_LIBRARIES", c.List, 1));
    std::string error;
    void* libm = platform::LoadSharedLibrary("libm.so.6", &error);
    EXPECT_EQ(c.Hidden, libm == nullptr) << error;
    if (c.Hidden) {
      EXPECT_EQ("cannot load libm.so.6: hidden by ORVALION_HIDE_LIBRARIES", error);
    }
  }
  unsetenv("ORVALION_HIDE_LIBRARIES");
}

}  // namespace
