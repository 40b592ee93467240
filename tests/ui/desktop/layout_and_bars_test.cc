// Screen layouts and button bars in the desktop shell, driven with the mouse and keys: a record
// drawn through its layout, a layout item dragged and sized on the grid and its file written,
// bar buttons pressed, and the Modify Button dialog writing the bar file. Each case works on the
// sample database made afresh in a temporary folder, with its files beside it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/activity_log.h"
#include "app/settings.h"
#include "app/startup/startup.h"
#include "commands/button_bar.h"
#include "commands/dispatcher.h"
#include "commands/window_layouts.h"
#include "commands/workspace.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "storage/record_seams.h"
#include "ui/desktop/button_bar_widget.h"
#include "ui/desktop/code_page_text.h"
#include "ui/desktop/database_window.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/desktop/desktop_shell.h"
#include "ui/desktop/field_edit.h"
#include "ui/desktop/layout_view.h"
#include "ui/desktop/main_window.h"
#include "ui/desktop/record_view.h"
#include "values/case_table.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kIdLayoutSave = 1360;
constexpr std::int32_t kIdLayoutInsertItem = 1354;
constexpr std::int32_t kIdModifyButton = 1312;

// The layout of the sample's record type: a label, two fields, a frame, a filled rectangle and a
// command button that searches for whales.
constexpr char kBookLayout[] =
    ":Book\r\n"
    "\t\"Title\"\t8 8 96 24\r\n"
    "\t{Title}\t120 8 400 24 Border\r\n"
    "\t{Author}\t120 40 240 24 Border\r\n"
    "\t\x80\t4 4 524 68\r\n"
    "\t\x81\t4 80 524 4 Color=255\r\n"
    "\t\x11Whales\x7F"
    "Find(whale)\x10\t120 96 96 24\r\n"
    "\tblue.png\t540 8 16 16\r\n";

using desktop_testing::Watches;

// Runs `act` on the application's modal dialog once one named `name` is up, polling from the
// event loop (so it also runs inside the dialog's own loop).
void WhenDialog(const QString& name, std::function<void(QDialog*)> act) {
  auto* timer = new QTimer(Watches());
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, name, act] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible() || dialog->objectName() != name) return;
    timer->stop();
    timer->deleteLater();
    act(dialog);
  });
  timer->start();
}

// Runs `act` once `ready` holds, polling from the event loop.
void When(std::function<bool()> ready, std::function<void()> act) {
  auto* timer = new QTimer(Watches());
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, ready, act] {
    if (!ready()) return;
    timer->stop();
    timer->deleteLater();
    act();
  });
  timer->start();
}

// Lets queued work (a button's command line runs after its click) happen.
void Settle() {
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

class LayoutAndBarsTest : public desktop_testing::DesktopFixture {
 protected:
  // Each case starts the shell itself, once it has written its layout or bar.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareFolders());
    ASSERT_NO_FATAL_FAILURE(MakeSampleDatabase());
  }

  void TearDown() override {
    DesktopFixture::TearDown();
    desktop::SetLayoutDesigning(false);
  }

  std::string LayoutFile() const { return dir_.File("work/books.lay"); }
  std::string BarFile() const { return dir_.File("work/sample.bar"); }

  desktop::DatabaseWindow* Window() const {
    return static_cast<desktop::DatabaseWindow*>(frame_->Area()->subWindowList().front());
  }
  desktop::LayoutView* Layout() const { return Window()->Layout(); }

  static std::string FieldText(std::string_view name) {
    for (const storage::FieldSlot& slot : Db()->Record.Fields) {
      if (slot.Type.Name == name) return slot.Editor->Text;
    }
    return std::string();
  }

  // Opens the sample layout in the database window, with the picture it shows beside it.
  void OpenLayout() {
    QImage blue(16, 16, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(QString::fromStdString(dir_.File("work/blue.png")), "PNG"));
    WriteFile(LayoutFile(), kBookLayout);
    frame_->RunLine("LayoutOpen(books.lay)");
    ASSERT_NE(commands::LoadedLayout(*Db()), nullptr);
  }

  // The layout file's line of the item whose text starts with `text`.
  std::string LayoutLine(std::string_view text) const {
    std::istringstream lines(ReadFile(LayoutFile()));
    std::string line;
    while (std::getline(lines, line)) {
      if (line.rfind("\t" + std::string(text), 0) == 0) return line;
    }
    return std::string();
  }
};

