// The image viewer of graphic fields: a window beside the frame that shows the picture the core
// names (commands/image_commands.h) at the core's zoom, through Qt's image formats. Its zoom
// buttons and its closing are SetImageZoom and HideImage command lines.
#pragma once

#include <QDialog>
#include <QImage>
#include <functional>
#include <string>
#include <string_view>

#include "commands/image_commands.h"

class QLabel;
class QScrollArea;

namespace desktop {

class ImageViewer : public QDialog {
 public:
  ImageViewer(std::function<void(std::string_view)> run_line, QWidget* parent);
  // Shows what the core holds: the picture, its zoom, or nothing when hidden. A file Qt cannot
  // read as a picture shows message 302 and hides the viewer.
  void ShowView(const commands::ImageView& view);

  [[nodiscard]] const QImage& Image() const { return image_; }
  [[nodiscard]] QLabel* Picture() const { return picture_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Draw();

  std::function<void(std::string_view)> run_line_;
  QScrollArea* scroll_;
  QLabel* picture_;
  QImage image_;
  std::string path_;  // the file image_ was read from
  int zoom_ = 100;
};

// The core's image viewer hook: the frame's viewer (made when first needed) shows `view`.
// `run_line` runs the viewer's command lines; `parent` owns the viewer.
void ShowImageView(const commands::ImageView& view, std::function<void(std::string_view)> run_line,
                   QWidget* parent);
// The viewer, or nullptr while none was made (or its owner went).
[[nodiscard]] ImageViewer* CurrentImageViewer();

// EditInsertGraphic's chooser: an open dialog for the picture files Qt can read.
[[nodiscard]] bool ChoosePicture(std::string* path);

}  // namespace desktop
