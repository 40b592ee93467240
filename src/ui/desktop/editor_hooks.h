// The definition and format editors in the frame: the dialogs the core's editor commands reach
// through commands::EditorHooks(), and the File menu's items of the shell's own editors (export
// and print formats, print preview, page setup).
#pragma once

#include <string>

class QMenu;

namespace desktop {

class MainWindow;

void InstallEditorHooks();
void RemoveEditorHooks();

// Adds the editors' items to `file`; they run in `frame`.
void AddEditorMenuItems(QMenu* file, MainWindow* frame);

// The Print Preview of the active database's hit list through the print format at
// `format_path`, drawn into `png` once shown; then the frame closes. For the screenshots.
void ShootPrintPreview(MainWindow* frame, const std::string& format_path, const std::string& png);

}  // namespace desktop
