#include "ui/desktop/layout_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "app/settings.h"
#include "commands/dispatcher.h"
#include "commands/window_layouts.h"
#include "definitions/layout_file.h"
#include "platform/paths.h"
#include "search/words.h"
#include "ui/desktop/code_page_text.h"
#include "ui/desktop/command_text.h"
#include "ui/desktop/field_edit.h"
#include "ui/desktop/layout_item_dialog.h"

namespace desktop {
namespace {

bool g_designing = false;

// The corner of a selected item that sizes it, in pixels from its lower right corner.
constexpr int kHandle = 6;
// What the canvas keeps free beyond its furthest item.
constexpr int kMargin = 8;

QColor FromColorRef(std::uint32_t ref) {
  return QColor(static_cast<int>(ref & 0xFF), static_cast<int>((ref >> 8) & 0xFF),
                static_cast<int>((ref >> 16) & 0xFF));
}

QRect RectOf(const definitions::LayoutItem& item) {
  return QRect(item.X, item.Y, std::max(1, item.Width), std::max(1, item.Height));
}

QFont FontOf(const definitions::LayoutItem& item, const QFont& base) {
  QFont font = base;
  if (!item.Font.empty()) font.setFamily(FromCodePage(item.Font));
  if (item.Points > 0) font.setPointSize(item.Points);
  font.setBold((item.FontFlags & definitions::kItemBold) != 0);
  font.setItalic((item.FontFlags & definitions::kItemItalic) != 0);
  font.setUnderline((item.FontFlags & definitions::kItemUnderline) != 0);
  font.setStrikeOut((item.FontFlags & definitions::kItemStrikeOut) != 0);
  return font;
}

Qt::Alignment AlignmentOf(const definitions::LayoutItem& item) {
  switch (item.Align) {
    case definitions::kAlignCentre:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    case definitions::kAlignRight:
      return Qt::AlignRight | Qt::AlignVCenter;
    default:
      return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// A command button's caption and command line: the bytes 17, label, 127, command line, 16.
void SplitButton(std::string_view text, std::string* label, std::string* line) {
  if (!text.empty() && text.front() == search::kObjectStart) text.remove_prefix(1);
  if (!text.empty() && text.back() == search::kObjectEnd) text.remove_suffix(1);
  const std::size_t label_end = text.find('\x7F');
  *label =
      label_end == std::string_view::npos ? std::string() : std::string(text.substr(0, label_end));
  *line = std::string(label_end == std::string_view::npos ? text : text.substr(label_end + 1));
}

// The record's slot that a field item names: the occurrence-th field of its type.
int SlotOf(const storage::CurrentRecord& record, const definitions::LayoutItem& item) {
  int seen = 0;
  for (std::size_t i = 0; i < record.Fields.size(); ++i) {
    if (record.Fields[i].Type.Code != item.FieldCode) continue;
    if (++seen == std::max<int>(1, item.Occurrence)) return static_cast<int>(i);
  }
  return -1;
}

std::string LayoutDirectory(const commands::WindowLayout& layout) {
  const std::size_t slash = layout.File.Path.rfind('/');
  return slash == std::string::npos ? std::string() : layout.File.Path.substr(0, slash);
}

// The type layout a window shows: the shown record's type's; while designing, the one the item
// commands change.
definitions::TypeLayout* ShownLayout(const storage::Database& db) {
  commands::WindowLayout* layout = commands::LoadedLayout(db);
  if (layout == nullptr) return nullptr;
  if (g_designing) return commands::EditedTypeLayout(db, layout);
  if (!db.Record.Present) return nullptr;
  const int index = definitions::FindTypeLayout(layout->File, db.Record.TypeName);
  return index < 0 ? nullptr : &layout->File.Types[static_cast<std::size_t>(index)];
}

}  // namespace

bool LayoutDesigning() { return g_designing; }
void SetLayoutDesigning(bool designing) { g_designing = designing; }

// The surface the items stand on: paints what is not a widget and, while designing, everything,
// and takes the mouse for moving and sizing.
class LayoutCanvas : public QWidget {
 public:
  explicit LayoutCanvas(LayoutView* view) : QWidget(view), view_(view) {
    setObjectName(QStringLiteral("layoutCanvas"));
    setFocusPolicy(Qt::ClickFocus);
    setAutoFillBackground(true);
  }

  // The place an item is dragged to, shown until the command has moved it.
  int dragged_ = -1;
  QRect dragged_rect_;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  [[nodiscard]] commands::WindowLayout* Layout() const {
    return commands::LoadedLayout(*view_->db_);
  }
  [[nodiscard]] int ItemAt(QPoint at) const;
  [[nodiscard]] QRect ShownRect(int index, const definitions::LayoutItem& item) const {
    return index == dragged_ ? dragged_rect_ : RectOf(item);
  }
  void PaintItem(QPainter* painter, int index, const definitions::LayoutItem& item);

  LayoutView* view_;
  QPoint pressed_at_;
  bool sizing_ = false;
  bool moving_ = false;  // the press became a drag
};

int LayoutCanvas::ItemAt(QPoint at) const {
  const definitions::TypeLayout* shown = view_->Shown();
  if (shown == nullptr) return -1;
  // The item drawn last is on top; frames and rectangles are found only where nothing stands on
  // them, as they are drawn around and under other items.
  for (const bool background : {false, true}) {
    for (int i = static_cast<int>(shown->Items.size()) - 1; i >= 0; --i) {
      const definitions::LayoutItem& item = shown->Items[static_cast<std::size_t>(i)];
      const bool behind =
          item.Kind == definitions::kItemFrame || item.Kind == definitions::kItemRectangle;
      if (behind == background && RectOf(item).contains(at)) return i;
    }
  }
  return -1;
}

void LayoutCanvas::PaintItem(QPainter* painter, int index, const definitions::LayoutItem& item) {
  const QRect rect = ShownRect(index, item);
  const QColor color = FromColorRef(item.Color);
  painter->setFont(FontOf(item, font()));
  painter->setPen(color);
  painter->setBrush(Qt::NoBrush);
  switch (item.Kind) {
    case definitions::kItemRectangle:
      painter->fillRect(rect, color);
      break;
    case definitions::kItemFrame:
      painter->drawRect(rect.adjusted(0, 0, -1, -1));
      break;
    case definitions::kItemLabel:
      painter->drawText(rect, static_cast<int>(AlignmentOf(item)) | Qt::TextWordWrap,
                        FromCodePage(definitions::LabelText(item)));
      break;
    case definitions::kItemPicture: {
      const commands::WindowLayout* layout = Layout();
      std::string path = item.Text;
      if (layout != nullptr && !path.empty() && path.front() != '/') {
        path = platform::JoinPath(LayoutDirectory(*layout), path);
      }
      const QPixmap picture(QString::fromStdString(path));
      if (picture.isNull()) {
        painter->drawText(rect, Qt::AlignCenter, FromCodePage(item.Text));
      } else {
        painter->drawPixmap(rect, picture);
      }
      break;
    }
    default:
      // Fields and buttons are widgets; while designing they are boxes with their text.
      if (LayoutDesigning()) {
        painter->fillRect(rect, palette().base());
        painter->setPen(palette().color(QPalette::Mid));
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
        painter->setPen(color);
        std::string label = item.Text;
        if (item.Kind == definitions::kItemButton) {
          std::string line;
          SplitButton(item.Text, &label, &line);
          if (label.empty()) label = line;
        }
        painter->drawText(rect.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          FromCodePage(label));
      }
      break;
  }
  if ((item.Frame & definitions::kItemBorder) != 0 && item.Kind != definitions::kItemField) {
    painter->setPen(color);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
  }
}

void LayoutCanvas::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const definitions::TypeLayout* shown = view_->Shown();
  if (shown == nullptr) return;
  if (LayoutDesigning()) {
    // The snap grid.
    const int grid = std::max<int>(2, app::Settings().LayoutSnap);
    painter.setPen(palette().color(QPalette::Mid));
    for (int x = 0; x < width(); x += grid) {
      for (int y = 0; y < height(); y += grid) painter.drawPoint(x, y);
    }
  }
  // Rectangles lie under what stands on them.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < shown->Items.size(); ++i) {
      const definitions::LayoutItem& item = shown->Items[i];
      if ((item.Kind == definitions::kItemRectangle) == (pass == 0)) {
        PaintItem(&painter, static_cast<int>(i), item);
      }
    }
  }
  const commands::WindowLayout* layout = Layout();
  if (LayoutDesigning() && layout != nullptr && layout->Selected >= 0 &&
      static_cast<std::size_t>(layout->Selected) < shown->Items.size()) {
    const QRect rect =
        ShownRect(layout->Selected, shown->Items[static_cast<std::size_t>(layout->Selected)]);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(-1, -1, 0, 0));
    painter.fillRect(
        QRect(rect.bottomRight() - QPoint(kHandle - 1, kHandle - 1), QSize(kHandle, kHandle)),
        palette().color(QPalette::Highlight));
  }
}

