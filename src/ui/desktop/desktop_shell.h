// The desktop shell's session: the hooks it installs into the core (message box, progress,
// dialogs that ask, clipboard, keys), start-up with the frame, and the run of the event loop.
// orvalion-desktop takes the batch program's command line without its batch options:
//   orvalion-desktop [@HOME] [DATABASE [SEARCH TEXT...]]
#pragma once

#include <memory>

#include "app/startup/startup.h"
#include "ui/program_options.h"

namespace desktop {

class MainWindow;

// Installs the desktop's hooks into the core; they reach the frame through `frame` (which may
// be nullptr until it exists).
void InstallHooks(MainWindow* frame);
// Back to no hooks (the batch defaults).
void RemoveHooks();

// Starts up as the batch program does, with the desktop's hooks and, when the user has a session
// bus, the data exchange service served from the frame's event loop (stopped when the frame is
// destroyed), and makes the frame showing the databases that start-up opened. nullptr when start-up failed (its message was shown). A
// QApplication must exist.
[[nodiscard]] std::unique_ptr<MainWindow> StartDesktop(const ui::ProgramOptions& options,
                                                       startup::StartReport* report);

// The program: parses the command line, starts up, runs the event loop until the frame closes
// (which shuts down), and returns the exit status. With "--screenshot FILE" the frame is drawn
// into FILE (PNG) once it is shown, and the program ends; adding "--screenshot-preview FORMAT"
// draws the print preview of the hit list through that print format instead.
[[nodiscard]] int RunDesktop(int argc, char** argv);

}  // namespace desktop
