/*
 * Shows one record field's headless editor state in a QPlainTextEdit. Keys become editor keys or
 * typed text, which the commands layer applies to storage::EditorState; ShowState then rewrites
 * the widget's text, selection and hit marks from that state. Caret and selection changes from the
 * widget go back through TakeCursorFromWidget as byte positions, and the showing_ flag blocks that
 * copy while ShowState moves the cursor itself. Each access to the state first checks that the
 * database is still open and the slot index is in range. Command lines from mouse buttons and text
 * buttons are queued to run after the current event.
 */
#include "ui/desktop/field_edit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "app/settings.h"
#include "commands/dispatcher.h"
#include "commands/edit_commands.h"
#include "commands/field_button.h"
#include "commands/field_editor.h"
#include "commands/shell_state.h"
#include "commands/workspace.h"
#include "definitions/data_type.h"
#include "search/hit_list.h"
#include "search/words.h"
#include "storage/record_seams.h"
#include "ui/desktop/code_page_text.h"

namespace desktop {
namespace {

// A multi-line field grows with its text up to this many lines, then scrolls.
constexpr int kMaxShownLines = 16;

// 0x00BBGGRR, as the settings hold colours.
QColor FromColorRef(std::uint32_t ref) {
  // The low byte is red, the next green, the next blue, and the top byte is dropped: 0x00336699
  // gives QColor(0x99, 0x66, 0x33).
  return QColor(static_cast<int>(ref & 0xFF), static_cast<int>((ref >> 8) & 0xFF),
                static_cast<int>((ref >> 16) & 0xFF));
}

// Only these keys go to the field editor as caret or delete keys. Any other key gives nullopt:
// keyPressEvent then treats it as Enter, typed text or an unhandled key, and IsAcceleratorKey
// gives it to the frame when Ctrl or Alt is held.
std::optional<commands::EditorKey> EditorKeyOf(int key) {
  using commands::EditorKey;
  switch (key) {
    case Qt::Key_Left:
      return EditorKey::kLeft;
    case Qt::Key_Right:
      return EditorKey::kRight;
    case Qt::Key_Up:
      return EditorKey::kUp;
    case Qt::Key_Down:
      return EditorKey::kDown;
    case Qt::Key_Home:
      return EditorKey::kHome;
    case Qt::Key_End:
      return EditorKey::kEnd;
    case Qt::Key_Delete:
      return EditorKey::kDelete;
    case Qt::Key_Backspace:
      return EditorKey::kBackspace;
    default:
      return std::nullopt;
  }
}

// Keys that belong to the frame's accelerators rather than to the text: a key with Ctrl or Alt,
// a function key, Insert, and the keypad's operators.
bool IsAcceleratorKey(const QKeyEvent& key) {
  const Qt::KeyboardModifiers mods = key.modifiers();
  const int k = key.key();
  // With Ctrl or Alt held, an editor key such as Ctrl+Left stays with the text. Any other key,
  // such as Ctrl+S, goes to the frame.
  if ((mods & (Qt::ControlModifier | Qt::AltModifier)) != 0) {
    // Ctrl with the caret keys moves by words and fields, which the editor does itself.
    return !EditorKeyOf(k).has_value();
  }
  // This range test relies on Qt's function key codes being consecutive from F1 to F35.
  if (k >= Qt::Key_F1 && k <= Qt::Key_F35) return true;
  if (k == Qt::Key_Insert) return true;
  // Shift+Delete belongs to the frame, while plain Delete still deletes in the text.
  if (k == Qt::Key_Delete && (mods & Qt::ShiftModifier) != 0) return true;
  // Only the keypad's operators count, through KeypadModifier. The same characters from the main
  // keyboard are typed as text.
  if ((mods & Qt::KeypadModifier) != 0 &&
      (k == Qt::Key_Plus || k == Qt::Key_Minus || k == Qt::Key_Asterisk || k == Qt::Key_Slash)) {
    return true;
  }
  return false;
}

// Text holds only code page characters; the user learns where something was lost.
void WarnUnmapped() {
  // Called whenever CodePageText reports a nonzero count of unmapped characters; only the status
  // line is set and the typing still goes ahead.
  commands::SetStatusLine("A character has no place in the code page: it became ?");
}

}  // namespace

// The slot is read here without the range check that State() makes, so `index` must name an
// existing slot of the record when the widget is built.
FieldEdit::FieldEdit(storage::Database* db, std::size_t index,
                     std::function<void(std::string_view)> run_line, std::function<void()> changed,
                     QWidget* parent)
    : QPlainTextEdit(parent),
      db_(db),
      index_(index),
      run_line_(std::move(run_line)),
      changed_(std::move(changed)) {
  // With this set, Tab moves focus to the next widget instead of inserting a tab, so Tab never
  // reaches keyPressEvent as text.
  setTabChangesFocus(true);
  setContextMenuPolicy(Qt::NoContextMenu);  // its Cut and Paste would bypass the field's editor
  setAcceptDrops(false);
  // Without input methods, text reaches the field only through keyPressEvent and
  // insertFromMimeData, which both go through the core's editor.
  setAttribute(Qt::WA_InputMethodEnabled, false);
  // Undo is kept by the core through RememberForUndo, so the widget's own undo stack stays off.
  setUndoRedoEnabled(false);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setObjectName(QStringLiteral("field%1").arg(index));
  const storage::FieldSlot& slot = db_->Record.Fields[index_];
  const definitions::FieldType& type = slot.Type;
  // The size never goes below 6 points: a type with Points 0 or 4 is shown at 6. Weights of 700
  // and above show as bold.
  QFont font(QString::fromStdString(type.Font), std::max(6, type.Points));
  font.setStyleHint(QFont::TypeWriter);
  font.setBold(type.Weight >= 700);
  font.setItalic(type.Italic);
  font.setUnderline(type.Underline);
  font.setStrikeOut(type.Strikeout);
  setFont(font);
  // Only multi-line editors wrap at the widget's width. A single-line field scrolls sideways
  // inside its one line and never shows a horizontal bar.
  const bool multi_line = slot.Editor.has_value() && slot.Editor->MultiLine;
  setLineWrapMode(multi_line ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  if (!multi_line) setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // These flags are set once here. The key and paste handlers call Editable() again on every
  // event, so they follow later changes to ChangesAllowed.
  setReadOnly(!Editable());
  // Read-only text still shows a caret and selects with the mouse and keys.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard |
                          (Editable() ? Qt::TextEditable : Qt::NoTextInteraction));
  // Both signals copy the widget's cursor into the state, so mouse clicks and drags move the
  // core's caret and selection.
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { TakeCursorFromWidget(); });
  connect(this, &QPlainTextEdit::selectionChanged, this, [this] { TakeCursorFromWidget(); });
  ShowState();
}

