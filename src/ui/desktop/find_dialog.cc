/*
 * Builds a modal Find or Replace dialog preset with the caller's text and flag word. On OK it
 * writes the text back, and the replacement too for Replace, as code page text. In the flag word
 * it changes only the match-case, whole-word and whole-record bits.
 */
#include "ui/desktop/find_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/desktop/code_page_text.h"

namespace desktop {
namespace {

constexpr int kMaxFindText = 62;
constexpr std::uint32_t kMatchCase = 0x1;
constexpr std::uint32_t kWholeWord = 0x2;
constexpr std::uint32_t kWholeRecord = 0x8;

QCheckBox* Option(const QString& text, const char* name, bool on, QWidget* parent) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setChecked(on);
  return box;
}

}  // namespace

bool AskFind(bool replace, std::string* what, std::string* with, std::uint32_t* flags) {
  // The dialog lives on the stack under the active window, and exec() blocks until it closes, so
  // the widgets read after exec() are still alive.
  QDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(replace ? QStringLiteral("replace") : QStringLiteral("find"));
  dialog.setWindowTitle(replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* form = new QFormLayout;
  auto* find = new QLineEdit(FromCodePage(*what), &dialog);
  find->setObjectName(QStringLiteral("what"));
  find->setMaxLength(kMaxFindText);
  form->addRow(QStringLiteral("Fi&nd what:"), find);
  // The replacement box exists only for Replace. In the Find dialog it stays null and *with is
  // left untouched.
  QLineEdit* replacement = nullptr;
  if (replace) {
    replacement = new QLineEdit(FromCodePage(*with), &dialog);
    replacement->setObjectName(QStringLiteral("with"));
    replacement->setMaxLength(kMaxFindText);
    form->addRow(QStringLiteral("Re&place with:"), replacement);
  }
  layout->addLayout(form);
  QCheckBox* match_case =
      Option(QStringLiteral("Match &case"), "matchCase", (*flags & kMatchCase) != 0, &dialog);
  QCheckBox* whole_word = Option(QStringLiteral("Match &whole word only"), "wholeWord",
                                 (*flags & kWholeWord) != 0, &dialog);
  QCheckBox* whole_record = Option(QStringLiteral("Search the whole &record"), "wholeRecord",
                                   (*flags & kWholeRecord) != 0, &dialog);
  layout->addWidget(match_case);
  layout->addWidget(whole_word);
  layout->addWidget(whole_record);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  find->selectAll();
  find->setFocus();
  // Cancel, or OK with an empty find text, returns false and leaves *what, *with and *flags as
  // they were.
  if (dialog.exec() != QDialog::Accepted || find->text().isEmpty()) return false;
  *what = CodePageText(find->text(), nullptr);
  if (replacement != nullptr) *with = CodePageText(replacement->text(), nullptr);
  // Bits the dialog does not show pass through unchanged: flags 0x5 with only the whole-word box
  // ticked become 0x6.
  std::uint32_t chosen = *flags & ~(kMatchCase | kWholeWord | kWholeRecord);
  if (match_case->isChecked()) chosen |= kMatchCase;
  if (whole_word->isChecked()) chosen |= kWholeWord;
  if (whole_record->isChecked()) chosen |= kWholeRecord;
  *flags = chosen;
  return true;
}

}  // namespace desktop
