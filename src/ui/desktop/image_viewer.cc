/*
 * Shows a picture file in a non-modal tool window, drawn at a zoom the core hands it, and turns
 * the user's zoom buttons and closing into command lines passed to run_line rather than acting on
 * them itself. ShowImageView keeps a single viewer behind a guarded pointer, makes it on the first
 * shown view, and then calls ShowView. ShowView rereads the file only when the path changes or no
 * image is held, then stores the zoom and draws. Draw scales the held image either to fit the
 * scroll area's viewport or by a percentage, and resizeEvent redraws only in fit mode.
 * ChoosePicture is a separate open dialog filtered to the formats Qt reports it can read.
 */
#include "ui/desktop/image_viewer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "app/show_message.h"
#include "platform/codepage.h"
#include "ui/desktop/code_page_text.h"

namespace desktop {
namespace {

constexpr unsigned kMsgProblemWith = 302;
constexpr int kZoomStep = 2;  // Zoom In doubles, Zoom Out halves

// A function-local static, made on first use. QPointer turns null once the viewer is destroyed
// (for instance with its parent), so ShowImageView then makes a new one.
QPointer<ImageViewer>& ViewerSlot() {
  static QPointer<ImageViewer> viewer;
  return viewer;
}

// The core's path is passed through platform::ToOsText before Qt opens it, and FromOsText reverses
// this in ChoosePicture.
QString OsPath(std::string_view path) { return QString::fromStdString(platform::ToOsText(path)); }

}  // namespace

ImageViewer::ImageViewer(std::function<void(std::string_view)> run_line, QWidget* parent)
    : QDialog(parent, Qt::Tool), run_line_(std::move(run_line)) {
  setObjectName(QStringLiteral("imageViewer"));
  setWindowTitle(tr("Picture"));
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  // Captions go through tr for display. Names become object names and also select the action
  // inside the click handler.
  struct Button {
    const char* Caption;
    const char* Name;
  };
  static constexpr Button kButtons[] = {{"Zoom &In", "zoomIn"},
                                        {"Zoom &Out", "zoomOut"},
                                        {"&Actual Size", "actualSize"},
                                        {"&Fit", "fit"}};
  for (const Button& b : kButtons) {
    auto* button = new QPushButton(tr(b.Caption), this);
    button->setObjectName(QString::fromLatin1(b.Name));
    button->setAutoDefault(false);
    bar->addWidget(button);
    // Copied into a std::string so that the comparisons in the handler compare text, not char
    // pointers.
    const std::string name = b.Name;
    connect(button, &QPushButton::clicked, this, [this, name] {
      // The zoom the picture is drawn at now: a fitted picture zooms from its fitted size.
      int now = zoom_;
      if (now == commands::kImageZoomFit && !image_.isNull()) {
        // The percentage a fitted picture is drawn at. For example, a 1600-pixel-wide image fitted
        // to 400 pixels gives 400*100/1600 = 25, so Zoom In asks for 50 and Zoom Out for 12; the
        // max keeps the base at least 1.
        now = std::max(1, picture_->pixmap().width() * 100 / std::max(1, image_.width()));
      }
      // Actual Size leaves 100. Every choice is clamped by ClampImageZoom and sent only as a
      // SetImageZoom line; zoom_ is not changed here.
      int wanted = 100;
      if (name == "zoomIn") wanted = now * kZoomStep;
      if (name == "zoomOut") wanted = now / kZoomStep;
      if (name == "fit") wanted = commands::kImageZoomFit;
      run_line_("SetImageZoom(" + std::to_string(commands::ClampImageZoom(wanted)) + ")");
    });
  }
  bar->addStretch(1);
  layout->addLayout(bar);
  scroll_ = new QScrollArea(this);
  scroll_->setAlignment(Qt::AlignCenter);
  picture_ = new QLabel;
  picture_->setObjectName(QStringLiteral("picture"));
  scroll_->setWidget(picture_);
  layout->addWidget(scroll_, 1);
  resize(520, 440);
}

void ImageViewer::ShowView(const commands::ImageView& view) {
  if (!view.Shown) {
    hide();
    return;
  }
  // The same path with a new zoom reuses the held image, so only the drawing is redone.
  if (view.Path != path_ || image_.isNull()) {
    QImageReader reader(OsPath(view.Path));
    // Lets Qt apply the file's own orientation metadata while reading.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) {
      // Clearing both path_ and image_ makes the next ShowView reread the file, even for the same
      // path.
      path_.clear();
      image_ = QImage();
      hide();
      app::ShowMessage(app::kButtonOk, kMsgProblemWith, {view.Path});
      // The core hears that nothing is shown as the user's HideImage, after the running line.
      run_line_("HideImage");
      return;
    }
    image_ = std::move(image);
    path_ = view.Path;
    setWindowTitle(FromCodePage(view.Path));
  }
  // zoom_ is stored only once an image is held; a failed read returns before this point.
  zoom_ = view.Zoom;
  show();
  raise();
  Draw();
}

void ImageViewer::Draw() {
  if (image_.isNull()) return;
  QSize size;
  // Fit keeps the aspect ratio within the viewport. For example, 1600x1200 in an 800x400 viewport
  // becomes 533x400, because the height is the limit.
  if (zoom_ == commands::kImageZoomFit) {
    size = image_.size().scaled(scroll_->viewport()->size(), Qt::KeepAspectRatio);
  } else {
    // A percentage of the image size, e.g. 1600x1200 at 25 gives 400x300; the max keeps a tiny
    // image at least one pixel each way.
    size = QSize(std::max(1, image_.width() * zoom_ / 100),
                 std::max(1, image_.height() * zoom_ / 100));
  }
  // The size already carries the intended proportions, so the image is scaled to exactly that
  // size.
  picture_->setPixmap(
      QPixmap::fromImage(image_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
  // The label's size is what the scroll area scrolls over.
  picture_->resize(size);
}

void ImageViewer::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Only a fitted picture depends on the window size; a percentage zoom keeps its pixels.
  if (zoom_ == commands::kImageZoomFit) Draw();
}

void ImageViewer::closeEvent(QCloseEvent* event) {
  // Closed by the user: the core hears of it as HideImage.
  if (commands::ShownImage().Shown) run_line_("HideImage");
  QDialog::closeEvent(event);
}

void ShowImageView(const commands::ImageView& view, std::function<void(std::string_view)> run_line,
                   QWidget* parent) {
  QPointer<ImageViewer>& viewer = ViewerSlot();
  // With no viewer and a hidden view, nothing is made. run_line is kept only when the viewer is
  // made, so later calls' run_line is not used.
  if (viewer == nullptr) {
    if (!view.Shown) return;
    viewer = new ImageViewer(std::move(run_line), parent);
  }
  viewer->ShowView(view);
}

ImageViewer* CurrentImageViewer() { return ViewerSlot().data(); }

bool ChoosePicture(std::string* path) {
  QStringList patterns;
  // One "*." pattern per readable format, joined with spaces into the first filter entry.
  for (const QByteArray& format : QImageReader::supportedImageFormats()) {
    patterns << QStringLiteral("*.") + QString::fromLatin1(format);
  }
  const QString chosen = QFileDialog::getOpenFileName(
      QApplication::activeWindow(), QObject::tr("Insert Picture"), QString(),
      QObject::tr("Pictures (%1);;All files (*)").arg(patterns.join(QChar(' '))));
  if (chosen.isEmpty()) return false;
  *path = platform::FromOsText(chosen.toStdString());
  return true;
}

}  // namespace desktop