void LayoutCanvas::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (!LayoutDesigning()) {
    // The middle and right buttons run their command lines here as in a field.
    const Qt::MouseButton button = event->button();
    if (button == Qt::RightButton || button == Qt::MiddleButton) {
      const std::string& line =
          button == Qt::RightButton ? app::Settings().RightMouse : app::Settings().MiddleMouse;
      if (!line.empty()) {
        commands::PostCommandLine(commands::kNoWindow, line);
        QTimer::singleShot(0, window(), [run = view_->run_line_] { run(""); });
      }
    }
    return;
  }
  commands::WindowLayout* layout = Layout();
  if (layout == nullptr || event->button() != Qt::LeftButton) return;
  const int index = ItemAt(at);
  // A press on the selected item's corner sizes it, even where another item lies over it.
  const definitions::TypeLayout* shown = view_->Shown();
  sizing_ = false;
  if (shown != nullptr && layout->Selected >= 0 &&
      static_cast<std::size_t>(layout->Selected) < shown->Items.size()) {
    const QRect selected = RectOf(shown->Items[static_cast<std::size_t>(layout->Selected)]);
    const QPoint corner = selected.bottomRight();
    if (std::abs(at.x() - corner.x()) < kHandle && std::abs(at.y() - corner.y()) < kHandle) {
      sizing_ = true;
    }
  }
  if (!sizing_) layout->Selected = index;
  pressed_at_ = at;
  moving_ = false;
  dragged_ = layout->Selected;
  if (shown == nullptr || dragged_ < 0 ||
      static_cast<std::size_t>(dragged_) >= shown->Items.size()) {
    dragged_ = -1;
  } else {
    dragged_rect_ = RectOf(shown->Items[static_cast<std::size_t>(dragged_)]);
  }
  update();
}

