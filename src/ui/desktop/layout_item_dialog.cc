/*
 * Edits one layout item. The constructor unpacks the item's stored text into plain text and
 * command boxes and fills the place, frame, font and colour controls. Item packs these back into a
 * LayoutItem, and ItemLine and Keywords format that item through definitions::FormatLayoutItem. A
 * field's text is stored inside braces, and a button's inside object marks with kLabelEnd between
 * its label and its command line; frames and filled rectangles carry a fixed one-byte text instead
 * of user text. Colours are kept as 0x00BBGGRR values and shown as #RRGGBB, and ShowKind enables
 * the boxes to suit the chosen kind.
 */
#include "ui/desktop/layout_item_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <algorithm>
#include <array>

#include "search/words.h"
#include "ui/desktop/code_page_text.h"

namespace desktop {
namespace {

constexpr char kLabelEnd = '\x7F';  // between a button's label and its command line
// The upper bound for every place box; x and y also use its negative as their lower bound.
constexpr int kMaxPlace = 32767;

// Kind is stored as the combo item's data, so findData maps an item's kind back to its row.
struct KindRow {
  const char* Caption;
  std::uint16_t Kind;
};

constexpr std::array<KindRow, 6> kKinds = {{
    {"Text label", definitions::kItemLabel},
    {"Field", definitions::kItemField},
    {"Picture", definitions::kItemPicture},
    {"Command button", definitions::kItemButton},
    {"Frame", definitions::kItemFrame},
    {"Filled rectangle", definitions::kItemRectangle},
}};

// The range is set before the value, so a value above QSpinBox's default maximum of 99 is not
// clipped; values beyond the range clamp, e.g. -40000 becomes -32767.
QSpinBox* PlaceBox(int value, int minimum, QWidget* parent) {
  auto* box = new QSpinBox(parent);
  box->setRange(minimum, kMaxPlace);
  box->setValue(value);
  return box;
}

// 0x00BBGGRR as "#RRGGBB", and back.
QString ColorText(std::uint32_t ref) {
  // For example, ref 0x00336699 gives red 0x99, green 0x66 and blue 0x33, shown as "#996633".
  return QStringLiteral("#%1%2%3")
      .arg(ref & 0xFF, 2, 16, QChar('0'))
      .arg((ref >> 8) & 0xFF, 2, 16, QChar('0'))
      .arg((ref >> 16) & 0xFF, 2, 16, QChar('0'));
}

std::uint32_t ColorRef(const QString& text) {
  // mid(1) drops the '#', and the red and blue bytes swap back, so "#996633" gives 0x336699 again.
  // Item calls this only for text the validator accepts.
  const std::uint32_t rgb = text.mid(1).toUInt(nullptr, 16);
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

}  // namespace

LayoutItemDialog::LayoutItemDialog(const definitions::LayoutItem& item, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("layoutItemDialog"));
  setWindowTitle(tr("Item Properties"));
  auto* form = new QFormLayout(this);

  kind_ = new QComboBox(this);
  kind_->setObjectName(QStringLiteral("kind"));
  for (const KindRow& row : kKinds) kind_->addItem(tr(row.Caption), row.Kind);
  // An unknown kind gives findData -1, and the max turns that into the first row, Text label.
  kind_->setCurrentIndex(std::max(0, kind_->findData(item.Kind)));
  form->addRow(tr("&Item:"), kind_);

  // The text without what the file adds around it: a field's braces, a button's bytes.
  std::string text = item.Text;
  std::string command;
  // Braces are stripped only when both are present; otherwise the field text is shown as stored.
  if (item.Kind == definitions::kItemField && text.size() >= 2 && text.front() == '{' &&
      text.back() == '}') {
    text = text.substr(1, text.size() - 2);
  } else if (item.Kind == definitions::kItemButton && text.size() >= 2) {
    const std::string inside = text.substr(1, text.size() - 2);
    const std::size_t label_end = inside.find(kLabelEnd);
    text = label_end == std::string::npos ? std::string() : inside.substr(0, label_end);
    command = label_end == std::string::npos ? inside : inside.substr(label_end + 1);
  } else if (item.Kind == definitions::kItemFrame || item.Kind == definitions::kItemRectangle) {
    text.clear();
  }
  text_ = new QLineEdit(FromCodePage(text), this);
  text_->setObjectName(QStringLiteral("text"));
  form->addRow(tr("&Text:"), text_);
  command_ = new QLineEdit(FromCodePage(command), this);
  command_->setObjectName(QStringLiteral("command"));
  form->addRow(tr("&Commands:"), command_);

  auto* place = new QHBoxLayout;
  x_ = PlaceBox(item.X, -kMaxPlace, this);
  y_ = PlaceBox(item.Y, -kMaxPlace, this);
  width_ = PlaceBox(item.Width, 0, this);
  height_ = PlaceBox(item.Height, 0, this);
  x_->setObjectName(QStringLiteral("x"));
  y_->setObjectName(QStringLiteral("y"));
  width_->setObjectName(QStringLiteral("width"));
  height_->setObjectName(QStringLiteral("height"));
  // Added in x, y, width, height order to match the row's label.
  for (QSpinBox* box : {x_, y_, width_, height_}) place->addWidget(box);
  form->addRow(tr("&Place (x, y, width, height):"), place);

