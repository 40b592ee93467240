/*
 * Draws a command button bar as a Qt tool bar and serves the ModifyButton command's slot picking
 * and editing. Each widget registers itself in a static list, which lets the picker find the
 * visible widget that shows the bar ModifyButton changes. Refresh compares the bar's encoded form
 * with what it last drew and rebuilds the buttons only when that changed. A click asks the core to
 * queue the slot's line and runs it from a zero-delay timer once the click has returned.
 * PickBarSlot runs a nested event loop with an application-wide event filter that reads the next
 * key or mouse press through shared picking state; destroying the bar being picked also ends that
 * loop.
 */
#include "ui/desktop/button_bar_widget.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "app/settings.h"
#include "commands/dispatcher.h"
#include "commands/shell_state.h"
#include "commands/workspace.h"
#include "storage/database.h"
#include "ui/desktop/code_page_text.h"
#include "ui/desktop/modify_button_dialog.h"

namespace desktop {
namespace {

constexpr std::uint32_t kViewButtonBar = 0x1;  // ViewFlags: the button bar is shown
// Longer captions are cut to 15 characters plus an ellipsis, so a 20-character description shows
// its first 15 and "…".
constexpr int kMaxCaption = 16;                // characters of a button's text

// Every constructed widget, shown or not; PickBarSlot searches it, and after its loop it rechecks
// it to learn whether its bar still exists.
std::vector<ButtonBarWidget*>& Shown() {
  static std::vector<ButtonBarWidget*> bars;
  return bars;
}

// The bar ModifyButton changes: the active database window's when it has one and is not
// minimised, else the global bar.
commands::ButtonBar* ModifiedBar() {
  storage::Database* db = commands::ActiveDatabase();
  if (db != nullptr && !storage::IsClosed(*db) &&
      commands::Shell().DatabaseShow != commands::WindowShow::kMinimized) {
    // A database without a bar of its own falls back to the global bar.
    if (commands::ButtonBar* bar = commands::DatabaseButtonBar(*db)) return bar;
  }
  return commands::GlobalButtonBar();
}

// A slot being picked: the bar it is picked on and the answer.
struct Picking {
  ButtonBarWidget* Bar = nullptr;
  QEventLoop* Loop = nullptr;
  // kBarSlots means that no slot was picked: Escape, a cancelling click, or a bar destroyed
  // mid-pick.
  std::size_t Slot = commands::kBarSlots;
};
// Set only while PickBarSlot's loop runs, and it points at a local there, so a second pick is
// refused rather than nested.
Picking* g_picking = nullptr;

}  // namespace

ButtonBarWidget::ButtonBarWidget(std::function<commands::ButtonBar*()> bar,
                                 std::function<void(std::string_view)> run_line, QWidget* parent)
    : QToolBar(parent), bar_(std::move(bar)), run_line_(std::move(run_line)) {
  setMovable(false);
  setFloatable(false);
  setIconSize(QSize(commands::kButtonSize, commands::kButtonSize));
  // Right clicks on the bar itself do nothing; each button opts in with its own menu.
  setContextMenuPolicy(Qt::PreventContextMenu);
  Shown().push_back(this);
  // Starts hidden; the first Refresh decides whether it shows.
  hide();
}

ButtonBarWidget::~ButtonBarWidget() {
  std::vector<ButtonBarWidget*>& bars = Shown();
  bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
  // Ends a pick aimed at this bar so that PickBarSlot stops waiting on a destroyed widget; the
  // slot stays unpicked.
  if (g_picking != nullptr && g_picking->Bar == this && g_picking->Loop != nullptr) {
    g_picking->Loop->quit();
  }
}

QToolButton* ButtonBarWidget::ButtonOf(std::size_t slot) const {
  return slot < buttons_.size() ? buttons_[slot] : nullptr;
}

std::size_t ButtonBarWidget::SlotUnder(QWidget* widget) const {
  for (std::size_t slot = 0; slot < buttons_.size(); ++slot) {
    if (buttons_[slot] == widget) return slot;
  }
  return commands::kBarSlots;
}

void ButtonBarWidget::Refresh() {
  const commands::ButtonBar* bar = bar_();
  const bool visible = bar != nullptr && (app::Settings().ViewFlags & kViewButtonBar) != 0;
  if (visible) {
    const std::string encoded = commands::EncodeButtonBar(*bar);
    // drawn_ forces the first build even when the encoding matches the empty shown_; later,
    // identical encodings keep the existing buttons.
    if (!drawn_ || encoded != shown_) {
      shown_ = encoded;
      drawn_ = true;
      Rebuild();
    }
  }
  // isVisibleTo the parent ignores whether the parent itself is shown, so a hidden frame does not
  // cause repeated toggling.
  if (visible != isVisibleTo(parentWidget())) setVisible(visible);
}

void ButtonBarWidget::Rebuild() {
  // A button may be inside its own click: remove the old ones later.
  for (QToolButton* button : buttons_) {
    if (button == nullptr) continue;
    button->hide();
    button->deleteLater();
  }
  buttons_.clear();
  clear();
  const commands::ButtonBar* bar = bar_();
  if (bar == nullptr) return;
  // Buttons reach only the last present slot: with slots 0 and 3 present, last is 4, and slots 1
  // and 2 become disabled gaps.
  std::size_t last = 0;
  for (std::size_t slot = 0; slot < commands::kBarSlots; ++slot) {
    if (bar->Slots[slot].Present) last = slot + 1;
  }
  for (std::size_t slot = 0; slot < last; ++slot) {
    const commands::BarButton& entry = bar->Slots[slot];
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("slot%1").arg(slot));
    button->setAutoRaise(true);
    button->setMinimumSize(commands::kButtonSize, commands::kButtonSize);
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    if (entry.Present) {
      std::string file;
      // The picture is used only when ButtonPicture hands back the same value it was given and
      // names a file; anything else falls back to text.
      if (commands::ButtonPicture(entry.Picture, &file) == entry.Picture && !file.empty()) {
        button->setIcon(QIcon(QPixmap(QString::fromStdString(file))));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
      } else {
        QString caption =
            FromCodePage(entry.Description.empty() ? entry.Commands : entry.Description);
        if (caption.size() > kMaxCaption) caption = caption.left(kMaxCaption - 1) + QChar(0x2026);
        button->setText(caption);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
      }
      QString tip = FromCodePage(entry.Description);
      // The description and the command line go on separate lines; without a description the tip
      // is the command line alone.
      if (!tip.isEmpty()) tip += QStringLiteral("\n");
      button->setToolTip(tip + FromCodePage(entry.Commands));
    } else {
      button->setEnabled(false);  // a gap; picking a slot still finds it
    }
    connect(button, &QToolButton::clicked, this, [this, slot] { Pressed(slot); });
    connect(button, &QToolButton::customContextMenuRequested, this, [this, slot] {
      // The menu is offered only on the bar ModifyButton would change, and never while a command
      // runs.
      if (bar_() != ModifiedBar() || commands::CommandDepth() > 0) return;
      QMenu menu(this);
      QAction* modify = menu.addAction(tr("&Modify Button..."));
      modify->setObjectName(QStringLiteral("modifyButton"));
      if (menu.exec(QCursor::pos()) == modify) {
        // The edit runs as a ModifyButton command line carrying the slot, e.g. ModifyButton(2) for
        // the third slot.
        run_line_("ModifyButton(" + std::to_string(slot) + ")");
      }
    });
    addWidget(button);
    buttons_.push_back(button);
  }
}

