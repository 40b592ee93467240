// A query-by-form ("Findalike") dialog, built from a form file: one label and one input box per
// row at the places the file gives (in dialog units), and the column of buttons the mask asks for.
// What the buttons mean (which need a hit list, the search text, saving and recalling forms) is
// the core's (commands/form_commands.h); the dialog draws and forwards.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "search/query_form.h"

class QLineEdit;

namespace desktop {

class FormDialog : public QDialog {
 public:
  // `form` must outlive the dialog; its rows' texts fill the boxes and are updated from them.
  FormDialog(search::QueryForm* form, QWidget* parent);
  // After the dialog was accepted: the search button pressed and the search text it gave.
  [[nodiscard]] search::FormButton Pressed() const { return pressed_; }
  [[nodiscard]] const std::string& Text() const { return text_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Press(search::FormButton button);
  void TakeBoxes();
  void ShowBoxes();
  void Index();
  void Save();
  void Recall();

  search::QueryForm* form_;
  std::vector<QLineEdit*> boxes_;  // one per row; nullptr for a row that only labels
  int last_row_ = -1;              // the row whose box last had the focus
  search::FormButton pressed_ = search::FormButton::kCancel;
  std::string text_;
};

// The core's Findalike hook.
[[nodiscard]] bool AskFindalike(search::QueryForm* form, search::FormButton* pressed,
                                std::string* text);
// The core's form file chooser ("Open Findalike Dialog").
[[nodiscard]] bool ChooseFormFile(std::string* path);

}  // namespace desktop