  auto* frame = new QHBoxLayout;
  border_ = new QCheckBox(tr("&Border"), this);
  border_->setObjectName(QStringLiteral("border"));
  border_->setChecked((item.Frame & definitions::kItemBorder) != 0);
  auto_size_ = new QCheckBox(tr("&Size to contents"), this);
  auto_size_->setObjectName(QStringLiteral("autoSize"));
  auto_size_->setChecked((item.Frame & definitions::kItemAutoSize) != 0);
  align_ = new QComboBox(this);
  align_->setObjectName(QStringLiteral("align"));
  align_->addItem(tr("Left"), definitions::kAlignLeft);
  align_->addItem(tr("Centre"), definitions::kAlignCentre);
  align_->addItem(tr("Right"), definitions::kAlignRight);
  // An unknown alignment shows as Left.
  align_->setCurrentIndex(std::max(0, align_->findData(item.Align)));
  frame->addWidget(border_);
  frame->addWidget(auto_size_);
  frame->addWidget(align_);
  form->addRow(tr("Frame:"), frame);

  font_ = new QLineEdit(FromCodePage(item.Font), this);
  font_->setObjectName(QStringLiteral("font"));
  font_->setMaxLength(static_cast<int>(definitions::kMaxFontLength));
  font_->setPlaceholderText(tr("the default font"));
  form->addRow(tr("&Font:"), font_);
  points_ = PlaceBox(item.Points, 0, this);
  points_->setObjectName(QStringLiteral("points"));
  form->addRow(tr("P&oints:"), points_);
  auto* style = new QHBoxLayout;
  bold_ = new QCheckBox(tr("Bold"), this);
  italic_ = new QCheckBox(tr("Italic"), this);
  underline_ = new QCheckBox(tr("Underline"), this);
  strike_out_ = new QCheckBox(tr("Strikeout"), this);
  bold_->setChecked((item.FontFlags & definitions::kItemBold) != 0);
  italic_->setChecked((item.FontFlags & definitions::kItemItalic) != 0);
  underline_->setChecked((item.FontFlags & definitions::kItemUnderline) != 0);
  strike_out_->setChecked((item.FontFlags & definitions::kItemStrikeOut) != 0);
  for (QCheckBox* box : {bold_, italic_, underline_, strike_out_}) style->addWidget(box);
  form->addRow(tr("Style:"), style);
  color_ = new QLineEdit(ColorText(item.Color), this);
  color_->setObjectName(QStringLiteral("color"));
  color_->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("#[0-9A-Fa-f]{6}")), color_));
  form->addRow(tr("&Colour:"), color_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
  // ShowKind reruns whenever the kind changes, and is called once here for the starting kind.
  connect(kind_, &QComboBox::currentIndexChanged, this, [this] { ShowKind(); });
  ShowKind();
}

void LayoutItemDialog::ShowKind() {
  const auto kind = static_cast<std::uint16_t>(kind_->currentData().toUInt());
  // Disabled boxes keep their text, but Item ignores it: the text for frames and rectangles, and
  // the command for anything but a button.
  text_->setEnabled(kind != definitions::kItemFrame && kind != definitions::kItemRectangle);
  command_->setEnabled(kind == definitions::kItemButton);
}

definitions::LayoutItem LayoutItemDialog::Item() const {
  definitions::LayoutItem item;
  item.Kind = static_cast<std::uint16_t>(kind_->currentData().toUInt());
  const std::string text = CodePageText(text_->text(), nullptr);
  // Repacks the text in the same shapes the constructor unpacked.
  switch (item.Kind) {
    case definitions::kItemField:
      item.Text = "{" + text + "}";
      break;
    case definitions::kItemButton:
      // The leading std::string makes each following + a string concatenation.
      item.Text = std::string(1, search::kObjectStart) + text + kLabelEnd +
                  CodePageText(command_->text(), nullptr) + search::kObjectEnd;
      break;
    case definitions::kItemFrame:
      item.Text = "\x80";
      break;
    case definitions::kItemRectangle:
      item.Text = "\x81";
      break;
    default:
      item.Text = text;
      break;
  }
  item.X = x_->value();
  item.Y = y_->value();
  item.Width = width_->value();
  item.Height = height_->value();
  item.Frame =
      static_cast<std::uint8_t>((border_->isChecked() ? definitions::kItemBorder : 0) |
                                (auto_size_->isChecked() ? definitions::kItemAutoSize : 0));
  item.Align = align_->currentData().toUInt();
  // Trimmed, so a font of only spaces is stored empty.
  item.Font = CodePageText(font_->text().trimmed(), nullptr);
  item.Points = points_->value();
  item.FontFlags =
      static_cast<std::uint8_t>((bold_->isChecked() ? definitions::kItemBold : 0) |
                                (italic_->isChecked() ? definitions::kItemItalic : 0) |
                                (underline_->isChecked() ? definitions::kItemUnderline : 0) |
                                (strike_out_->isChecked() ? definitions::kItemStrikeOut : 0));
  item.Color =
      color_->hasAcceptableInput() ? ColorRef(color_->text()) : definitions::kWindowTextColor;
  return item;
}

std::string LayoutItemDialog::ItemLine() const {
  std::string line = definitions::FormatLayoutItem(Item());
  // A leading tab from FormatLayoutItem is dropped, so the line can be sent as LayoutInsertItem's
  // argument.
  if (!line.empty() && line.front() == '\t') line.erase(0, 1);
  return line;
}

std::string LayoutItemDialog::Keywords() const {
  // The written line after its text and four numbers.
  const std::string line = definitions::FormatLayoutItem(Item());
  // The keywords follow the last tab and four space-ended numbers. For example, a tail of "10 20
  // 120 30 rest" gives "rest". A missing tab or fewer than four spaces gives an empty result.
  std::size_t at = line.rfind('\t');
  if (at == std::string::npos) return std::string();
  ++at;
  for (int number = 0; number < 4; ++number) {
    at = line.find(' ', at);
    if (at == std::string::npos) return std::string();
    ++at;
  }
  return line.substr(at);
}

}  // namespace desktop
