// The image viewer of graphic fields, as the command language sees it: which picture is shown and
// at what zoom. A Graphic field holds the file name of its picture; the core decides which file a
// command means and whether it exists, the shell draws it. Without a viewer (batch mode) the state
// is only recorded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "commands/command_table.h"
#include "storage/database.h"

namespace commands {

// Zoom in percent of the picture's own size; 0 fits the picture to the viewer.
inline constexpr int kImageZoomFit = 0;
inline constexpr int kMinImageZoom = 10;
inline constexpr int kMaxImageZoom = 1600;

struct ImageView {
  bool Shown = false;
  std::string Path;  // the picture file, full path, in code-page text as every path of the core
  int Zoom = 100;
};
[[nodiscard]] ImageView& ShownImage();

// Called after ViewImage, HideImage or SetImageZoom changed ShownImage(). Installed by the shell.
using ImageViewerHook = void (*)(const ImageView& view);
void SetImageViewerHook(ImageViewerHook hook);

// EditInsertGraphic's picture chooser: an open dialog for picture files; false when cancelled.
// Without it (batch mode) the dialog counts as cancelled.
using PictureChooser = bool (*)(std::string* path);
void SetPictureChooser(PictureChooser chooser);

// The picture file that a Graphic field's text names: an absolute name as it is; a relative one
// from the database's folder when the file is there, else from the current directory. Empty for
// an empty text.
[[nodiscard]] std::string PicturePath(const storage::Database& db, std::string_view text);

// A zoom argument brought into range: 0 stays (fit), others are clamped to
// kMinImageZoom..kMaxImageZoom.
[[nodiscard]] int ClampImageZoom(int zoom);

namespace handlers {
CommandResult ViewImage();
CommandResult HideImage();
CommandResult SetImageZoom();
CommandResult EditInsertGraphic();
}  // namespace handlers

}  // namespace commands
