/*
 * A dialog that builds one search clause from a field, an operator phrase and a value, with a list
 * of index terms near the value shown beside it. Picking a field refills the phrases and presets
 * the value. Picking a phrase enables or disables the value and refreshes the index. Each user
 * edit of the value may be completed from the index, and it refreshes the index again. Accept asks
 * the core for the clause text, which Text returns. AskSearchDialog runs this dialog, or the plain
 * search line dialog when a settings flag says so.
 */
#include "ui/desktop/search_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/messages.h"
#include "app/settings.h"
#include "commands/form_commands.h"
#include "commands/workspace.h"
#include "definitions/definition_set.h"
#include "search/query_clause.h"
#include "ui/desktop/code_page_text.h"

namespace desktop {
namespace {

// Terms the index list shows around the value.
constexpr std::size_t kIndexRows = 40;
// The longest value the value field accepts.
constexpr int kMaxValue = 74;

QString Message(unsigned id) { return FromCodePage(app::MessageText(id)); }

}  // namespace

SearchDialog::SearchDialog(storage::Database* db, char mode, QWidget* parent)
    : QDialog(parent),
      db_(db),
      fields_(search::SearchDialogFields(definitions::CurrentDefinitions(*db))) {
  setObjectName(QStringLiteral("searchDialog"));
  setWindowTitle(Message(commands::SearchDialogTitle(mode)));
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* form = new QFormLayout;
  field_ = new QComboBox(this);
  field_->setObjectName(QStringLiteral("field"));
  // The fields are listed before the signals are connected, so filling the list does not call
  // ChooseField; the constructor calls it once for the first field further down.
  for (const search::SearchField& field : fields_) field_->addItem(FromCodePage(field.Entry));
  form->addRow(tr("&Field:"), field_);
  phrase_ = new QComboBox(this);
  phrase_->setObjectName(QStringLiteral("phrase"));
  form->addRow(tr("&Operator:"), phrase_);
  value_ = new QLineEdit(this);
  value_->setObjectName(QStringLiteral("value"));
  value_->setMaxLength(kMaxValue);
  form->addRow(tr("&Value:"), value_);
  left->addLayout(form);
  auto* buttons = new QDialogButtonBox(Qt::Horizontal, this);
  QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
  ok->setObjectName(QStringLiteral("ok"));
  QPushButton* all = buttons->addButton(tr("Find &All Records"), QDialogButtonBox::ActionRole);
  all->setObjectName(QStringLiteral("allRecords"));
  QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
  cancel->setObjectName(QStringLiteral("cancel"));
  left->addStretch(1);
  left->addWidget(buttons);
  layout->addLayout(left, 1);

  auto* right = new QVBoxLayout;
  auto* index_label = new QLabel(tr("&Index:"), this);
  index_ = new QListWidget(this);
  index_->setObjectName(QStringLiteral("index"));
  index_label->setBuddy(index_);
  right->addWidget(index_label);
  right->addWidget(index_);
  layout->addLayout(right, 1);

  connect(field_, &QComboBox::currentIndexChanged, this, [this](int i) { ChooseField(i); });
  connect(phrase_, &QComboBox::currentIndexChanged, this, [this](int) { ChoosePhrase(); });
  connect(value_, &QLineEdit::textEdited, this, [this](const QString& t) { ValueEdited(t); });
  // A term chosen in the index becomes the value.
  connect(index_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    // Activating a term copies it and moves the focus to the value; a single click, handled below,
    // only copies it.
    value_->setText(item->text());
    // previous_ follows the chosen term, so the next completion starts from that term.
    previous_ = CodePageText(item->text(), nullptr);
    value_->setFocus(Qt::OtherFocusReason);
  });
  connect(index_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    value_->setText(item->text());
    previous_ = CodePageText(item->text(), nullptr);
  });
  connect(ok, &QPushButton::clicked, this, [this] { Accept(false); });
  connect(all, &QPushButton::clicked, this, [this] { Accept(true); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  ok->setDefault(true);
  ChooseField(0);
  value_->setFocus(Qt::OtherFocusReason);
  resize(640, 360);
}

unsigned SearchDialog::Phrase() const { return phrase_->currentData().toUInt(); }

void SearchDialog::ChooseField(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= fields_.size()) return;
  const search::SearchField& field = fields_[static_cast<std::size_t>(index)];
  // The phrase box's signals are held while it is refilled, so ChoosePhrase runs once at the end
  // instead of for every item added.
  const QSignalBlocker block(phrase_);
  phrase_->clear();
  // Each phrase's message id is stored as item data, which Phrase reads back.
  for (unsigned id : search::PhrasesFor(field.IndexType)) phrase_->addItem(Message(id), id);
  const QString preset = FromCodePage(search::PresetValue(field.IndexType));
  value_->setText(preset);
  previous_ = CodePageText(preset, nullptr);
  ChoosePhrase();
}

