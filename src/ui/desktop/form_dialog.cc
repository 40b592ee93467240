/*
 * Lays out a query form as labels and line edits placed in dialog units, with a column of buttons
 * at the right, and hands each button press to the commands layer. TakeBoxes copies the box texts
 * into the form's rows before each press, and ShowBoxes copies the rows back after a recall. A
 * search button closes the dialog holding that button and the command's text, which AskFindalike
 * returns. Index opens a browser for the box that last had focus; Save and Recall ask for a name
 * in a dialog of their own.
 */
#include "ui/desktop/form_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/messages.h"
#include "commands/form_commands.h"
#include "commands/workspace.h"
#include "definitions/definition_set.h"
#include "search/search_phrases.h"
#include "ui/desktop/code_page_text.h"

namespace desktop {
namespace {

constexpr int kButtonWidthUnits = 50;
constexpr int kButtonHeightUnits = 14;
constexpr int kButtonStepUnits = 18;  // a button and the gap below it
constexpr int kMarginUnits = 6;
constexpr std::size_t kBrowserRows = 200;

// Dialog units to pixels: a horizontal unit is a quarter of the average character width, a
// vertical one an eighth of the line height.
struct Units {
  int X;
  int Y;
  // With an average character width of 7 and a height of 16, Px(50) = 350 / 4 = 87 after integer
  // division, and Py(14) = 224 / 8 = 28.
  [[nodiscard]] int Px(int units) const { return units * X / 4; }
  [[nodiscard]] int Py(int units) const { return units * Y / 8; }
};

// The "Index Browser": terms of an index table, or the words of a vocabulary or pick list, to
// choose one from; a line above the list moves the index to what is typed.
bool Browse(const search::RowIndexChoice& choice, std::string* chosen) {
  storage::Database* db = commands::ActiveDatabase();
  QDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(QStringLiteral("indexBrowser"));
  dialog.setWindowTitle(QObject::tr("Index Browser"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* seek = new QLineEdit(&dialog);
  seek->setObjectName(QStringLiteral("seek"));
  auto* list = new QListWidget(&dialog);
  list->setObjectName(QStringLiteral("terms"));
  layout->addWidget(seek);
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
  // The lambda captures the locals by reference, which holds because it runs only inside this
  // function, before exec() returns.
  auto fill = [&] {
    list->clear();
    if (choice.Source != search::RowIndexSource::kIndex) {
      for (const std::string& word : choice.Words) list->addItem(FromCodePage(word));
    } else if (db != nullptr) {
      std::vector<std::string> terms;
      if (search::IndexExcerpt(&db->Index, db->CharValues, choice.IndexType, choice.Code,
                               CodePageText(seek->text(), nullptr), kBrowserRows, &terms)) {
        for (const std::string& term : terms) list->addItem(FromCodePage(term));
      }
    }
    // The first row is made current so that OK picks it without a click.
    if (list->count() > 0) list->setCurrentRow(0);
  };
  if (choice.Source == search::RowIndexSource::kIndex) {
    QObject::connect(seek, &QLineEdit::textEdited, &dialog, fill);
  } else {
    // Word lists are fixed, so the seek line is hidden and no refilling is connected.
    seek->hide();
  }
  fill();
  if (dialog.exec() != QDialog::Accepted || list->currentItem() == nullptr) return false;
  *chosen = CodePageText(list->currentItem()->text(), nullptr);
  return true;
}

// The "Save/Recall Search" dialog: a name typed or picked among the saved forms. For Recall its
// Delete removes the selected names at once.
bool AskFormName(bool recall, std::string* name) {
  QDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(QStringLiteral("saveRecallSearch"));
  dialog.setWindowTitle(QObject::tr("Save/Recall Search"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* edit = new QLineEdit(&dialog);
  edit->setObjectName(QStringLiteral("name"));
  edit->setMaxLength(static_cast<int>(search::kMaxSavedFormName));
  auto* list = new QListWidget(&dialog);
  list->setObjectName(QStringLiteral("names"));
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto fill = [list] {
    list->clear();
    for (const std::string& saved : search::SavedFormNames()) {
      // The entry under kLastFormKey, which the RecallLast button reads, is left out of the list.
      if (saved != search::kLastFormKey) list->addItem(FromCodePage(saved));
    }
  };
  fill();
  layout->addWidget(new QLabel(QObject::tr("&Name:"), &dialog));
  layout->addWidget(edit);
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  if (recall) {
    QPushButton* remove = buttons->addButton(QObject::tr("&Delete"), QDialogButtonBox::ActionRole);
    remove->setObjectName(QStringLiteral("delete"));
    // Delete removes every selected name at once, without asking, and then refills the list. The
    // lambda holds copies of the list pointer and of fill.
    QObject::connect(remove, &QPushButton::clicked, &dialog, [list, fill] {
      std::vector<std::string> names;
      for (QListWidgetItem* item : list->selectedItems()) {
        names.push_back(CodePageText(item->text(), nullptr));
      }
      commands::DeleteNamedForms(names);
      fill();
    });
  }
  layout->addWidget(buttons);
  // Picking a name in the list copies it into the name line, where it can still be edited before
  // OK.
  QObject::connect(list, &QListWidget::currentTextChanged, edit, &QLineEdit::setText);
  QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  edit->setFocus(Qt::OtherFocusReason);
  if (dialog.exec() != QDialog::Accepted) return false;
  *name = CodePageText(edit->text().trimmed(), nullptr);
  return !name->empty();
}

}  // namespace

FormDialog::FormDialog(search::QueryForm* form, QWidget* parent) : QDialog(parent), form_(form) {
  setObjectName(QStringLiteral("findalike"));
  setWindowTitle(FromCodePage(form->Title));
  const QFontMetrics metrics(font());
  const Units units{std::max(metrics.averageCharWidth(), 1), std::max(metrics.height(), 1)};
  int right = 0;
  // boxes_ gets one entry per row, null for a row without a field, so an index into boxes_ is also
  // the row index in TakeBoxes, ShowBoxes and last_row_. `right` keeps the rightmost edge of any
  // label or box, in units.
  for (std::size_t i = 0; i < form->Rows.size(); ++i) {
    const search::FormRow& row = form->Rows[i];
    const int id = static_cast<int>(i);
    auto* label = new QLabel(FromCodePage(row.Label), this);
    label->setObjectName(QStringLiteral("label%1").arg(search::RowLabelId(id)));
    label->setGeometry(units.Px(row.LabelX), units.Py(row.LabelY), units.Px(row.LabelWidth),
                       units.Py(row.LabelHeight));
    right = std::max(right, row.LabelX + row.LabelWidth);
    if (row.Field.empty()) {
      boxes_.push_back(nullptr);
      continue;
    }
    auto* box = new QLineEdit(FromCodePage(row.Text), this);
    box->setObjectName(QStringLiteral("box%1").arg(search::RowBoxId(id)));
    box->setMaxLength(static_cast<int>(search::kMaxBoxText));
    box->setGeometry(units.Px(row.BoxX), units.Py(row.BoxY), units.Px(row.BoxWidth),
                     std::max(units.Py(row.BoxHeight), box->sizeHint().height()));
    box->installEventFilter(this);
    label->setBuddy(box);
    boxes_.push_back(box);
    right = std::max(right, row.BoxX + row.BoxWidth);
  }
  // The buttons stand in one column at the form's right, the first one the default.
  const int column = std::max(right + kMarginUnits, form->Width - kButtonWidthUnits - kMarginUnits);
  int y = kMarginUnits;
  bool first = true;
  for (const search::FormButtonCaption& caption : search::FormButtons(form->Buttons)) {
    auto* button = new QPushButton(FromCodePage(caption.Caption), this);
    button->setObjectName(QStringLiteral("button%1").arg(static_cast<int>(caption.Button)));
    button->setGeometry(units.Px(column), units.Py(y), units.Px(kButtonWidthUnits),
                        units.Py(kButtonHeightUnits));
    // Only the first button is the default, and no button becomes default by taking focus, so
    // Enter in a box always presses the first button.
    button->setAutoDefault(false);
    if (first) button->setDefault(true);
    first = false;
    const search::FormButton which = caption.Button;
    connect(button, &QPushButton::clicked, this, [this, which] { Press(which); });
    y += kButtonStepUnits;
  }
  const int width = std::max(form->Width, column + kButtonWidthUnits + kMarginUnits);
  // After n buttons y is 6 + 18n, so three buttons need a form height of at least 66 units.
  const int height = std::max(form->Height, y + kMarginUnits);
  setFixedSize(units.Px(width), units.Py(height));
  // The first box that exists gets focus; a form without boxes leaves focus where Qt puts it.
  for (QLineEdit* box : boxes_) {
    if (box != nullptr) {
      box->setFocus(Qt::OtherFocusReason);
      break;
    }
  }
}

bool FormDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
      // The index of the last box to take focus is kept, so it still names that box after focus
      // moves to a button such as Index.
      if (boxes_[i] == watched) last_row_ = static_cast<int>(i);
    }
  }
  return QDialog::eventFilter(watched, event);
}

void FormDialog::TakeBoxes() {
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    // A row without a box gets an empty text. This relies on boxes_ having one entry per row of
    // the form.
    form_->Rows[i].Text = boxes_[i] != nullptr ? CodePageText(boxes_[i]->text(), nullptr) : "";
  }
}

void FormDialog::ShowBoxes() {
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    if (boxes_[i] != nullptr) boxes_[i]->setText(FromCodePage(form_->Rows[i].Text));
  }
}