// Only pointers are compared, so db_ is never read through until it matches a database that is
// still open.
bool FieldEdit::DatabaseOpen() const {
  for (const std::unique_ptr<storage::Database>& open : commands::OpenDatabases()) {
    if (open.get() == db_) return true;
  }
  return false;
}

// Null when the database is closed, the index is past the record's fields, or the slot has no
// editor.
storage::EditorState* FieldEdit::State() const {
  if (!DatabaseOpen() || index_ >= db_->Record.Fields.size()) return nullptr;
  std::optional<storage::EditorState>& editor = db_->Record.Fields[index_].Editor;
  return editor.has_value() ? &*editor : nullptr;
}

// The field is editable only when all of these hold: the slot has an editor, the editor is not
// read-only, the slot holds no Raw value, and the database allows changes.
bool FieldEdit::Editable() const {
  if (!DatabaseOpen() || index_ >= db_->Record.Fields.size()) return false;
  const storage::FieldSlot& slot = db_->Record.Fields[index_];
  return slot.Editor.has_value() && !slot.Editor->ReadOnly && !slot.Raw.has_value() &&
         storage::ChangesAllowed(*db_);
}

void FieldEdit::ShowState() {
  const storage::EditorState* state = State();
  if (state == nullptr) return;
  showing_ = true;
  // The document is rebuilt only when the text differs, so a change of caret alone keeps the
  // existing layout and scroll position.
  const QString text = ShownText(state->Text);
  if (toPlainText() != text) setPlainText(text);
  QTextCursor cursor = textCursor();
  // The anchor is set first and the caret second with KeepAnchor, which keeps the selection's
  // direction: anchor 10 and caret 3 select backwards with the caret at 3.
  cursor.setPosition(WidgetPosition(state->Text, state->Anchor));
  cursor.setPosition(WidgetPosition(state->Text, state->Caret), QTextCursor::KeepAnchor);
  setTextCursor(cursor);
  // Every signal fired by setTextCursor arrives while showing_ is true, so TakeCursorFromWidget
  // skips it and does not write the converted positions back.
  showing_ = false;
  Highlight();
  FitHeight();
}

