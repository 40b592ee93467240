// The definition and format editors of the desktop shell driven as a user drives them: menu
// items, clicks and keys on the dialogs; each case then reads what the core wrote to disk (the
// definition file, the print format, the printer setting) or what the print engine drew. The
// sample database is made afresh for every case, with the sample definitions as global ones.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "app/activity_log.h"
#include "app/printer_settings.h"
#include "app/settings.h"
#include "app/show_message.h"
#include "app/startup/startup.h"
#include "commands/dispatcher.h"
#include "commands/shell_state.h"
#include "commands/workspace.h"
#include "definitions/definition_file.h"
#include "definitions/export_format.h"
#include "definitions/print_format_file.h"
#include "definitions/record_type.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "storage/database.h"
#include "storage/record_model.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/desktop/desktop_shell.h"
#include "ui/desktop/main_window.h"
#include "ui/desktop/print_preview.h"
#include "values/case_table.h"

namespace {

namespace fs = std::filesystem;

using desktop_testing::Watches;

// Runs `act` on the modal dialog named `name` (any, when empty) once it is up, also inside
// another dialog's own loop; `act` returns false to be asked again later.
void WhenModal(const QString& name, std::function<bool(QWidget*)> act) {
  auto* timer = new QTimer(Watches());
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, name, act] {
    QWidget* widget = QApplication::activeModalWidget();
    if (widget == nullptr || !widget->isVisible()) return;
    if (!name.isEmpty() && widget->objectName() != name) return;
    if (!act(widget)) return;
    timer->stop();
    timer->deleteLater();
  });
  timer->start();
}

template <typename T>
T* Child(QWidget* parent, const char* name) {
  T* child = parent->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(nullptr, child) << name;
  return child;
}

// A check box or radio button is clicked on its indicator: a layout may stretch it far beyond
// its text, and a click in the empty rest does nothing.
void Click(QWidget* parent, const char* name) {
  auto* button = Child<QAbstractButton>(parent, name);
  if (button == nullptr) return;
  if (qobject_cast<QCheckBox*>(button) != nullptr ||
      qobject_cast<QRadioButton*>(button) != nullptr) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
  } else {
    QTest::mouseClick(button, Qt::LeftButton);
  }
}

// The dialog's OK (or Save) button.
void PressOk(QWidget* dialog) {
  for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
    if (button->text() == QStringLiteral("&OK") || button->text() == QStringLiteral("OK")) {
      QTest::mouseClick(button, Qt::LeftButton);
      return;
    }
  }
  ADD_FAILURE() << "no OK button";
}

// Types `text` into the line edit or spin box `name`, replacing what it held.
void TypeInto(QWidget* parent, const char* name, const QString& text) {
  QWidget* widget = Child<QWidget>(parent, name);
  if (widget == nullptr) return;
  QTest::mouseClick(widget, Qt::LeftButton);
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) widget = spin->findChild<QLineEdit*>();
  QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(widget, text);
}

// Answers the Add prompt of an editor with `name`.
void AnswerName(const QString& prompt, const QString& name) {
  WhenModal(prompt, [name](QWidget* dialog) {
    auto* edit = dialog->findChild<QLineEdit*>();
    QTest::keyClicks(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
    return true;
  });
}

class EditorsTest : public desktop_testing::DesktopFixture {
 protected:
  void TearDown() override {
    Stop(app::kButtonNo);  // definitions a case changed are not kept
    DesktopFixture::TearDown();
  }

  void WriteHomeFiles() override {
    DesktopFixture::WriteHomeFiles();
    fs::copy_file(desktop_testing::SampleFile("books.prn"), fs::path(Home()) / "books.prn");
  }

  using DesktopFixture::Stop;
  // Closes the frame as the user does; a question about the changed definitions is answered
  // with `answer`.
  void Stop(std::uint32_t answer) {
    if (frame_ == nullptr) return;
    WhenModal(QString(), [answer](QWidget* widget) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (box == nullptr) return false;
      auto* button = box->findChild<QPushButton*>(QStringLiteral("button%1").arg(answer));
      if (button == nullptr) return false;
      QTest::mouseClick(button, Qt::LeftButton);
      return true;
    });
    Stop();
  }

  // Chooses the menu item (or shell action) named `name`, as a click on it does.
  void Choose(const char* name) {
    auto* action = frame_->findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_NE(nullptr, action) << name;
    action->trigger();
  }

};