void FormDialog::Press(search::FormButton button) {
  // The typed texts go into the form before any action, so search, Save and Index all see what is
  // on screen.
  TakeBoxes();
  switch (button) {
    case search::FormButton::kFind:
    case search::FormButton::kWiden:
    case search::FormButton::kNarrow:
    case search::FormButton::kExclude: {
      std::string text;
      // If the command refuses the press, the dialog stays open and no button or text is stored.
      if (!commands::PressFormSearchButton(*form_, button, &text)) return;
      pressed_ = button;
      text_ = std::move(text);
      accept();
      return;
    }
    case search::FormButton::kIndex:
      Index();
      return;
    case search::FormButton::kSave:
      Save();
      return;
    case search::FormButton::kRecall:
      Recall();
      return;
    case search::FormButton::kRecallLast:
      if (commands::RecallNamedForm(search::kLastFormKey, form_)) ShowBoxes();
      return;
    case search::FormButton::kCancel:
      reject();
      return;
    case search::FormButton::kHelp:
      return;  // there is no help system
  }
}

void FormDialog::Index() {
  // Nothing happens until some box has had focus, or when the last focused row has no box.
  if (last_row_ < 0 || boxes_[static_cast<std::size_t>(last_row_)] == nullptr) return;
  const storage::Database* db = commands::ActiveDatabase();
  if (db == nullptr) return;
  const search::RowIndexChoice choice = search::RowIndex(
      definitions::CurrentDefinitions(*db), form_->Rows[static_cast<std::size_t>(last_row_)]);
  std::string chosen;
  // The browser offers terms from the source that RowIndex picks from the current definitions for
  // that row. A chosen term replaces the box's text and is selected.
  if (!Browse(choice, &chosen)) return;
  QLineEdit* box = boxes_[static_cast<std::size_t>(last_row_)];
  box->setText(FromCodePage(chosen));
  box->selectAll();
  box->setFocus(Qt::OtherFocusReason);
}