void LayoutCanvas::mouseMoveEvent(QMouseEvent* event) {
  const definitions::TypeLayout* shown = view_->Shown();
  if (!LayoutDesigning() || dragged_ < 0 || shown == nullptr ||
      static_cast<std::size_t>(dragged_) >= shown->Items.size()) {
    return;
  }
  const definitions::LayoutItem& item = shown->Items[static_cast<std::size_t>(dragged_)];
  const QPoint moved = event->position().toPoint() - pressed_at_;
  // A click is no drag: an item off the grid stays where it is until it is really moved.
  if (!moving_ && moved.manhattanLength() < QApplication::startDragDistance()) return;
  moving_ = true;
  const std::int32_t grid = app::Settings().LayoutSnap;
  if (sizing_) {
    dragged_rect_.setWidth(std::max<int>(std::max<int>(grid, 1),
                                         definitions::SnapToGrid(item.Width + moved.x(), grid)));
    dragged_rect_.setHeight(std::max<int>(std::max<int>(grid, 1),
                                          definitions::SnapToGrid(item.Height + moved.y(), grid)));
  } else {
    dragged_rect_.moveTo(definitions::SnapToGrid(item.X + moved.x(), grid),
                         definitions::SnapToGrid(item.Y + moved.y(), grid));
  }
  update();
}