void ButtonBarWidget::Pressed(std::size_t slot) {
  const commands::ButtonBar* bar = bar_();
  // When PressButton reports false, nothing is queued or run.
  if (bar == nullptr || !commands::PressButton(*bar, slot)) return;
  // The line was queued: it runs after the click, when the button may be rebuilt safely.
  QTimer::singleShot(0, window(), [run = run_line_] { run(""); });
}

// Waits for a click on the bar ModifyButton changes: a press on one of its buttons (a gap
// included) picks that slot, one on the bar after them the next free slot; anything else, or
// Escape, cancels.
class PickWatch : public QObject {
 protected:
  // Installed on the application, the filter sees every object's events; returning true swallows
  // the Escape or press so it has no other effect.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (g_picking == nullptr) return false;
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      g_picking->Loop->quit();
      return true;
    }
    // Other events, such as moves and releases, pass on untouched.
    if (event->type() != QEvent::MouseButtonPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr) return false;
    ButtonBarWidget* bar = g_picking->Bar;
    if (widget == bar) {
      // A press on the bar's own area picks the button under it, or else the slot after the last
      // drawn button, capped at the final slot: with four buttons drawn, slot 4.
      const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
      QWidget* under = bar->childAt(at);
      g_picking->Slot = under != nullptr && bar->SlotUnder(under) < commands::kBarSlots
                            ? bar->SlotUnder(under)
                            : std::min(bar->buttons_.size(), commands::kBarSlots - 1);
    } else {
      // A press on any other widget yields kBarSlots unless it is one of this bar's buttons, which
      // cancels the pick.
      g_picking->Slot = bar->SlotUnder(widget);
    }
    g_picking->Loop->quit();
    return true;
  }
};

bool PickBarSlot(std::size_t* slot) {
  commands::ButtonBar* chosen = ModifiedBar();
  ButtonBarWidget* bar = nullptr;
  for (ButtonBarWidget* shown : Shown()) {
    // When several visible widgets show the same bar, the last one registered wins.
    if (shown->Bar() == chosen && shown->isVisible()) bar = shown;
  }
  // With no visible bar, or with a pick already running, ModifyButton gets no slot.
  if (bar == nullptr || g_picking != nullptr) return false;
  QEventLoop loop;
  Picking picking;
  picking.Bar = bar;
  picking.Loop = &loop;
  g_picking = &picking;
  PickWatch watch;
  qApp->installEventFilter(&watch);
  bar->setCursor(Qt::PointingHandCursor);
  commands::SetStatusLine("Click the button to modify");
  // Blocks here while events keep flowing, until the filter or the bar's destructor quits the
  // loop.
  loop.exec();
  qApp->removeEventFilter(&watch);
  // Cleared before the stack state goes out of scope, so that the destructor no longer reaches it.
  g_picking = nullptr;
  // The bar may have gone while the loop ran.
  for (ButtonBarWidget* shown : Shown()) {
    // Only a bar that is still registered is touched; a destroyed one would be a dangling pointer.
    if (shown == bar) {
      bar->unsetCursor();
    }
  }
  commands::SetStatusLine("");
  if (picking.Slot >= commands::kBarSlots) return false;
  *slot = picking.Slot;
  return true;
}

// The dialog edits a copy; *button changes only on OK without Remove, and a cancel leaves both
// outputs untouched.
bool AskModifyButton(std::size_t /*slot*/, commands::BarButton* button, bool* remove) {
  ModifyButtonDialog dialog(*button, QApplication::activeWindow());
  if (dialog.exec() != QDialog::Accepted) return false;
  *remove = dialog.Removed();
  if (!*remove) *button = dialog.Button();
  return true;
}

}  // namespace desktop
