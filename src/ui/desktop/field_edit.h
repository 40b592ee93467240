// The editor of one field in the record view. It shows the text of the field's headless editor
// (storage::EditorState) and sends every key to that editor (commands/field_editor.h), so that
// typing here, the caret commands and the field commands all change the one state the core
// holds; the widget only mirrors it. Mouse clicks and drags move the state's caret and selection.
#pragma once

#include <QPlainTextEdit>
#include <cstddef>
#include <functional>
#include <string_view>

#include "storage/database.h"

namespace desktop {

class FieldEdit : public QPlainTextEdit {
 public:
  // `db` must outlive the widget; the field is the record's slot `index`. `run_line` runs a
  // command line (the field moves of Ctrl+Up and Ctrl+Down); `changed` is called after every
  // change of text, caret or current field.
  FieldEdit(storage::Database* db, std::size_t index,
            std::function<void(std::string_view)> run_line, std::function<void()> changed,
            QWidget* parent);

  // Shows the state's text, caret and selection, and the hit words of the hit list.
  void ShowState();
  [[nodiscard]] std::size_t Index() const { return index_; }
  // Whether typing may change the field (not read-only, not showing derived text).
  [[nodiscard]] bool Editable() const;
  // A field placed by a screen layout keeps the layout's height instead of growing with its text.
  void KeepHeight(int height);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  [[nodiscard]] storage::EditorState* State() const;
  // False once the database is closed: the widget may still get events (a resize as the frame
  // closes) after the record it shows is gone, until its window is deleted.
  [[nodiscard]] bool DatabaseOpen() const;
  void TakeCursorFromWidget();
  void FitHeight();
  void Highlight();
  // Queues a command line to run after the current event, as buttons and mouse commands do.
  void Post(std::string_view line);

  storage::Database* db_;
  std::size_t index_;
  std::function<void(std::string_view)> run_line_;
  std::function<void()> changed_;
  bool typing_ = false;   // the last key typed text: the next one continues the undo step
  bool showing_ = false;  // the widget is being set from the state: do not copy it back
  int kept_height_ = 0;   // a layout's height; 0: fit the text
};

}  // namespace desktop