void LayoutCanvas::mouseReleaseEvent(QMouseEvent* event) {
  const definitions::TypeLayout* shown = view_->Shown();
  if (event->button() == Qt::LeftButton) mouseMoveEvent(event);
  const int index = std::exchange(dragged_, -1);
  if (!LayoutDesigning() || event->button() != Qt::LeftButton || index < 0 || shown == nullptr ||
      static_cast<std::size_t>(index) >= shown->Items.size()) {
    update();
    return;
  }
  const definitions::LayoutItem& item = shown->Items[static_cast<std::size_t>(index)];
  if (dragged_rect_ == RectOf(item)) {
    update();
    return;
  }
  const QRect to = dragged_rect_;
  view_->run_line_("LayoutMoveItem(" + std::to_string(index + 1) + ", " + std::to_string(to.x()) +
                   ", " + std::to_string(to.y()) + ", " + std::to_string(to.width()) + ", " +
                   std::to_string(to.height()) + ")");
}

void LayoutCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!LayoutDesigning() || event->button() != Qt::LeftButton) return;
  const int index = ItemAt(event->position().toPoint());
  if (index < 0) return;
  // After the double click's own events, as a dialog opened inside them would take the release.
  QTimer::singleShot(0, this, [this, index] { view_->EditProperties(index); });
}

void LayoutCanvas::keyPressEvent(QKeyEvent* event) {
  const commands::WindowLayout* layout = Layout();
  if (LayoutDesigning() && layout != nullptr && layout->Selected >= 0 &&
      event->key() == Qt::Key_Delete) {
    view_->run_line_("LayoutDeleteItem(" + std::to_string(layout->Selected + 1) + ")");
    return;
  }
  QWidget::keyPressEvent(event);
}

LayoutView::LayoutView(storage::Database* db, std::function<void(std::string_view)> run_line,
                       std::function<void()> changed, QWidget* parent)
    : QScrollArea(parent),
      db_(db),
      run_line_(std::move(run_line)),
      changed_(std::move(changed)),
      canvas_(new LayoutCanvas(this)) {
  setObjectName(QStringLiteral("layoutView"));
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(false);
  setWidget(canvas_);
}

bool LayoutView::Applies(const storage::Database& db) { return ShownLayout(db) != nullptr; }

const definitions::TypeLayout* LayoutView::Shown() const { return ShownLayout(*db_); }

QWidget* LayoutView::Canvas() const { return canvas_; }

FieldEdit* LayoutView::FieldOfItem(std::size_t item) const {
  return item < edits_.size() ? edits_[item] : nullptr;
}

std::string LayoutView::Signature() const {
  // Everything the widgets were made from: the record, its fields' types and editability, the
  // items, and whether they are designed.
  std::string out = LayoutDesigning() ? "D" : "U";
  const storage::CurrentRecord& record = db_->Record;
  out += record.Present ? std::to_string(record.Number) : "-";
  for (const storage::FieldSlot& slot : record.Fields) {
    const bool editable = slot.Editor.has_value() && !slot.Editor->ReadOnly && !slot.Raw;
    out += "," + std::to_string(slot.Type.Code) + (editable ? "e" : "r");
  }
  if (const definitions::TypeLayout* shown = Shown()) {
    out += "\n" + shown->TypeName;
    for (const definitions::LayoutItem& item : shown->Items) {
      out += definitions::FormatLayoutItem(item);
    }
  }
  return out;
}

