// The field type editor (FieldDefine): the listed types of the set on the left, the attributes of
// the chosen one on the right (data type, flags, font, limits, format template, default), and its
// comment file edited in place. Every rule (names, clashes, exclusive flags, which type may go)
// is the core's; the dialog only shows the draft and hands the user's changes to it.
#pragma once

#include <QDialog>
#include <array>
#include <string>

#include "commands/definition_commands.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace desktop {

class FieldDefineDialog : public QDialog {
 public:
  // Edits *draft, which must outlive the dialog; on OK the draft holds the user's types.
  FieldDefineDialog(const commands::EditorFrame& frame, definitions::FieldTypeDraft* draft,
                    QWidget* parent);

  void accept() override;

  [[nodiscard]] QListWidget* Types() const { return types_; }

  // The flag attributes as the dialog offers them, in the order of the attribute keywords.
  struct FlagBox {
    std::uint16_t Flag;
    const char* Caption;
  };
  static constexpr std::array<FlagBox, 14> kFlagBoxes = {{
      {definitions::kFlagComment, "&Comment"},
      {definitions::kFlagEncrypted, "&Encrypted"},
      {definitions::kFlagHidden, "&Hidden"},
      {definitions::kFlagInitialCaps, "Initial Ca&ps"},
      {definitions::kFlagLowercase, "&Lowercase"},
      {definitions::kFlagMandatory, "&Mandatory"},
      {definitions::kFlagPickList, "Pic&k List"},
      {definitions::kFlagReadonly, "&Read-only"},
      {definitions::kFlagRtl, "Right to le&ft"},
      {definitions::kFlagSpellcheck, "&Spellcheck"},
      {definitions::kFlagUnindexed, "&Unindexed"},
      {definitions::kFlagUppercase, "Upperc&ase"},
      {definitions::kFlagVocabulary, "&Vocabulary"},
      {definitions::kFlagWorm, "&Write once"},
  }};

 private:
  void AddType();
  void DeleteType();
  void ImportTypes();
  void EditComment();
  // Shows the type at `row`, or nothing when -1.
  void ShowType(int row);
  // Takes what the widgets show into the type shown.
  void TakeShown();
  void ShowFlags();
  [[nodiscard]] definitions::FieldType* Shown();

  commands::EditorFrame frame_;
  definitions::FieldTypeDraft* draft_;
  int shown_ = -1;
  bool showing_ = false;  // the widgets are being filled: their signals change nothing
  QListWidget* types_;
  QPushButton* delete_;
  QComboBox* data_type_;
  std::array<QCheckBox*, kFlagBoxes.size()> flags_{};
  QLineEdit* font_;
  QSpinBox* points_;
  QCheckBox* bold_;
  QCheckBox* italic_;
  QCheckBox* underline_;
  QCheckBox* strikeout_;
  QSpinBox* tab_size_;
  QSpinBox* max_chars_;
  QLineEdit* format_;
  QLineEdit* default_;
  QPushButton* comment_;
};

// The comment file of a field type, edited as plain text; the file is created first holding its
// own path in a comment line when it does not exist. True when the user saved it.
bool EditCommentFile(const std::string& path, QWidget* parent);

}  // namespace desktop