void SearchDialog::ChoosePhrase() {
  // The phrases that drop the value leave nothing to type.
  bool drops = false;
  // Scans every phrase; when no entry has the chosen id, the value stays enabled.
  for (const search::OperatorPhrase& phrase : search::kOperatorPhrases) {
    if (phrase.Id == Phrase()) drops = phrase.DropsValue;
  }
  value_->setEnabled(!drops);
  RefreshIndex();
}

void SearchDialog::ValueEdited(const QString& typed_text) {
  const search::SearchField& field = fields_[static_cast<std::size_t>(field_->currentIndex())];
  const std::string typed = CodePageText(typed_text, nullptr);
  std::string completed;
  if (search::CompleteSearchValue(&db_->Index, db_->CharValues, field.IndexType, field.Code,
                                  Phrase(), previous_, typed, &completed)) {
    // The added part stays selected, so that typing on replaces it.
    const QString shown = FromCodePage(completed);
    value_->setText(shown);
    // For example, typing "abc" that is completed to "abcdef" selects 3 characters starting at
    // position 3.
    value_->setSelection(static_cast<int>(typed_text.size()),
                         static_cast<int>(shown.size() - typed_text.size()));
  }
  // The setText above does not emit textEdited, so completion never re-enters; previous_ keeps
  // what was typed, not the completed text.
  previous_ = typed;
  RefreshIndex();
}

void SearchDialog::RefreshIndex() {
  const search::SearchField& field = fields_[static_cast<std::size_t>(field_->currentIndex())];
  std::vector<std::string> terms;
  // The list is cleared first, so it stays empty when the core finds no excerpt.
  index_->clear();
  if (!search::IndexExcerpt(&db_->Index, db_->CharValues, field.IndexType, field.Code,
                            CodePageText(value_->text(), nullptr), kIndexRows, &terms)) {
    return;
  }
  for (const std::string& term : terms) index_->addItem(FromCodePage(term));
  if (index_->count() > 0) index_->setCurrentRow(0);
}

void SearchDialog::Accept(bool all_records) {
  if (all_records) {
    text_.assign(1, '*');  // every record
  } else {
    const search::SearchField& field = fields_[static_cast<std::size_t>(field_->currentIndex())];
    text_ =
        search::BuildSearchClause(field.Written, Phrase(), CodePageText(value_->text(), nullptr));
    // When the core returns no clause, the dialog stays open.
    if (text_.empty()) return;
  }
  accept();
}

bool GrabSearchDialog(const QString& path, const QString& field, const QString& value) {
  storage::Database* db = commands::ActiveDatabase();
  if (db == nullptr) return false;
  SearchDialog dialog(db, 'F', QApplication::activeWindow());
  // The dialog is shown without exec, so the function can go on to fill it in and draw it.
  dialog.show();
  auto* fields = dialog.findChild<QComboBox*>(QStringLiteral("field"));
  const int chosen = fields->findText(field);
  // A field name that is not in the list leaves the first field chosen.
  if (chosen >= 0) fields->setCurrentIndex(chosen);
  auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("value"));
  edit->setFocus(Qt::OtherFocusReason);
  // Typed as keys, so that the completion and the index follow as they do for a user.
  for (const QChar c : value) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &press);
  }
  // Lets the dialog handle its pending events and lay itself out before it is drawn.
  QApplication::processEvents();
  return dialog.grab().save(path, "PNG");
}

bool AskSearchLine(char mode, std::string* text) {
  QStringList recent;
  // Empty entries in the recent searches are skipped.
  for (const std::string& entry : app::Settings().RecentSearches) {
    if (!entry.empty()) recent << FromCodePage(entry);
  }
  QInputDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(QStringLiteral("searchLine"));
  dialog.setWindowTitle(FromCodePage(app::MessageText(commands::SearchDialogTitle(mode))));
  dialog.setLabelText(QObject::tr("&Search for:"));
  dialog.setComboBoxItems(recent);
  dialog.setComboBoxEditable(true);
  dialog.setTextValue(QString());
  // A cancel and a blank entry both return false and leave *text as it was.
  if (dialog.exec() != QDialog::Accepted) return false;
  const std::string typed = CodePageText(dialog.textValue().trimmed(), nullptr);
  if (typed.empty()) return false;
  *text = typed;
  return true;
}

bool AskSearchDialog(char mode, std::string* text) {
  // When the command-line flag is set, the line dialog is used instead, even if there is no
  // database.
  if ((app::Settings().SearchFlags & search::kSearchCommandLineDialog) != 0) {
    return AskSearchLine(mode, text);
  }
  storage::Database* db = commands::ActiveDatabase();
  if (db == nullptr) return false;
  SearchDialog dialog(db, mode, QApplication::activeWindow());
  if (dialog.exec() != QDialog::Accepted) return false;
  *text = dialog.Text();
  return true;
}

}  // namespace desktop
