// The batch program needs no display and no Qt: scripts and servers run it on machines without
// either. Its dynamic dependencies, as the loader resolves them, name no Qt library; nor the
// printing libraries or libsystemd, which it loads only when it prints or uses the bus, so that
// a search does not pay at start for them and what they pull in.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(BatchProgram, LinksNoQtLibrary) {
  const std::string command = std::string("ldd '") + ORVALION_BINARY + "' 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(nullptr, pipe);
  std::string listing;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) listing += buffer;
  ASSERT_EQ(0, pclose(pipe)) << listing;
  EXPECT_NE(std::string::npos, listing.find("libc.so")) << listing;  // ldd did list it
  for (const char* library : {"libQt", "libcairo", "libfontconfig", "libsystemd"}) {
    EXPECT_EQ(std::string::npos, listing.find(library)) << library << " in\n" << listing;
  }
}

}  // namespace
