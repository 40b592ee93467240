// A button bar drawn as a tool bar: the main window's global bar and each database window's own.
// A slot's button shows its picture when it has a picture file, else its description (else its
// command line) as text; an empty slot before a later button is a blank button, so the later ones
// keep their order. Pressing a button queues its command line (PressButton) and runs it after
// the click. A right click offers Modify Button for that slot when ModifyButton would change this
// bar; ModifyButton without a slot lets the user pick one by clicking on the bar.
#pragma once

#include <QToolBar>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/button_bar.h"

class QToolButton;

namespace desktop {

class ButtonBarWidget : public QToolBar {
 public:
  // `bar` tells the bar to draw now (nullptr when there is none); `run_line` runs a command line.
  ButtonBarWidget(std::function<commands::ButtonBar*()> bar,
                  std::function<void(std::string_view)> run_line, QWidget* parent);
  ~ButtonBarWidget() override;

  // Draws the bar's buttons again when they changed; hidden without a bar or while ViewFlags bit
  // 0x1 (the button bar is shown) is clear.
  void Refresh();
  // The button of `slot`; nullptr when the bar draws none there.
  [[nodiscard]] QToolButton* ButtonOf(std::size_t slot) const;
  [[nodiscard]] commands::ButtonBar* Bar() const { return bar_(); }

 private:
  friend class PickWatch;
  void Rebuild();
  void Pressed(std::size_t slot);
  [[nodiscard]] std::size_t SlotUnder(QWidget* widget) const;

  std::function<commands::ButtonBar*()> bar_;
  std::function<void(std::string_view)> run_line_;
  std::vector<QToolButton*> buttons_;  // per slot up to the last button
  std::string shown_;                  // the bar as drawn, in its written form
  bool drawn_ = false;
};

// The hooks of ModifyButton: picking a slot on the bar the command changes (a click on one of its
// buttons, or on the bar after them for the next free slot; Escape or a click elsewhere cancels)
// and the "Modify Button" dialog.
bool PickBarSlot(std::size_t* slot);
bool AskModifyButton(std::size_t slot, commands::BarButton* button, bool* remove);

}  // namespace desktop