void LayoutView::Rebuild() {
  // The old editors may be inside their own key handler: delete them later.
  for (QWidget* widget : widgets_) {
    widget->hide();
    widget->deleteLater();
  }
  widgets_.clear();
  edits_.clear();
  const definitions::TypeLayout* shown = Shown();
  QRect extent(0, 0, 1, 1);
  if (shown != nullptr) {
    edits_.assign(shown->Items.size(), nullptr);
    for (std::size_t i = 0; i < shown->Items.size(); ++i) {
      const definitions::LayoutItem& item = shown->Items[i];
      const QRect rect = RectOf(item);
      extent = extent.united(rect);
      if (LayoutDesigning()) continue;
      if (item.Kind == definitions::kItemField) {
        const int slot = SlotOf(db_->Record, item);
        if (slot < 0) continue;  // the record has no such field: the place stays empty
        auto* edit =
            new FieldEdit(db_, static_cast<std::size_t>(slot), run_line_, changed_, canvas_);
        edit->setObjectName(QStringLiteral("item%1").arg(i + 1));
        // The item's font, when it names one, over the field type's.
        if (!item.Font.empty()) edit->setFont(FontOf(item, edit->font()));
        if ((item.Frame & definitions::kItemBorder) == 0) edit->setFrameShape(QFrame::NoFrame);
        // A line fits the item's height: no scroll bar, and a narrow margin around the text.
        const storage::FieldSlot& field = db_->Record.Fields[static_cast<std::size_t>(slot)];
        if (!field.Editor.has_value() || !field.Editor->MultiLine) {
          edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
          const int frame = edit->frameShape() == QFrame::NoFrame ? 0 : edit->frameWidth();
          const int spare = rect.height() - 2 * frame - edit->fontMetrics().lineSpacing();
          edit->document()->setDocumentMargin(std::max(1, spare / 2));
        }
        edit->KeepHeight(rect.height());
        edit->setGeometry(rect);
        edit->show();
        edits_[i] = edit;
        widgets_.push_back(edit);
      } else if (item.Kind == definitions::kItemButton) {
        std::string label;
        std::string line;
        SplitButton(item.Text, &label, &line);
        auto* button = new QPushButton(FromCodePage(label.empty() ? line : label), canvas_);
        button->setObjectName(QStringLiteral("item%1").arg(i + 1));
        button->setFont(FontOf(item, font()));
        button->setGeometry(rect);
        button->setFocusPolicy(Qt::TabFocus);
        // The command runs after the click, as a bar's buttons do.
        connect(button, &QPushButton::clicked, this, [this, line] {
          if (line.empty()) return;
          commands::PostCommandLine(commands::kNoWindow, line);
          QTimer::singleShot(0, window(), [run = run_line_] { run(""); });
        });
        button->show();
        widgets_.push_back(button);
      }
    }
  }
  canvas_->resize(extent.right() + kMargin, extent.bottom() + kMargin);
  signature_ = Signature();
  canvas_->update();
}

void LayoutView::Refresh(bool focus) {
  if (Signature() != signature_) {
    Rebuild();
  } else {
    for (FieldEdit* edit : edits_) {
      if (edit != nullptr) edit->ShowState();
    }
    canvas_->update();
  }
  if (!focus || LayoutDesigning()) return;
  for (FieldEdit* edit : edits_) {
    if (edit != nullptr && edit->Index() == db_->Record.Current) {
      edit->setFocus(Qt::OtherFocusReason);
      ensureWidgetVisible(edit);
      return;
    }
  }
}

void LayoutView::EditProperties(int index) {
  commands::WindowLayout* layout = commands::LoadedLayout(*db_);
  definitions::TypeLayout* shown = ShownLayout(*db_);
  if (layout == nullptr || shown == nullptr || index < 0 ||
      static_cast<std::size_t>(index) >= shown->Items.size()) {
    return;
  }
  layout->Selected = index;
  const definitions::LayoutItem before = shown->Items[static_cast<std::size_t>(index)];
  LayoutItemDialog dialog(before, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // The layout may have changed while the dialog was open.
  layout = commands::LoadedLayout(*db_);
  shown = ShownLayout(*db_);
  if (layout == nullptr || shown == nullptr ||
      static_cast<std::size_t>(index) >= shown->Items.size()) {
    return;
  }
  const definitions::LayoutItem edited = dialog.Item();
  // No command changes an item's text: the dialog puts the new item in its place itself, read
  // as the file reader reads it, and the commands then set its place and properties.
  if (edited.Text != before.Text || edited.Kind != before.Kind) {
    definitions::LayoutItem read;
    if (definitions::ParseLayoutItem(dialog.ItemLine(), LayoutDirectory(*layout), &read)) {
      shown->Items[static_cast<std::size_t>(index)] = std::move(read);
      layout->File.Changed = true;
    }
  }
  const std::string n = std::to_string(index + 1);
  run_line_("LayoutMoveItem(" + n + ", " + std::to_string(edited.X) + ", " +
            std::to_string(edited.Y) + ", " + std::to_string(edited.Width) + ", " +
            std::to_string(edited.Height) + ")");
  // An item with no property to name still says one, so that LayoutProps resets the rest:
  // left alignment, the default, which is never written.
  std::string keywords = dialog.Keywords();
  if (keywords.empty()) keywords = "Left";
  run_line_("LayoutProps(" + n + ", " + QuotedArgument(keywords) + ")");
}

}  // namespace desktop
