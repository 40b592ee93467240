/*
 * Qt dialogs that answer the core's questions about records: which deleted record to bring back,
 * which record type, a record's name, its parent and child lists, which relative to abandon, and
 * which activity log categories to keep. Each function takes its starting value through a pointer
 * and runs one modal dialog over the active window. It writes back code page text or a number only
 * when the user accepts, so a false return leaves the output untouched. InstallRecordDialogs hands
 * all of them to the command layer, and RemoveRecordDialogs clears the same six hooks.
 */
#include "ui/desktop/record_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/activity_log.h"
#include "commands/active_record.h"
#include "commands/kin_commands.h"
#include "commands/shell_state.h"
#include "storage/record_ops.h"
#include "ui/desktop/code_page_text.h"

namespace desktop {
namespace {

// A list to pick one line from; the index of the line picked, or -1 when cancelled.
int PickLine(const char* object_name, const QString& title, const QString& label,
             const QStringList& lines) {
  // With no lines there is nothing to choose, so no dialog is shown and the caller gets the same
  // -1 as for a cancel.
  if (lines.isEmpty()) return -1;
  QInputDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(QString::fromLatin1(object_name));
  dialog.setWindowTitle(title);
  dialog.setLabelText(label);
  dialog.setComboBoxItems(lines);
  dialog.setComboBoxEditable(false);
  // Shows the items as a list rather than a drop-down, and with editing off the accepted text can
  // only be one of the lines.
  dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
  if (dialog.exec() != QDialog::Accepted) return -1;
  // The index comes from looking up the accepted text, so it is the index of the first line that
  // has that text.
  return static_cast<int>(lines.indexOf(dialog.textValue()));
}

bool ChooseUndelete(std::span<const storage::UndeleteChoice> choices, std::uint32_t* free_index) {
  QStringList lines;
  for (const storage::UndeleteChoice& choice : choices) {
    // The number keeps two deleted records with the same first field apart.
    lines << QStringLiteral("%1  %2").arg(lines.size() + 1).arg(FromCodePage(choice.Label));
  }
  // The lines are built in the order of choices, so the picked index is also an index into
  // choices; the first line reads "1  " followed by its label.
  const int picked = PickLine("undeleteChooser", QStringLiteral("Undelete Record"),
                              QStringLiteral("&Deleted records:"), lines);
  // On a cancel or an empty list, *free_index is not written.
  if (picked < 0) return false;
  *free_index = choices[static_cast<std::size_t>(picked)].FreeIndex;
  return true;
}

bool ChooseRecordType(std::span<const std::string> types, std::string* chosen) {
  QStringList names;
  for (const std::string& type : types) names << FromCodePage(type);
  QInputDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(QStringLiteral("chooseRecordType"));
  dialog.setWindowTitle(QStringLiteral("Choose Record Type"));
  dialog.setLabelText(QStringLiteral("&Record type:"));
  dialog.setComboBoxItems(names);
  dialog.setComboBoxEditable(true);  // a template file's name may be typed
  // The dialog starts from the caller's current choice, which may also be a name that is not in
  // the list.
  dialog.setTextValue(FromCodePage(*chosen));
  // On a cancel, *chosen keeps what it held.
  if (dialog.exec() != QDialog::Accepted) return false;
  *chosen = CodePageText(dialog.textValue(), nullptr);
  return true;
}

bool AskRecordName(std::string* name) {
  QInputDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(QStringLiteral("recordName"));
  dialog.setWindowTitle(QStringLiteral("Record Name"));
  dialog.setLabelText(QStringLiteral("&Name (empty for none):"));
  dialog.setTextValue(FromCodePage(*name));
  // Limits the name to 31 characters while typing; an empty name is accepted.
  if (auto* edit = dialog.findChild<QLineEdit*>()) edit->setMaxLength(31);
  if (dialog.exec() != QDialog::Accepted) return false;
  *name = CodePageText(dialog.textValue(), nullptr);
  return true;
}

bool AskKin(std::string* parents, std::string* children) {
  QDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(QStringLiteral("modifyKin"));
  dialog.setWindowTitle(QStringLiteral("Modify Kin"));
  auto* form = new QFormLayout(&dialog);
  auto* parent_edit = new QLineEdit(FromCodePage(*parents), &dialog);
  parent_edit->setObjectName(QStringLiteral("parents"));
  auto* child_edit = new QLineEdit(FromCodePage(*children), &dialog);
  child_edit->setObjectName(QStringLiteral("children"));
  form->addRow(QStringLiteral("&Parents:"), parent_edit);
  form->addRow(QStringLiteral("&Children:"), child_edit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  // The dialog is 480 pixels wide and exactly as tall as the form needs.
  dialog.resize(480, dialog.sizeHint().height());
  if (dialog.exec() != QDialog::Accepted) return false;
  *parents = CodePageText(parent_edit->text(), nullptr);
  *children = CodePageText(child_edit->text(), nullptr);
  return true;
}

bool ChooseRelative(std::span<const std::uint32_t> relatives, std::uint32_t* chosen) {
  QStringList lines;
  // Each relative is shown by its record number, so 12 becomes "Record 12".
  for (const std::uint32_t number : relatives) lines << QStringLiteral("Record %1").arg(number);
  const int picked = PickLine("relativeChooser", QStringLiteral("Abandon"),
                              QStringLiteral("&Relative:"), lines);
  if (picked < 0) return false;
  *chosen = relatives[static_cast<std::size_t>(picked)];
  return true;
}

bool EditLogFlags(std::uint32_t* flags) {
  struct Category {
    std::uint32_t Bit;
    const char* Text;
  };
  // Each check box stands for one bit of the flags, and the & marks the key that ticks it.
  static constexpr Category kCategories[] = {
      {app::kLogCommands, "&Commands"},         {app::kLogFiles, "&Files"},
      {app::kLogImportLines, "&Import lines"},  {app::kLogProgress, "&Progress"},
      {app::kLogSearches, "&Searches"},         {app::kLogMessages, "&Messages"},
      {app::kLogRecords, "&Records"},           {app::kLogTimes, "&Times"},
      {app::kLogStart, "Start-&up"},            {app::kLogLoads, "&Loads"},
  };
  QDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(QStringLiteral("logOptions"));
  dialog.setWindowTitle(QStringLiteral("Log Options"));
  auto* layout = new QVBoxLayout(&dialog);
  std::vector<std::pair<QCheckBox*, std::uint32_t>> boxes;
  for (const Category& category : kCategories) {
    auto* box = new QCheckBox(QString::fromLatin1(category.Text), &dialog);
    // The name ends in the bit in hexadecimal without leading zeros, so a bit of 0x20 gives
    // "logFlag20".
    box->setObjectName(QStringLiteral("logFlag%1").arg(category.Bit, 0, 16));
    box->setChecked((*flags & category.Bit) != 0);
    layout->addWidget(box);
    boxes.emplace_back(box, category.Bit);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  // On a cancel, *flags keeps its value.
  if (dialog.exec() != QDialog::Accepted) return false;
  // Bits the dialog does not offer are kept as they were.
  for (const auto& [box, bit] : boxes) {
    if (box->isChecked()) {
      *flags |= bit;
    } else {
      *flags &= ~bit;
    }
  }
  return true;
}

}  // namespace

void InstallRecordDialogs() {
  // Four hooks are set through the command layer's setters and two by writing the Hooks fields;
  // RemoveRecordDialogs clears these same six.
  commands::SetUndeleteChooser(ChooseUndelete);
  commands::SetRecordNameDialog(AskRecordName);
  commands::SetModifyKinDialog(AskKin);
  commands::SetRelativeChooser(ChooseRelative);
  commands::Hooks().EditLogFlags = EditLogFlags;
  commands::Hooks().ChooseRecordType = ChooseRecordType;
}

void RemoveRecordDialogs() {
  // Undoes each assignment made by InstallRecordDialogs, in the same order.
  commands::SetUndeleteChooser(nullptr);
  commands::SetRecordNameDialog(nullptr);
  commands::SetModifyKinDialog(nullptr);
  commands::SetRelativeChooser(nullptr);
  commands::Hooks().EditLogFlags = nullptr;
  commands::Hooks().ChooseRecordType = nullptr;
}

}  // namespace desktop