TEST_F(EditorsTest, FieldTypeEditedByKeysIsWrittenToTheDefinitionFile) {
  WhenModal(QStringLiteral("fieldDefine"), [](QWidget* dialog) {
    EXPECT_EQ(QStringLiteral("Define Global Field Types"), dialog->windowTitle());
    AnswerName(QStringLiteral("defineFieldType"), QStringLiteral("shelf_mark"));
    Click(dialog, "add");  // the prompt's own loop runs here
    auto* types = Child<QListWidget>(dialog, "types");
    EXPECT_EQ(QStringLiteral("Shelf_Mark"), types->currentItem()->text());
    auto* data_type = Child<QComboBox>(dialog, "dataType");
    QTest::keyClicks(data_type, QStringLiteral("Li"));  // "Line of text"
    Click(dialog, "flag2");                             // Mandatory
    Click(dialog, "flag64");                            // Uppercase
    Click(dialog, "flag128");                           // Lowercase clears Uppercase
    TypeInto(dialog, "maxChars", QStringLiteral("12"));
    TypeInto(dialog, "default", QStringLiteral("A-1"));
    PressOk(dialog);
    return true;
  });
  Choose("menu1408");
  // The definitions are written when the program ends and the user agrees.
  Stop(app::kButtonYes);
  definitions::DefinitionSet set;
  ASSERT_TRUE(definitions::ReadDefinitionFile(Home() + "/Orvalion.def", &set));
  const definitions::FieldType* shelf = definitions::FindFieldType(set, "Shelf_Mark");
  ASSERT_NE(nullptr, shelf);
  EXPECT_EQ("Line of text", std::string(shelf->Type.Name));
  EXPECT_EQ(definitions::kFlagMandatory | definitions::kFlagLowercase, shelf->Flags);
  EXPECT_EQ(12u, shelf->MaxChars);
  EXPECT_EQ("A-1", shelf->Default);
  EXPECT_NE(nullptr, definitions::FindFieldType(set, "Notes"));  // the others stay
}

TEST_F(EditorsTest, CommentEditedInTheFieldEditorIsShownForTheField) {
  WhenModal(QStringLiteral("fieldDefine"), [](QWidget* dialog) {
    auto* types = Child<QListWidget>(dialog, "types");
    const QList<QListWidgetItem*> title =
        types->findItems(QStringLiteral("Title"), Qt::MatchExactly);
    EXPECT_EQ(1, title.size());
    QTest::mouseClick(types->viewport(), Qt::LeftButton, {},
                      types->visualItemRect(title.front()).center());
    WhenModal(QStringLiteral("commentFile"), [](QWidget* comment) {
      auto* text = Child<QPlainTextEdit>(comment, "commentText");
      QTest::mouseClick(text->viewport(), Qt::LeftButton);
      QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
      QTest::keyClick(text, Qt::Key_Return);
      QTest::keyClicks(text, QStringLiteral("The title as printed."));
      for (QPushButton* button : comment->findChildren<QPushButton*>()) {
        if (button->text().contains(QStringLiteral("Save"))) {
          QTest::mouseClick(button, Qt::LeftButton);
        }
      }
      return true;
    });
    Click(dialog, "editComment");
    EXPECT_TRUE(Child<QCheckBox>(dialog, "flag4096")->isChecked());
    PressOk(dialog);
    return true;
  });
  Choose("menu1408");
  EXPECT_TRUE(fs::exists(fs::path(Home()) / "title.cmt"));

  // The first field of the record shown is its Title: Ctrl+F1 shows the comment.
  storage::Database* db = commands::ActiveDatabase();
  ASSERT_NE(nullptr, db);
  ASSERT_EQ("Title", db->Record.Fields[db->Record.Current].Type.Name);
  QString shown;
  WhenModal(QStringLiteral("fieldComment"), [&shown](QWidget* dialog) {
    shown = Child<QPlainTextEdit>(dialog, "commentText")->toPlainText();
    PressOk(dialog);
    return true;
  });
  Activate();
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus != nullptr ? focus : frame_.get(), Qt::Key_F1, Qt::ControlModifier);
  EXPECT_EQ(QStringLiteral("The title as printed."), shown.trimmed());
}

