/*
 * Builds the dialog that edits one button-bar button: a wrapping list of picture numbers, a
 * command line and a description. Each list entry carries its number as item data, which Button()
 * reads back. Delete Button sets removed_ before accepting, so after exec() returns Accepted the
 * caller checks Removed() before using Button().
 */
#include "ui/desktop/modify_button_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QIcon>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>
#include <vector>

#include "app/home_directory.h"
#include "commands/command_table.h"
#include "ui/desktop/code_page_text.h"

namespace desktop {
namespace {

// The built-in picture numbers, then the numbers of picture files the home directory holds.
std::vector<std::uint32_t> PictureNumbers(std::uint32_t current) {
  // Built-in numbers come first, 84 from 100 to 183 and 36 from 200 to 235, so picture-file
  // numbers always follow them.
  std::vector<std::uint32_t> numbers;
  for (std::uint32_t n = 100; n <= 183; ++n) numbers.push_back(n);
  for (std::uint32_t n = 200; n <= 235; ++n) numbers.push_back(n);
  std::vector<std::uint32_t> files;
  const QDir home(QString::fromStdString(app::HomeDirectory()));
  for (const QString& name : home.entryList(QDir::Files)) {
    // A name must be digits plus ".bmp" in any case; a stem that fails toUInt, such as "logo", is
    // skipped.
    if (name.size() < 5 || !name.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive)) continue;
    bool ok = false;
    const uint number = name.left(name.size() - 4).toUInt(&ok);
    if (ok && number >= commands::kFirstPictureFile) files.push_back(number);
  }
  // The button's own picture stays listed even when its file is gone, so confirming the dialog
  // keeps it; sort and unique drop the duplicate when the file exists.
  if (current >= commands::kFirstPictureFile) files.push_back(current);
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  numbers.insert(numbers.end(), files.begin(), files.end());
  return numbers;
}

}  // namespace

ModifyButtonDialog::ModifyButtonDialog(const commands::BarButton& button, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("modifyButton"));
  setWindowTitle(tr("Modify Button"));
  auto* form = new QFormLayout(this);

  pictures_ = new QListWidget(this);
  pictures_->setObjectName(QStringLiteral("pictures"));
  pictures_->setFlow(QListView::LeftToRight);
  pictures_->setWrapping(true);
  pictures_->setMaximumHeight(120);
  for (const std::uint32_t number : PictureNumbers(button.Picture)) {
    auto* entry = new QListWidgetItem(QString::number(number), pictures_);
    entry->setData(Qt::UserRole, number);
    std::string file;
    // An icon is set only when the lookup answers with the same number and a file name; other
    // entries show just their number.
    if (commands::ButtonPicture(number, &file) == number && !file.empty()) {
      entry->setIcon(QIcon(QPixmap(QString::fromStdString(file))));
    }
    // A button that is not present starts with no selection, so Button() falls back to
    // kDefaultPicture unless the user picks one.
    if (button.Present && number == button.Picture) pictures_->setCurrentItem(entry);
  }
  form->addRow(tr("&Button:"), pictures_);

  commands_ = new QLineEdit(FromCodePage(button.Commands), this);
  commands_->setObjectName(QStringLiteral("commands"));
  commands_->setMaxLength(static_cast<int>(commands::kMaxButtonCommands));
  commands_->setMinimumWidth(360);
  form->addRow(tr("&Commands:"), commands_);
  description_ = new QLineEdit(FromCodePage(button.Description), this);
  description_->setObjectName(QStringLiteral("description"));
  form->addRow(tr("&Description:"), description_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  QPushButton* insert = buttons->addButton(tr("&Insert Command"), QDialogButtonBox::ActionRole);
  insert->setObjectName(QStringLiteral("insertCommand"));
  QPushButton* remove = buttons->addButton(tr("De&lete Button"), QDialogButtonBox::ActionRole);
  remove->setObjectName(QStringLiteral("deleteButton"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(insert, &QPushButton::clicked, this, [this] { InsertCommand(); });
  connect(remove, &QPushButton::clicked, this, [this] {
    removed_ = true;
    accept();
  });
  form->addRow(buttons);
}

void ModifyButtonDialog::InsertCommand() {
  // Hidden commands are left out. insert() puts the picked name at the caret, replacing any
  // selected text, and cancelling the chooser changes nothing.
  QStringList names;
  for (const commands::CommandRow& row : commands::CommandTable()) {
    if ((row.Flags & commands::kHidden) == 0)
      names << FromCodePage(row.Name) + QStringLiteral("()");
  }
  bool ok = false;
  const QString picked =
      QInputDialog::getItem(this, tr("Insert Command"), tr("&Command:"), names, 0, false, &ok);
  if (ok) commands_->insert(picked);
}

commands::BarButton ModifyButtonDialog::Button() const {
  commands::BarButton button;
  const QListWidgetItem* picture = pictures_->currentItem();
  button.Picture =
      picture != nullptr ? picture->data(Qt::UserRole).toUInt() : commands::kDefaultPicture;
  button.Commands = CodePageText(commands_->text(), nullptr);
  button.Description = CodePageText(description_->text(), nullptr);
  // Present follows the command text alone: OK with empty commands gives an absent button,
  // whatever picture or description was chosen.
  button.Present = !button.Commands.empty();
  return button;
}

}  // namespace desktop