void FieldEdit::Highlight() {
  QList<QTextEdit::ExtraSelection> marks;
  const storage::EditorState* state = State();
  if (state == nullptr) {
    setExtraSelections(marks);
    return;
  }
  const search::HitList* hits = storage::RecordHitList(*db_);
  const storage::FieldSlot& slot = db_->Record.Fields[index_];
  // Words are marked only when there is a hit list with hit words, and only in fields whose kind
  // has no bit of kKindValueMask set.
  if (hits != nullptr && !hits->HitWords.Block.empty() &&
      (slot.Type.Type.Kind & definitions::kKindValueMask) == 0) {
    QTextCharFormat format;
    format.setBackground(FromColorRef(app::Settings().HitBackColor));
    format.setForeground(FromColorRef(app::Settings().HitTextColor));
    std::size_t cursor = 0;
    std::string_view word;
    const std::string_view text = state->Text;
    while (search::NextFieldWord(db_->CharValues, text, &cursor, &word)) {
      if (!search::HitWordLookup(*hits, word, 0, slot.Type.Code)) continue;
      // The word is a view into the state's text, so its byte offset is a pointer difference: a
      // 4-byte word starting at text.data() + 5 marks bytes 5 to 9.
      const auto start = static_cast<std::size_t>(word.data() - text.data());
      QTextEdit::ExtraSelection mark;
      mark.format = format;
      mark.cursor = QTextCursor(document());
      mark.cursor.setPosition(WidgetPosition(text, start));
      mark.cursor.setPosition(WidgetPosition(text, start + word.size()), QTextCursor::KeepAnchor);
      marks.push_back(mark);
    }
  }
  // This is always called, even with no marks, so stale marks vanish when the hits change.
  setExtraSelections(marks);
}

void FieldEdit::KeepHeight(int height) {
  // A nonzero kept height makes FitHeight return at once, so later text changes no longer resize
  // the field.
  kept_height_ = height;
  setFixedHeight(height);
}

void FieldEdit::FitHeight() {
  if (kept_height_ > 0) return;
  int lines = 0;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    // Each block counts its laid-out lines, and at least one, so an empty paragraph or one not yet
    // laid out still takes a line.
    lines += std::max(1, block.layout() != nullptr ? block.layout()->lineCount() : 1);
  }
  const storage::EditorState* state = State();
  const bool multi_line = state != nullptr && state->MultiLine;
  // A multi-line field shows 2 to 16 lines: 1 line of text still gets 2 lines, and 20 lines get 16
  // and scroll. A single-line field always shows 1.
  lines = multi_line ? std::clamp(lines, 2, kMaxShownLines) : 1;
  const QMargins margins = contentsMargins();
  // For example, 3 lines at a line spacing of 15 with a document margin of 4 and no contents
  // margins give 45 + 8 + 0 + 2 = 55 pixels.
  const int height = lines * fontMetrics().lineSpacing() +
                     static_cast<int>(2 * document()->documentMargin()) + margins.top() +
                     margins.bottom() + 2;
  // The height is set only when it changes. setFixedHeight causes a resize, and resizeEvent calls
  // FitHeight again, so this check ends that repeat.
  if (this->height() != height) setFixedHeight(height);
}

void FieldEdit::TakeCursorFromWidget() {
  if (showing_) return;
  storage::EditorState* state = State();
  if (state == nullptr) return;
  const QTextCursor cursor = textCursor();
  // Widget positions are turned back into byte offsets of the state's text. changed_ runs after
  // every cursor move, including moves the widget makes on its own.
  state->Anchor = BytePosition(state->Text, cursor.anchor());
  state->Caret = BytePosition(state->Text, cursor.position());
  if (changed_) changed_();
}

bool FieldEdit::event(QEvent* event) {
  // Let the frame's accelerators have their keys; everything else is the editor's.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (IsAcceleratorKey(*key)) {
      event->ignore();
      return true;
    }
    event->accept();
    return true;
  }
  return QPlainTextEdit::event(event);
}