TEST_F(EditorsTest, RecordTypeGetsTheFieldAppended) {
  WhenModal(QStringLiteral("recordDefine"), [](QWidget* dialog) {
    auto* types = Child<QListWidget>(dialog, "recordTypes");
    EXPECT_EQ(QStringLiteral("Book"), types->currentItem()->text());
    auto* offered = Child<QListWidget>(dialog, "offered");
    const QList<QListWidgetItem*> text =
        offered->findItems(QStringLiteral("Text"), Qt::MatchExactly);
    EXPECT_EQ(1, text.size());
    QTest::mouseClick(offered->viewport(), Qt::LeftButton, {},
                      offered->visualItemRect(text.front()).center());
    Click(dialog, "append");
    auto* fields = Child<QListWidget>(dialog, "fields");
    EXPECT_EQ(QStringLiteral("Text"), fields->item(fields->count() - 1)->text());
    // Moved up one place: before Notes.
    Click(dialog, "up");
    PressOk(dialog);
    return true;
  });
  Choose("menu1512");
  definitions::RecordType book;
  ASSERT_TRUE(definitions::FindRecordType(
      definitions::CurrentDefinitions(*commands::ActiveDatabase()), "Book", &book));
  EXPECT_EQ((std::vector<std::string>{"Title", "Author", "Published", "Pages", "Price", "Subject",
                                      "Text", "Notes"}),
            book.FieldNames);
}

// Chooses `path` in the Import chooser by typing it.
void AnswerImportChooser(const std::string& path) {
  WhenModal(QStringLiteral("importDefinitions"), [path](QWidget* chooser) {
    auto* name = Child<QLineEdit>(chooser, "fileNameEdit");
    if (name == nullptr) return true;
    // Set, not typed: the typed path would open the name completer's popup, which takes Return.
    name->setText(QString::fromStdString(path));
    QTest::keyClick(name, Qt::Key_Return);
    return true;
  });
}

TEST_F(EditorsTest, DefinitionsImportedFromAFileJoinTheLists) {
  const std::string source = Work() + "/papers.def";
  {
    std::ofstream out(source, std::ios::binary);
    out << "[records]\r\nPaper Title Year\r\n\r\n[fields]\r\nYear Type=Integer\r\n";
  }
  WhenModal(QStringLiteral("fieldDefine"), [&source](QWidget* dialog) {
    AnswerImportChooser(source);
    Click(dialog, "import");
    auto* types = Child<QListWidget>(dialog, "types");
    EXPECT_EQ(1, types->findItems(QStringLiteral("Year"), Qt::MatchExactly).size());
    PressOk(dialog);
    return true;
  });
  Choose("menu1408");
  WhenModal(QStringLiteral("recordDefine"), [&source](QWidget* dialog) {
    AnswerImportChooser(source);
    Click(dialog, "import");
    PressOk(dialog);
    return true;
  });
  Choose("menu1512");
  const definitions::DefinitionSet& set =
      definitions::CurrentDefinitions(*commands::ActiveDatabase());
  const definitions::FieldType* year = definitions::FindFieldType(set, "Year");
  ASSERT_NE(nullptr, year);
  EXPECT_EQ("Integer", std::string(year->Type.Name));
  definitions::RecordType paper;
  ASSERT_TRUE(definitions::FindRecordType(set, "Paper", &paper));
  EXPECT_EQ((std::vector<std::string>{"Title", "Year"}), paper.FieldNames);
}