TEST_F(LayoutAndBarsTest, RecordIsShownThroughItsTypesLayout) {
  Start(Database());
  ASSERT_TRUE(Db()->Record.Present);
  EXPECT_FALSE(Layout()->isVisible());  // no layout: the record view
  EXPECT_TRUE(Window()->View()->isVisible());
  OpenLayout();
  ASSERT_TRUE(Layout()->isVisible());
  EXPECT_FALSE(Window()->View()->isVisible());

  // Each field item is an editor of that field at the item's place.
  struct Case {
    std::size_t Item;
    const char* Field;
    QRect Place;
  };
  for (const Case& c :
       {Case{1, "Title", QRect(120, 8, 400, 24)}, Case{2, "Author", QRect(120, 40, 240, 24)}}) {
    SCOPED_TRACE(c.Field);
    desktop::FieldEdit* edit = Layout()->FieldOfItem(c.Item);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(c.Place, edit->geometry());
    EXPECT_EQ(desktop::ShownText(FieldText(c.Field)), edit->toPlainText());
    EXPECT_TRUE(edit->isVisible());
  }
  EXPECT_EQ(Layout()->FieldOfItem(0), nullptr);  // the label is painted
  // So are the filled rectangle, in its colour, and the picture.
  const QImage drawn = Layout()->Canvas()->grab().toImage();
  EXPECT_EQ(QColor(Qt::red), drawn.pixelColor(100, 81));
  EXPECT_EQ(QColor(Qt::blue), drawn.pixelColor(548, 16));

  // Typing in a layout's field changes the one editor the core holds.
  desktop::FieldEdit* title = Layout()->FieldOfItem(1);
  QTest::mouseClick(title->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
  QTest::keyClick(title, Qt::Key_End);
  QTest::keyClicks(title, QStringLiteral(" Revisited"));
  const std::string typed = FieldText("Title");
  ASSERT_GE(typed.size(), 10u);
  EXPECT_EQ(" Revisited", typed.substr(typed.size() - 10));

  // The command button runs its command line: the hit list becomes the whale search.
  auto* button = Layout()->Canvas()->findChild<QPushButton*>(QStringLiteral("item6"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(QRect(120, 96, 96, 24), button->geometry());
  EXPECT_EQ(QStringLiteral("Whales"), button->text());
  QTest::keyClick(title, Qt::Key_F12);  // saves the record
  ASSERT_EQ(1, commands::RunCommandLine("[Find(whale)]"));
  const std::vector<std::uint32_t> whales = Hits().Entries;
  ASSERT_FALSE(whales.empty());
  ASSERT_EQ(1, commands::RunCommandLine("[Find(river)]"));
  QTest::mouseClick(button, Qt::LeftButton);
  Settle();
  EXPECT_EQ(whales, Hits().Entries);
  EXPECT_EQ("Moby-Dick Revisited", FieldText("Title"));
  EXPECT_EQ(QStringLiteral("Moby-Dick Revisited"), Layout()->FieldOfItem(1)->toPlainText());

  // Closed, the layout gives the record back to the record view.
  frame_->RunLine("LayoutClose");
  EXPECT_FALSE(Layout()->isVisible());
  EXPECT_TRUE(Window()->View()->isVisible());
}

TEST_F(LayoutAndBarsTest, SampleLayoutShowsEveryFieldOfABook) {
  Start(Database());
  const std::string sample = (fs::path(ORVALION_SOURCE_DIR) / "sample" / "books.lay").string();
  frame_->RunLine("LayoutOpen(\"" + sample + "\")");
  const commands::WindowLayout* layout = commands::LoadedLayout(*Db());
  ASSERT_NE(layout, nullptr);
  EXPECT_FALSE(layout->File.Damaged);
  ASSERT_TRUE(Layout()->isVisible());
  const definitions::TypeLayout* shown = Layout()->Shown();
  ASSERT_NE(shown, nullptr);
  std::size_t fields = 0;
  for (std::size_t i = 0; i < shown->Items.size(); ++i) {
    if (shown->Items[i].Kind != definitions::kItemField) continue;
    SCOPED_TRACE(shown->Items[i].Text);
    ++fields;
    ASSERT_NE(Layout()->FieldOfItem(i), nullptr);
    EXPECT_FALSE(Layout()->FieldOfItem(i)->toPlainText().isEmpty());
  }
  EXPECT_EQ(7u, fields);
}

TEST_F(LayoutAndBarsTest, ItemDraggedAndSizedOnTheGridIsWrittenToTheLayoutFile) {
  Start(Database());
  OpenLayout();
  frame_->findChild<QAction*>(QStringLiteral("designLayout"))->trigger();
  ASSERT_TRUE(desktop::LayoutDesigning());
  ASSERT_TRUE(Layout()->isVisible());
  QWidget* canvas = Layout()->Canvas();
  EXPECT_EQ(Layout()->FieldOfItem(1), nullptr);  // designed fields are boxes, not editors

  // Drag the Author field by (37, 21): it lands on the 8-pixel grid at (160, 64).
  QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(130, 50));
  EXPECT_EQ(2, commands::LoadedLayout(*Db())->Selected);
  QTest::mouseMove(canvas, QPoint(150, 60));
  QTest::mouseMove(canvas, QPoint(167, 71));
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(167, 71));
  const definitions::LayoutItem& author =
      commands::EditedTypeLayout(*Db(), commands::LoadedLayout(*Db()))->Items[2];
  EXPECT_EQ(160, author.X);
  EXPECT_EQ(64, author.Y);
  EXPECT_EQ(240, author.Width);

  // Its lower right corner (399, 87) dragged by (45, 13) sizes it to 288 by 40.
  QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(399, 87));
  QTest::mouseMove(canvas, QPoint(444, 100));
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(444, 100));
  EXPECT_EQ(160, author.X);
  EXPECT_EQ(288, author.Width);
  EXPECT_EQ(40, author.Height);

  // A double click opens the item's properties; the font and alignment chosen there are kept.
  QTest::mouseDClick(canvas, Qt::LeftButton, {}, QPoint(300, 16));  // the Title field
  bool answered = false;
  WhenDialog(QStringLiteral("layoutItemDialog"), [&answered](QDialog* dialog) {
    auto* font = dialog->findChild<QLineEdit*>(QStringLiteral("font"));
    font->selectAll();
    QTest::keyClicks(font, QStringLiteral("Arial"));
    auto* points = dialog->findChild<QSpinBox*>(QStringLiteral("points"));
    points->selectAll();
    QTest::keyClicks(points, QStringLiteral("12"));
    auto* width = dialog->findChild<QSpinBox*>(QStringLiteral("width"));
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("320"));
    QTest::keyClick(dialog, Qt::Key_Return);
    answered = true;
  });
  Settle();
  EXPECT_TRUE(answered);

  // Taking the Author field's only property away leaves it with none.
  QTest::mouseDClick(canvas, Qt::LeftButton, {}, QPoint(200, 70));
  WhenDialog(QStringLiteral("layoutItemDialog"), [](QDialog* dialog) {
    QTest::mouseClick(dialog->findChild<QCheckBox*>(QStringLiteral("border")), Qt::LeftButton, {},
                      QPoint(4, 4));
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  Settle();

  frame_->MenuAction(kIdLayoutSave)->trigger();
  EXPECT_EQ("\t{Author}\t160 64 288 40\r", LayoutLine("{Author}"));
  EXPECT_EQ("\t{Title}\t120 8 320 24 Border Font=\"Arial\" Points=12\r", LayoutLine("{Title}"));
  EXPECT_EQ("\t\"Title\"\t8 8 96 24\r", LayoutLine("\"Title\""));  // untouched

  // Insert Item asks for the new item: here the Pages field, which the record then shows there.
  WhenDialog(QStringLiteral("layoutItemDialog"), [](QDialog* dialog) {
    auto* kind = dialog->findChild<QComboBox*>(QStringLiteral("kind"));
    QTest::keyClick(kind, Qt::Key_Down);  // from Text label to Field
    auto* text = dialog->findChild<QLineEdit*>(QStringLiteral("text"));
    text->selectAll();
    QTest::keyClicks(text, QStringLiteral("Pages"));
    auto* y = dialog->findChild<QSpinBox*>(QStringLiteral("y"));
    y->selectAll();
    QTest::keyClicks(y, QStringLiteral("128"));
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  frame_->MenuAction(kIdLayoutInsertItem)->trigger();
  frame_->MenuAction(kIdLayoutSave)->trigger();
  EXPECT_EQ("\t{Pages}\t8 128 96 24\r", LayoutLine("{Pages}"));
  frame_->findChild<QAction*>(QStringLiteral("designLayout"))->trigger();  // designing ends
  ASSERT_FALSE(desktop::LayoutDesigning());
  desktop::FieldEdit* pages = Layout()->FieldOfItem(7);
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(QRect(8, 128, 96, 24), pages->geometry());
  EXPECT_EQ(desktop::ShownText(FieldText("Pages")), pages->toPlainText());
  frame_->findChild<QAction*>(QStringLiteral("designLayout"))->trigger();

  // Delete removes the selected item, and the file loses it when saved.
  QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(30, 16));  // the label
  QTest::keyClick(canvas, Qt::Key_Delete);
  frame_->MenuAction(kIdLayoutSave)->trigger();
  EXPECT_EQ("", LayoutLine("\"Title\""));
  EXPECT_NE("", LayoutLine("{Title}"));
}

TEST_F(LayoutAndBarsTest, BarButtonsRunTheirCommandLines) {
  // The database's bar and the global bar in the working directory.
  WriteFile(BarFile(),
            "100\x7F"
            "Find(whale)\x7FWhales\r\n\r\n101\x7F"
            "Find(river)\x7F\r\n301\x7F"
            "Find(sea)\x7FPicture\r\n302\x7F"
            "Find(sea)\x7FNo picture\r\n");
  // Picture 301 is a file of the home directory; 302 has none.
  QImage picture(22, 22, QImage::Format_RGB32);
  picture.fill(Qt::green);
  ASSERT_TRUE(picture.save(QString::fromStdString(dir_.File("home/301.BMP")), "BMP"));
  WriteFile(dir_.File("work/Orvalion.bar"),
            "102\x7F"
            "Find(sea)\x7FSeas\r\n");
  Start(Database());
  desktop::ButtonBarWidget* bar = Window()->Bar();
  ASSERT_TRUE(bar->isVisible());
  ASSERT_NE(bar->ButtonOf(0), nullptr);
  EXPECT_EQ(QStringLiteral("Whales"), bar->ButtonOf(0)->text());
  EXPECT_FALSE(bar->ButtonOf(1)->isEnabled());  // the gap keeps the later button in slot 2
  EXPECT_EQ(QStringLiteral("Find(river)"), bar->ButtonOf(2)->text());
  EXPECT_FALSE(bar->ButtonOf(3)->icon().isNull());
  EXPECT_EQ(Qt::ToolButtonIconOnly, bar->ButtonOf(3)->toolButtonStyle());
  EXPECT_TRUE(bar->ButtonOf(4)->icon().isNull());
  EXPECT_EQ(QStringLiteral("No picture"), bar->ButtonOf(4)->text());
  EXPECT_EQ(bar->ButtonOf(5), nullptr);

  struct Case {
    desktop::ButtonBarWidget* Bar;
    std::size_t Slot;
    const char* Search;
  };
  auto* global = static_cast<desktop::ButtonBarWidget*>(
      frame_->findChild<QToolBar*>(QStringLiteral("globalBar")));
  ASSERT_NE(global, nullptr);
  ASSERT_TRUE(global->isVisible());
  for (const Case& c : {Case{bar, 0, "whale"}, Case{bar, 2, "river"}, Case{global, 0, "sea"}}) {
    SCOPED_TRACE(c.Search);
    // What the button runs is what the same search finds, from another hit list.
    ASSERT_EQ(1, commands::RunCommandLine(std::string("[Find(") + c.Search + ")]"));
    const std::vector<std::uint32_t> expected = Hits().Entries;
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(1, commands::RunCommandLine("[Find(orphan)]"));
    ASSERT_NE(expected, Hits().Entries);
    QTest::mouseClick(c.Bar->ButtonOf(c.Slot), Qt::LeftButton);
    Settle();
    EXPECT_EQ(expected, Hits().Entries);
  }

  // The right mouse button's command line runs on a layout's background too.
  app::Settings().RightMouse = "Find(whale)";
  OpenLayout();
  ASSERT_EQ(1, commands::RunCommandLine("Find(river)"));
  const std::size_t rivers = Hits().Entries.size();
  QTest::mouseClick(Layout()->Canvas(), Qt::RightButton, {}, QPoint(300, 110));
  Settle();
  EXPECT_NE(rivers, Hits().Entries.size());
  EXPECT_EQ("Moby-Dick", FieldText("Title"));
}

TEST_F(LayoutAndBarsTest, ModifyButtonDialogChangesTheBarAndItsFileIsWritten) {
  WriteFile(BarFile(),
            "100\x7F"
            "Find(whale)\x7FWhales\r\n");
  Start(Database());
  desktop::ButtonBarWidget* bar = Window()->Bar();
  ASSERT_TRUE(bar->isVisible());

  // Modify Button picks the slot with a click on the bar, then asks for the button.
  When([bar] { return bar->cursor().shape() == Qt::PointingHandCursor; },
       [bar] { QTest::mouseClick(bar->ButtonOf(0), Qt::LeftButton); });
  bool answered = false;
  WhenDialog(QStringLiteral("modifyButton"), [&answered](QDialog* dialog) {
    auto* pictures = dialog->findChild<QListWidget*>(QStringLiteral("pictures"));
    const QList<QListWidgetItem*> found =
        pictures->findItems(QStringLiteral("105"), Qt::MatchExactly);
    ASSERT_EQ(1, found.size());
    QTest::mouseClick(pictures->viewport(), Qt::LeftButton, {},
                      pictures->visualItemRect(found.front()).center());
    auto* commands_edit = dialog->findChild<QLineEdit*>(QStringLiteral("commands"));
    commands_edit->selectAll();
    QTest::keyClicks(commands_edit, QStringLiteral("Find(cat)"));
    auto* description = dialog->findChild<QLineEdit*>(QStringLiteral("description"));
    description->selectAll();
    QTest::keyClicks(description, QStringLiteral("Cats"));
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
    answered = true;
  });
  frame_->MenuAction(kIdModifyButton)->trigger();
  Settle();
  ASSERT_TRUE(answered);
  EXPECT_EQ(QStringLiteral("Cats"), bar->ButtonOf(0)->text());

  // A right click on a button offers to modify it; the dialog shows that button.
  When([] { return QApplication::activePopupWidget() != nullptr; },
       [] {
         QWidget* menu = QApplication::activePopupWidget();
         QTest::keyClick(menu, Qt::Key_Down);
         QTest::keyClick(menu, Qt::Key_Return);
       });
  QString shown;
  WhenDialog(QStringLiteral("modifyButton"), [&shown](QDialog* dialog) {
    shown = dialog->findChild<QLineEdit*>(QStringLiteral("commands"))->text();
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  QContextMenuEvent right_click(QContextMenuEvent::Mouse, QPoint(4, 4),
                                bar->ButtonOf(0)->mapToGlobal(QPoint(4, 4)));
  QApplication::sendEvent(bar->ButtonOf(0), &right_click);
  Settle();
  EXPECT_EQ(QStringLiteral("Find(cat)"), shown);

  // A slot given to the command is not picked; Delete Button empties it.
  frame_->RunLine("ModifyButton(1, 0, \"Find(sea)\", Seas)");
  ASSERT_NE(bar->ButtonOf(1), nullptr);
  EXPECT_EQ(QStringLiteral("Seas"), bar->ButtonOf(1)->text());
  WhenDialog(QStringLiteral("modifyButton"), [](QDialog* dialog) {
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("deleteButton")),
                      Qt::LeftButton);
  });
  frame_->RunLine("ModifyButton(1)");
  Settle();
  EXPECT_EQ(bar->ButtonOf(1), nullptr);

  // The bar is written when the database's window closes: 50 lines, slot 0 changed.
  frame_->RunLine("FileClose(0)");
  const std::string written = ReadFile(BarFile());
  std::string expected =
      "105\x7F"
      "Find(cat)\x7F"
      "Cats\r\n";
  for (int i = 1; i < 50; ++i) expected += "\r\n";
  EXPECT_EQ(expected, written);
}

}  // namespace
