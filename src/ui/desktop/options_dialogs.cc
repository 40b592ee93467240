/*
 * Shows the search, hit-list and file options as modal dialogs of check boxes, each box tied to
 * one bit of a flags word through a FlagBox row. FlagsDialog builds one box per row, checked from
 * the incoming word. After OK, Flags() writes the boxes back over only those bits, leaving every
 * other bit as it was. The search dialog adds a three-way synonyms choice above the boxes, kept in
 * two bits of which at most one is set. Each Ask function writes *flags only when OK closes its
 * dialog.
 */
#include "ui/desktop/options_dialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>
#include <span>
#include <vector>

#include "commands/options_commands.h"
#include "search/hit_list.h"
#include "search/hit_list_stack.h"
#include "search/query_clause.h"

namespace desktop {
namespace {

// One check box over one bit; `inverted` boxes are checked while the bit is clear (the bit says
// "do not").
struct FlagBox {
  const char* Caption;
  const char* Name;
  std::uint32_t Bit;
  // An inverted row shows the opposite of its bit: with kViewNoKeptHitList clear, "Load/save when
  // opening/closing" is checked.
  bool Inverted;
};

constexpr FlagBox kSearchBoxes[] = {
    {"Automatic &right truncation", "rightTruncation", search::kSearchRightTruncation, false},
    {"&Command line search dialog", "commandLineDialog", search::kSearchCommandLineDialog, false},
};

constexpr FlagBox kHitListBoxes[] = {
    {"&Stack automatically", "stackAutomatically", search::kViewStackAutomatically, false},
    {"&Wrap at either end", "wrapAtEitherEnd", search::kViewWrapAtEitherEnd, false},
    {"&Merge by narrowing", "mergeByNarrowing", search::kViewMergeByNarrowing, false},
    {"&Load/save when opening/closing", "keptHitList", search::kViewNoKeptHitList, true},
    {"&All records when opening without a hit list", "allRecords", search::kViewNoAllRecords, true},
};

constexpr FlagBox kFileBoxes[] = {
    {"Scan For De&leted Space", "scanDeletedSpace", commands::kFileScanDeletedSpace, false},
    {"New databases get local &definitions", "localDefinitions", commands::kFileCreateDefinitions,
     false},
    {"New databases get a local &button bar", "localButtonBar", commands::kFileCreateButtonBar,
     false},
    {"&Multi-user", "multiUser", commands::kFileMultiUser, false},
};

// A dialog of check boxes; Column() takes further controls above them.
class FlagsDialog : public QDialog {
 public:
  // The parent is the active window, which can be null, leaving the dialog top-level. The rows are
  // copied into rows_ so the boxes can be read back after exec().
  FlagsDialog(const char* name, const QString& title, std::span<const FlagBox> boxes,
              std::uint32_t flags)
      : QDialog(QApplication::activeWindow()), rows_(boxes.begin(), boxes.end()) {
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(title);
    column_ = new QVBoxLayout(this);
    for (const FlagBox& row : rows_) {
      auto* box = new QCheckBox(tr(row.Caption), this);
      box->setObjectName(QString::fromLatin1(row.Name));
      // A box is checked when the bit is set on a plain row, or when the bit is clear on an
      // inverted row.
      box->setChecked(((flags & row.Bit) != 0) != row.Inverted);
      column_->addWidget(box);
      boxes_.push_back(box);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column_->addWidget(buttons);
  }

  // The word with the boxes' bits set as they are checked.
  [[nodiscard]] std::uint32_t Flags(std::uint32_t flags) const {
    // boxes_ and rows_ were filled in the same loop, so index i pairs each box with its row. A bit
    // named by no row passes through unchanged.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      const bool set = boxes_[i]->isChecked() != rows_[i].Inverted;
      flags = set ? (flags | rows_[i].Bit) : (flags & ~rows_[i].Bit);
    }
    return flags;
  }

  // A widget inserted at index 0 of this column lands above the check boxes; the synonyms group is
  // placed this way.
  [[nodiscard]] QVBoxLayout* Column() const { return column_; }

 private:
  QVBoxLayout* column_;
  std::vector<FlagBox> rows_;
  std::vector<QCheckBox*> boxes_;
};

}  // namespace

bool AskSearchOptions(std::uint32_t* flags) {
  FlagsDialog dialog("searchOptions", QObject::tr("Search Options"), kSearchBoxes, *flags);
  // Synonyms: off, regular (a line is a trigger and its expansion) or wider (a line is a group).
  auto* synonyms = new QGroupBox(QObject::tr("Synonyms"), &dialog);
  auto* column = new QVBoxLayout(synonyms);
  auto* group = new QButtonGroup(&dialog);
  const char* const kNames[] = {"synonymsOff", "synonymsRegular", "synonymsWider"};
  const char* const kCaptions[] = {"&Off", "Re&gular", "W&ider"};
  for (int i = 0; i < 3; ++i) {
    auto* button = new QRadioButton(QObject::tr(kCaptions[i]), synonyms);
    button->setObjectName(QString::fromLatin1(kNames[i]));
    group->addButton(button, i);
    column->addWidget(button);
  }
  // Radio ids 0, 1 and 2 are Off, Regular and Wider. If both synonym bits are set, Regular is
  // shown because it is tested first.
  const int chosen = (*flags & search::kSearchRegularSynonyms) != 0 ? 1
                     : (*flags & search::kSearchWiderSynonyms) != 0 ? 2
                                                                    : 0;
  group->button(chosen)->setChecked(true);
  dialog.Column()->insertWidget(0, synonyms);
  if (dialog.exec() != QDialog::Accepted) return false;
  std::uint32_t word = dialog.Flags(*flags);
  // Both synonym bits are cleared before the chosen one is set, so the stored word never has both;
  // Off leaves both clear.
  word &= ~(search::kSearchRegularSynonyms | search::kSearchWiderSynonyms);
  if (group->checkedId() == 1) word |= search::kSearchRegularSynonyms;
  if (group->checkedId() == 2) word |= search::kSearchWiderSynonyms;
  *flags = word;
  return true;
}

bool AskHitListOptions(std::uint32_t* flags) {
  FlagsDialog dialog("hitListOptions", QObject::tr("Hit List Options"), kHitListBoxes, *flags);
  // On Cancel *flags is left exactly as passed in; the same holds for the file options below.
  if (dialog.exec() != QDialog::Accepted) return false;
  *flags = dialog.Flags(*flags);
  return true;
}

bool AskFileOptions(std::uint32_t* flags) {
  FlagsDialog dialog("fileOptions", QObject::tr("File Options"), kFileBoxes, *flags);
  if (dialog.exec() != QDialog::Accepted) return false;
  *flags = dialog.Flags(*flags);
  return true;
}

}  // namespace desktop