TEST_F(EditorsTest, PrintFormatEditedIsWrittenAndItsPreviewHoldsTheRecords) {
  const std::string path = Work() + "/cards.prn";
  std::vector<std::vector<std::string>> texts;
  QString page_label;
  WhenModal(QStringLiteral("printFormatEditor"), [&](QWidget* editor) {
    TypeInto(editor, "path", QString::fromStdString(path));
    TypeInto(editor, "columns", QStringLiteral("2"));
    TypeInto(editor, "header_left", QStringLiteral("Cards"));
    TypeInto(editor, "cellWidth", QStringLiteral("90"));
    Click(editor, "cellBorder");
    Click(editor, "addField");  // the first field of Book: {Title}
    TypeInto(editor, "height", QStringLiteral("8"));
    Click(editor, "save");
    WhenModal(QStringLiteral("printPreview"), [&](QWidget* preview) {
      const auto* dialog = static_cast<desktop::PrintPreviewDialog*>(preview);
      QTest::keyClick(dialog->View(), Qt::Key_PageDown);
      page_label = Child<QLabel>(preview, "pageNumber")->text();
      texts = dialog->Pages().Texts;
      Click(preview, "nextPage");
      for (QPushButton* button : preview->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("&Close")) QTest::mouseClick(button, Qt::LeftButton);
      }
      return true;
    });
    Click(editor, "preview");
    static_cast<QDialog*>(editor)->reject();  // saved: closes without asking
    return true;
  });
  Choose("editPrintFormat");

  definitions::PrintFormat format;
  ASSERT_TRUE(definitions::ReadPrintFormatFile(path, &format));
  EXPECT_EQ(2, format.Page.Columns);
  EXPECT_EQ("Cards", format.Page.Header[definitions::kPrintLeft]);
  const definitions::PrintSection* book = definitions::FindPrintSection(format, "Book");
  ASSERT_NE(nullptr, book);
  EXPECT_EQ(90, book->CellWidth);
  EXPECT_TRUE(book->Border);
  ASSERT_EQ(1u, book->Elements.size());
  EXPECT_EQ("{Title}", book->Elements[0].Text);
  EXPECT_EQ(8, book->Elements[0].Height);

  // The first hit's title is on the first page, with the header; Page Down showed the second.
  ASSERT_GE(texts.size(), 2u);
  EXPECT_TRUE(page_label.startsWith(QStringLiteral("Page 2 of ")));
  storage::Database* db = commands::ActiveDatabase();
  ASSERT_NE(nullptr, db);
  const std::string first_title = db->Record.Fields[0].Editor->Text;
  EXPECT_NE(texts[0].end(), std::find(texts[0].begin(), texts[0].end(), first_title));
  EXPECT_NE(texts[0].end(), std::find(texts[0].begin(), texts[0].end(), "Cards"));
  EXPECT_EQ(texts[1].end(), std::find(texts[1].begin(), texts[1].end(), first_title));
}

TEST_F(EditorsTest, ExportFormatTypedIsWrittenAndExportsThroughIt) {
  const std::string path = Work() + "/titles.exp";
  WhenModal(QStringLiteral("exportFormatEditor"), [&path](QWidget* editor) {
    TypeInto(editor, "path", QString::fromStdString(path));
    TypeInto(editor, "leftMargin", QStringLiteral("2"));
    auto* text = Child<QPlainTextEdit>(editor, "formatText");
    QTest::mouseClick(text->viewport(), Qt::LeftButton);
    Click(editor, "insertField");  // {Title}, the first field of Book
    QTest::keyClicks(text, QStringLiteral(" by {Author}"));
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, QStringLiteral(":end"));
    Click(editor, "save");
    static_cast<QDialog*>(editor)->reject();
    return true;
  });
  Choose("editExportFormat");

  definitions::ExportFormat format;
  ASSERT_TRUE(definitions::ReadExportFormatFile(path, &format));
  EXPECT_EQ(2u, format.LeftMargin);
  const definitions::ExportSection* book = definitions::FindExportSection(format, "Book");
  ASSERT_NE(nullptr, book);
  // The line that begins with ":" was written escaped, so it stays part of the section.
  EXPECT_EQ("{Title} by {Author}\r\n\\:end", book->Text);
  const std::string out = Work() + "/titles.txt";
  ASSERT_EQ(1,
            commands::RunCommandLine("Export(1, 1, 1, \"" + path + "\", \"" + out + "\", 0, 0)"));
  std::ifstream in(out, std::ios::binary);
  const std::string exported((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  EXPECT_EQ(0u, exported.find("  Moby-Dick by Herman Melville\r\n  :end"));
}

TEST_F(EditorsTest, PageSetupChangedIsSavedInTheSettings) {
  const std::string output = Work() + "/out.pdf";
  WhenModal(QStringLiteral("pageSetup"), [&output](QWidget* dialog) {
    TypeInto(dialog, "output", QString::fromStdString(output));
    auto* paper = Child<QComboBox>(dialog, "paper");
    QTest::keyClicks(paper, QStringLiteral("Le"));  // Letter
    Click(dialog, "landscape");
    PressOk(dialog);
    return true;
  });
  Choose("pageSetup");
  const app::PrinterSettings saved = app::ReadPrinterSettings(platform::ConfigDirectory());
  EXPECT_EQ(output, saved.Output);
  EXPECT_EQ("", saved.Printer);
  EXPECT_EQ("Letter", saved.Paper);
  EXPECT_TRUE(saved.Landscape);
  // The preview's paper is the setting's, turned.
  const definitions::PaperSize paper = desktop::SetupPaper();
  EXPECT_EQ(2794, paper.Width);
  EXPECT_EQ(2159, paper.Height);
}

}  // namespace
