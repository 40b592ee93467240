/*
 * Shows a modal message box over the active window, with buttons picked from the style's button
 * bits and captioned from the message texts. It returns the bit of the button the user clicked, or
 * the escape answer when no button was clicked.
 */
#include "ui/desktop/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <utility>
#include <vector>

#include "app/messages.h"
#include "app/show_message.h"
#include "ui/desktop/code_page_text.h"

namespace desktop {
namespace {

// A button's caption number is this base plus the position of its bit above kButtonOk; the third
// bit, for example, takes caption 752.
constexpr unsigned kMsgFirstCaption = 750;  // "OK"; the captions follow in bit order

// The Qt role sets where the platform places a button within the box.
QMessageBox::ButtonRole RoleOf(std::uint32_t bit) {
  switch (bit) {
    case app::kButtonNo:
    case app::kButtonNoToAll:
      return QMessageBox::NoRole;
    case app::kButtonCancel:
      return QMessageBox::RejectRole;
    case app::kButtonYes:
    case app::kButtonYesToAll:
      return QMessageBox::YesRole;
    default:
      return QMessageBox::AcceptRole;
  }
}

}  // namespace

std::uint32_t ShowMessageBox(std::string_view text, std::uint32_t style) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(QStringLiteral("Orvalion"));
  box.setText(FromCodePage(text));
  const std::uint32_t buttons = app::StyleButtons(style);
  // The question icon and the beep go with any box offering Yes or Overwrite.
  const bool question = (buttons & (app::kButtonYes | app::kButtonOverwrite)) != 0;
  box.setIcon(question ? QMessageBox::Question : QMessageBox::Information);
  std::vector<std::pair<QAbstractButton*, std::uint32_t>> made;
  unsigned caption = kMsgFirstCaption;
  // The caption number advances on every bit, including bits that are not shown, so each button
  // keeps the caption of its own bit position.
  for (std::uint32_t bit = app::kButtonOk; bit <= app::kButtonCancel; bit <<= 1, ++caption) {
    if ((buttons & bit) == 0) continue;
    QPushButton* button = box.addButton(FromCodePage(app::MessageText(caption)), RoleOf(bit));
    button->setObjectName(QStringLiteral("button%1").arg(bit));
    made.emplace_back(button, bit);
  }
  // Escape and the window's close button give the answer that changes least.
  std::uint32_t escape = app::DefaultButton(style);
  // Cancel outranks No, and either one outranks the style's default button as the escape answer.
  if ((buttons & app::kButtonCancel) != 0) {
    escape = app::kButtonCancel;
  } else if ((buttons & app::kButtonNo) != 0) {
    escape = app::kButtonNo;
  }
  for (const auto& [button, bit] : made) {
    // The default button is set only when its bit actually made a button.
    if (bit == app::DefaultButton(style)) box.setDefaultButton(static_cast<QPushButton*>(button));
    if (bit == escape) box.setEscapeButton(button);
  }
  if (question) QApplication::beep();
  box.exec();
  // When no shown button matches the clicked one, the box returns the escape bit.
  for (const auto& [button, bit] : made) {
    if (box.clickedButton() == button) return bit;
  }
  return escape;
}

}  // namespace desktop