void FormDialog::Save() {
  std::string name;
  if (!AskFormName(false, &name)) return;
  (void)commands::SaveNamedForm(*form_, name);
}

void FormDialog::Recall() {
  std::string name;
  if (!AskFormName(true, &name)) return;
  // ShowBoxes runs only when the recall succeeds; otherwise the boxes keep what the user typed.
  if (commands::RecallNamedForm(name, form_)) ShowBoxes();
}

bool AskFindalike(search::QueryForm* form, search::FormButton* pressed, std::string* text) {
  FormDialog dialog(form, QApplication::activeWindow());
  // On cancel *pressed and *text are left untouched; they are written only when a search button
  // closed the dialog.
  if (dialog.exec() != QDialog::Accepted) return false;
  *pressed = dialog.Pressed();
  *text = dialog.Text();
  return true;
}

bool ChooseFormFile(std::string* path) {
  const QString chosen = QFileDialog::getOpenFileName(
      QApplication::activeWindow(), QObject::tr("Open Findalike Dialog"), QString(),
      QObject::tr("Text files (*.txt);;All files (*)"));
  // An empty choice means the chooser was cancelled; a chosen path is returned as code page text.
  if (chosen.isEmpty()) return false;
  *path = CodePageText(chosen, nullptr);
  return true;
}

}  // namespace desktop
