// The orvalion-desktop program: the desktop shell (desktop_shell.h).
#include "ui/desktop/desktop_shell.h"

int main(int argc, char** argv) { return desktop::RunDesktop(argc, argv); }
