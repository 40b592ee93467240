// The Search dialog ("Search"): a field, an operator phrase and a value make one clause; beside the
// value, the index around what is typed. The lists, the clause and the completion are the core's
// (search/search_phrases.h); the dialog draws them and hands back the text.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "search/search_phrases.h"
#include "storage/database.h"

class QComboBox;
class QLineEdit;
class QListWidget;

namespace desktop {

class SearchDialog : public QDialog {
 public:
  // `db` must outlive the dialog; `mode` is the search command's (seams.h: kModeFind ...).
  SearchDialog(storage::Database* db, char mode, QWidget* parent);
  // The search text after the dialog was accepted: the clause, or "*" for Find All Records.
  [[nodiscard]] const std::string& Text() const { return text_; }

 private:
  void ChooseField(int index);
  void ChoosePhrase();
  void ValueEdited(const QString& typed);
  void RefreshIndex();
  void Accept(bool all_records);
  [[nodiscard]] unsigned Phrase() const;

  storage::Database* db_;
  std::vector<search::SearchField> fields_;
  QComboBox* field_;
  QComboBox* phrase_;
  QLineEdit* value_;
  QListWidget* index_;
  std::string previous_;  // the value as typed before the last edit, for completion
  std::string text_;
};

// Draws the Search dialog over the active database into `path` (PNG), as a user sees it after
// choosing `field` and typing `value`; false when there is no database or the file cannot be
// written. For the pictures of the documentation.
[[nodiscard]] bool GrabSearchDialog(const QString& path, const QString& field,
                                    const QString& value);

// The core's Search dialog hook: the dialog over the active database; false when cancelled.
[[nodiscard]] bool AskSearchDialog(char mode, std::string* text);
// The search command-line dialog (SearchFlags bit 0x40): the text typed, or one of the recent
// searches; false when cancelled.
[[nodiscard]] bool AskSearchLine(char mode, std::string* text);

}  // namespace desktop
