// The desktop shell's tests run inside one QApplication, on Qt's offscreen platform unless the
// environment asks for another. They never reach the user's own session bus: a case that serves
// data exchange starts a private bus of its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvalion-tests-have-no-bus", 1);
  QApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