void FieldEdit::keyPressEvent(QKeyEvent* event) {
  storage::EditorState* state = State();
  if (state == nullptr) return;
  const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
  const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
  const int key = event->key();
  // Every key ends a run of typing; only a printable key sets typing_ again. So any other key
  // between two typed characters starts a new undo step.
  const bool was_typing = std::exchange(typing_, false);
  // Field and record moves are commands of their own: the record view follows the current field.
  if (ctrl && (key == Qt::Key_Up || key == Qt::Key_Down)) {
    run_line_(key == Qt::Key_Up ? "FieldUp" : "FieldDown");
    return;
  }
  if (ctrl && (key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
    run_line_(key == Qt::Key_PageUp ? "StartOfRecord" : "EndOfRecord");
    return;
  }
  if (const std::optional<commands::EditorKey> editor_key = EditorKeyOf(key)) {
    const bool deletes = *editor_key == commands::EditorKey::kDelete ||
                         *editor_key == commands::EditorKey::kBackspace;
    // Each Delete or Backspace is remembered as its own undo step. Caret keys run even on a
    // read-only field, so its caret still moves, but delete keys run only when the field is
    // editable.
    if (deletes && Editable()) commands::RememberForUndo(*db_, index_);
    if (Editable() || !deletes) (void)commands::PressKey(state, *editor_key, shift, ctrl);
  } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (Editable()) {
      // Enter stores the line break as the two bytes CR LF, as a single undo step.
      commands::RememberForUndo(*db_, index_);
      (void)commands::TypeText(state, "\r\n");
    }
  } else if (!event->text().isEmpty() && event->text().front().isPrint() &&
             (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
    if (Editable()) {
      // A run of typing is undone as one.
      if (!was_typing) commands::RememberForUndo(*db_, index_);
      typing_ = true;
      std::size_t unmapped = 0;
      (void)commands::TypeText(state, CodePageText(event->text(), &unmapped));
      if (unmapped != 0) WarnUnmapped();
    }
  } else {
    // Unhandled keys are ignored, so Qt passes them on to the parent widgets.
    event->ignore();
    return;
  }
  // Every handled key re-shows the state and reports a change, even when a read-only field dropped
  // the key.
  ShowState();
  if (changed_) changed_();
}

// Pasted text goes through the core's editor as one undo step. When the field is not editable or
// the data has no text, nothing happens.
void FieldEdit::insertFromMimeData(const QMimeData* source) {
  storage::EditorState* state = State();
  if (state == nullptr || !Editable() || !source->hasText()) return;
  std::size_t unmapped = 0;
  commands::RememberForUndo(*db_, index_);
  (void)commands::TypeText(state, CodePageText(source->text(), &unmapped));
  if (unmapped != 0) WarnUnmapped();
  ShowState();
  if (changed_) changed_();
}

void FieldEdit::Post(std::string_view line) {
  // The line is queued without a window. A zero-time timer then runs an empty line, which drains
  // the queue once the current event is done. The timer's context is window(), so the call is
  // dropped if that window is destroyed first. The lambda holds its own copy of run_line_, so it
  // does not rely on this widget still existing.
  commands::PostCommandLine(commands::kNoWindow, line);
  // An empty line runs nothing and then takes the queue.
  QTimer::singleShot(0, window(), [run = run_line_] { run(""); });
}

void FieldEdit::mousePressEvent(QMouseEvent* event) {
  typing_ = false;
  const Qt::MouseButton button = event->button();
  // The left button keeps Qt's own handling, so it sets the caret and selects as usual.
  if (button != Qt::RightButton && button != Qt::MiddleButton) {
    QPlainTextEdit::mousePressEvent(event);
    return;
  }
  // The middle and right buttons put the caret where they are pressed and run their command
  // lines (the MiddleMouse and RightMouse settings).
  setFocus(Qt::MouseFocusReason);
  // Setting the cursor fires cursorPositionChanged, so the state's caret is already at the click
  // when the queued line later runs.
  setTextCursor(cursorForPosition(event->position().toPoint()));
  const std::string& line =
      button == Qt::RightButton ? app::Settings().RightMouse : app::Settings().MiddleMouse;
  if (!line.empty()) Post(line);
}

void FieldEdit::mouseReleaseEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseReleaseEvent(event);
  const storage::EditorState* state = State();
  // Only a plain left click with no selection left behind can press a button; a drag that selects
  // text never does.
  if (event->button() != Qt::LeftButton || state == nullptr || state->Caret != state->Anchor) {
    return;
  }
  // A click on a button in the text runs its command line, once the database is trusted.
  std::string line;
  // ButtonCommandAt fills `line` from the text at the caret. An empty line, or one that
  // MayRunFieldButton refuses, is not posted.
  if (commands::ButtonCommandAt(state->Text, state->Caret, &line) && !line.empty() &&
      commands::MayRunFieldButton(*db_, line)) {
    Post(line);
  }
}

void FieldEdit::focusInEvent(QFocusEvent* event) {
  typing_ = false;
  QPlainTextEdit::focusInEvent(event);
  // Focus makes this slot the record's current field, and changed_ runs only when the current
  // field really changes.
  if (DatabaseOpen() && index_ < db_->Record.Fields.size() && db_->Record.Current != index_) {
    db_->Record.Current = index_;
    if (changed_) changed_();
  }
}

void FieldEdit::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  // A change of width can rewrap the lines of a multi-line field, so the height is fitted again.
  FitHeight();
}

}  // namespace desktop
