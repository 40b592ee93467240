/*
 * A tool bar that turns the query box, the four search buttons and the Prev and Next buttons into
 * command lines or hit moves for its owner. Each search takes the trimmed query, converts it to
 * code page text, quotes it after the command's name and passes the result to run_line. Prev and
 * Next call page with -1 or +1. Refresh keeps the drop-down in step with the recent searches in
 * the settings and updates the hit counter.
 */
#include "ui/desktop/search_box.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "app/settings.h"
#include "ui/desktop/code_page_text.h"
#include "ui/desktop/command_text.h"

namespace desktop {

SearchBox::SearchBox(std::function<void(std::string_view)> run_line, std::function<void(int)> page,
                     QWidget* parent)
    : QToolBar(tr("Search"), parent), run_line_(std::move(run_line)) {
  setObjectName(QStringLiteral("searchBar"));
  query_ = new QComboBox(this);
  query_->setObjectName(QStringLiteral("query"));
  query_->setEditable(true);
  // Typed text is never added to the list here; the list comes only from the settings, in Refresh.
  query_->setInsertPolicy(QComboBox::NoInsert);
  query_->setMinimumContentsLength(32);
  query_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  query_->lineEdit()->setPlaceholderText(tr("Search text"));
  addWidget(query_);
  // Enter runs Find. Taken before the line edit sees it: an editable combo box hands an unused
  // Enter back to its line edit, which would run the search a second time.
  query_->lineEdit()->installEventFilter(this);
  struct Button {
    const char* Text;
    const char* Command;
    const char* Tip;
  };
  static constexpr Button kButtons[] = {
      {"Find", "Find", "Find the records that match (F5)"},
      {"Widen", "Widen", "Add the records that match to the hit list (F6)"},
      {"Narrow", "Narrow", "Keep the hits that match (F7)"},
      {"Exclude", "Exclude", "Drop the hits that match (F8)"},
  };
  for (const Button& b : kButtons) {
    QAction* action = addAction(tr(b.Text));
    action->setObjectName(QString::fromLatin1(b.Command));
    action->setToolTip(tr(b.Tip));
    const std::string command = b.Command;
    // The command name is copied into the lambda, so each action runs its own search.
    connect(action, &QAction::triggered, this, [this, command] { (void)Search(command); });
  }
  addSeparator();
  QAction* prev = addAction(tr("< Prev"));
  prev->setObjectName(QStringLiteral("Prev"));
  prev->setToolTip(tr("The previous hit (Keypad -)"));
  connect(prev, &QAction::triggered, this, [page] { page(-1); });
  QAction* next = addAction(tr("Next >"));
  next->setObjectName(QStringLiteral("Next"));
  next->setToolTip(tr("The next hit (Keypad +)"));
  connect(next, &QAction::triggered, this, [page] { page(+1); });
  hits_ = new QLabel(this);
  hits_->setObjectName(QStringLiteral("hitCount"));
  hits_->setContentsMargins(8, 0, 8, 0);
  addWidget(hits_);
}

bool SearchBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == query_->lineEdit() && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      (void)Search("Find");
      // Returning true consumes the key, so no other handler sees this Enter.
      return true;
    }
  }
  return QToolBar::eventFilter(watched, event);
}

bool SearchBox::Search(std::string_view command) {
  const QString text = query_->currentText().trimmed();
  // An empty or blank query runs nothing; the caret goes back into the query with its text
  // selected.
  if (text.isEmpty()) {
    FocusQuery();
    return false;
  }
  run_line_(QuotedCommand(command, CodePageText(text, nullptr)));
  return true;
}

void SearchBox::FocusQuery() {
  query_->setFocus(Qt::ShortcutFocusReason);
  query_->lineEdit()->selectAll();
}

void SearchBox::Refresh(std::uint32_t position, std::uint32_t count, bool database) {
  QStringList recent;
  for (const std::string& entry : app::Settings().RecentSearches) {
    if (!entry.empty()) recent << FromCodePage(entry);
  }
  QStringList shown;
  for (int i = 0; i < query_->count(); ++i) shown << query_->itemText(i);
  // The list is rebuilt only when it differs, because clearing it also wipes the edit text, which
  // is then put back.
  if (shown != recent) {
    const QString typed = query_->currentText();
    query_->clear();
    query_->addItems(recent);
    query_->setCurrentText(typed);
  }
  if (!database) {
    // Without a database, the counter is left blank.
    hits_->clear();
  } else if (count == 0) {
    hits_->setText(tr("No hits"));
  } else {
    // The position counts from zero, so position 0 of 3 hits shows "Hit 1 of 3".
    hits_->setText(tr("Hit %1 of %2").arg(position + 1).arg(count));
  }
}

}  // namespace desktop
