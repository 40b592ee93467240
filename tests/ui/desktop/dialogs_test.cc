// The search dialogs, the options dialogs, the image viewer and dialling of the desktop shell,
// driven by keys and clicks on the offscreen platform; each case then checks what the core holds.
// The sample books are made afresh for every case, with one more record type, Card, whose Cover
// is a Graphic field.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/activity_log.h"
#include "app/settings.h"
#include "app/startup/startup.h"
#include "commands/dispatcher.h"
#include "commands/image_commands.h"
#include "commands/shell_state.h"
#include "commands/workspace.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "search/query_form.h"
#include "storage/record_seams.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/desktop/desktop_shell.h"
#include "ui/desktop/field_edit.h"
#include "ui/desktop/image_viewer.h"
#include "ui/desktop/main_window.h"
#include "ui/desktop/record_view.h"
#include "ui/desktop/search_box.h"
#include "values/case_table.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kCardType = "Card Name Cover Phone\n";
constexpr std::string_view kCardFields =
    "Name Type=\"Line of text\"\n"
    "Cover Type=\"Graphic\"\n"
    "Phone Type=\"Line of text\"\n";

constexpr std::string_view kForm =
    "; finds books by three of their fields\n"
    "\"Find books\" 10 10 220 70\n"
    "\"Title:\" Title 5 5 40 12 50 5 110 12\n"
    "\"Author:\" Author 5 22 40 12 50 22 110 12\n"
    "\"Notes:\" Notes 5 39 40 12 50 39 110 12\n";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

using desktop_testing::Watches;

// Runs `act` on the modal dialog named `name` once it is up, from the event loop (so also inside
// another dialog's loop); `act` returns false to be asked again later.
void WhenDialog(const QString& name, std::function<bool(QDialog*)> act) {
  auto* timer = new QTimer(Watches());
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, name, act] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible() || dialog->objectName() != name || !act(dialog)) {
      return;
    }
    timer->stop();
    timer->deleteLater();
  });
  timer->start();
}

// Remembers the text of the next message box and closes it with its default button.
void AnswerMessageBox(QString* text) {
  auto* timer = new QTimer(Watches());
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, text] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    *text = box->text();
    timer->stop();
    timer->deleteLater();
    QTest::keyClick(box, Qt::Key_Return);
  });
  timer->start();
}

// Remembers the text of the next message box and clicks its button `bit`.
void AnswerMessageWith(std::uint32_t bit, QString* text) {
  auto* timer = new QTimer(Watches());
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, bit, text] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    auto* button = box->findChild<QPushButton*>(QStringLiteral("button%1").arg(bit));
    if (button == nullptr) return;
    *text = box->text();
    timer->stop();
    timer->deleteLater();
    QTest::mouseClick(button, Qt::LeftButton);
  });
  timer->start();
}

template <typename T>
T* Child(QWidget* parent, const char* name) {
  T* child = parent->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(nullptr, child) << name;
  return child;
}

void ClickOk(QDialog* dialog) {
  auto* box = dialog->findChild<QDialogButtonBox*>();
  QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

class DialogsTest : public desktop_testing::DesktopFixture {
 protected:
  void SetUp() override {
    saved_path_ = getenv("PATH") != nullptr ? getenv("PATH") : "";
    DesktopFixture::SetUp();
  }

  void TearDown() override {
    DesktopFixture::TearDown();
    setenv("PATH", saved_path_.c_str(), 1);
  }

  // The sample's definitions with the card type besides the book.
  void WriteHomeFiles() override {
    std::string definitions = ReadFile(Source("Orvalion.def"));
    // The sample's lines end in "\r\n": the card's line goes after the first one's end.
    definitions.insert(definitions.find('\n', definitions.find("[records]")) + 1, kCardType);
    definitions += kCardFields;
    WriteFile(fs::path(Home()) / "Orvalion.def", definitions);
    fs::copy_file(Source("stopword.lst"), fs::path(Home()) / "stopword.lst");
  }

  static fs::path Source(const char* name) { return desktop_testing::SampleFile(name); }

  // The hits a typed search finds, for comparison with what a dialog found.
  static std::vector<std::uint32_t> HitsOf(const std::string& text) {
    EXPECT_EQ(1, commands::RunCommandLine("[Find(\"" + text + "\")]"));
    std::vector<std::uint32_t> found = Hits().Entries;
    return found;
  }

  // A card whose Cover names a 40 by 30 picture and whose Phone holds a number; it is shown.
  void MakeCard() {
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    ASSERT_TRUE(picture.save(QString::fromStdString(dir_.File("work/cover.png")), "PNG"));
    ASSERT_EQ(1, commands::RunCommandLine(
                     "RecordCreate(Card) Insert(Ada) FieldDown Insert(cover.png) FieldDown "
                     "Insert(\"+44 20 7946 0018\") Save"));
    frame_->Refresh();
  }

  // Clicks into field `index` of the shown record, as the user puts the caret there.
  void ClickField(std::size_t index) {
    desktop::FieldEdit* field = frame_->ActiveView()->Field(index);
    ASSERT_NE(nullptr, field);
    QTest::mouseClick(field->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_EQ(index, Db()->Record.Current);
  }

  // A stand-in for xdg-open first on PATH: it writes its arguments to dialled.txt and exits with
  // `status`.
  void InstallOpener(int status) {
    const fs::path bin = dir_.Path / "bin";
    fs::create_directories(bin);
    WriteFile(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + Dialled().string() +
                                    "\"\nexit " + std::to_string(status) + "\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    setenv("PATH", (bin.string() + ":" + saved_path_).c_str(), 1);
  }
  fs::path Dialled() const { return dir_.Path / "dialled.txt"; }

  std::string saved_path_;
};

TEST_F(DialogsTest, SearchDialogBuildsTheClauseFromFieldPhraseAndValue) {
  // F5 with nothing in the search box: the Search dialog. Notes, "contains a word starting
  // with", whal.
  WhenDialog(QStringLiteral("searchDialog"), [](QDialog* dialog) {
    EXPECT_EQ(QStringLiteral("Find Records"), dialog->windowTitle());
    auto* field = Child<QComboBox>(dialog, "field");
    EXPECT_EQ(QStringLiteral("(Any text field)"), field->currentText());
    QTest::keyClicks(field, QStringLiteral("Notes"));
    EXPECT_EQ(QStringLiteral("Notes"), field->currentText());
    auto* phrase = Child<QComboBox>(dialog, "phrase");
    QTest::keyClick(phrase, Qt::Key_Down);
    EXPECT_EQ(QStringLiteral("contains a word starting with"), phrase->currentText());
    auto* value = Child<QLineEdit>(dialog, "value");
    QTest::keyClicks(value, QStringLiteral("whal"));
    // No completion for a starting-with phrase; the index shows the Notes terms from "whal" on.
    EXPECT_EQ(QStringLiteral("whal"), value->text());
    auto* index = Child<QListWidget>(dialog, "index");
    EXPECT_GT(index->count(), 0);
    if (index->count() > 0) {
      EXPECT_EQ(QStringLiteral("whale"), index->item(0)->text());
    }
    QTest::keyClick(value, Qt::Key_Return);
    return true;
  });
  QTest::keyClick(frame_.get(), Qt::Key_F5);
  ASSERT_EQ("Notes=whal*", app::Settings().RecentSearches[0]);
  const std::vector<std::uint32_t> found = Hits().Entries;
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(QStringLiteral("Hit 1 of %1").arg(found.size()), frame_->Search()->HitLabel()->text());
  EXPECT_EQ(HitsOf("Notes=whal*"), found);
}

TEST_F(DialogsTest, SearchDialogCompletesTheValueFromTheIndex) {
  // Narrow (F7) on every record: the value completes as it is typed, the added part selected so
  // that typing on replaces it.
  WhenDialog(QStringLiteral("searchDialog"), [](QDialog* dialog) {
    EXPECT_EQ(QStringLiteral("Narrow the Hit List"), dialog->windowTitle());
    auto* value = Child<QLineEdit>(dialog, "value");
    QTest::keyClicks(value, QStringLiteral("whal"));
    EXPECT_EQ(QStringLiteral("whale"), value->text());
    EXPECT_EQ(QStringLiteral("e"), value->selectedText());
    QTest::mouseClick(Child<QPushButton>(dialog, "ok"), Qt::LeftButton);
    return true;
  });
  QTest::keyClick(frame_.get(), Qt::Key_F7);
  EXPECT_EQ("(text)=whale", app::Settings().RecentSearches[0]);
  const std::vector<std::uint32_t> found = Hits().Entries;
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(HitsOf("(text)=whale"), found);

  // The record type: the value box starts with ":"; Cancel searches nothing.
  WhenDialog(QStringLiteral("searchDialog"), [](QDialog* dialog) {
    auto* field = Child<QComboBox>(dialog, "field");
    QTest::keyClick(field, Qt::Key_Home);
    for (int i = 0; i < 7; ++i) QTest::keyClick(field, Qt::Key_Down);
    EXPECT_EQ(QStringLiteral("(The record type)"), field->currentText());
    EXPECT_EQ(QStringLiteral(":"), Child<QLineEdit>(dialog, "value")->text());
    EXPECT_EQ(QStringLiteral("is"), Child<QComboBox>(dialog, "phrase")->currentText());
    QTest::mouseClick(Child<QPushButton>(dialog, "cancel"), Qt::LeftButton);
    return true;
  });
  QTest::keyClick(frame_.get(), Qt::Key_F5);
  EXPECT_EQ("(text)=whale", app::Settings().RecentSearches[0]);
}

TEST_F(DialogsTest, RetryAfterASearchWithoutHitsAsksAgain) {
  const std::vector<std::uint32_t> before = Hits().Entries;
  // A word no book holds; the search finds nothing, Retry opens the dialog again, and its
  // Cancel leaves the list that was there.
  int opened = 0;
  WhenDialog(QStringLiteral("searchDialog"), [&opened](QDialog* dialog) {
    ++opened;
    if (opened == 1) {
      auto* value = Child<QLineEdit>(dialog, "value");
      QTest::keyClicks(value, QStringLiteral("zqxv"));
      QTest::keyClick(value, Qt::Key_Return);
      return false;  // and wait for the dialog to come again
    }
    QTest::mouseClick(Child<QPushButton>(dialog, "cancel"), Qt::LeftButton);
    return true;
  });
  QString asked;
  AnswerMessageWith(512, &asked);  // Retry
  QTest::keyClick(frame_.get(), Qt::Key_F5);
  EXPECT_EQ(2, opened);
  EXPECT_TRUE(asked.startsWith(QStringLiteral("The search produced no hits.")));
  EXPECT_EQ(before, Hits().Entries);
}

TEST_F(DialogsTest, FormIsFilledByTypingAndItsSearchRuns) {
  WriteFile(fs::path(Work()) / "books.frm", kForm);
  // Author melville [and] Notes whale, typed into the form's boxes; Save... keeps it as "ahab".
  WhenDialog(QStringLiteral("findalike"), [](QDialog* form) {
    EXPECT_EQ(QStringLiteral("Find books"), form->windowTitle());
    EXPECT_EQ(QStringLiteral("Title:"), Child<QLabel>(form, "label100")->text());
    auto* author = Child<QLineEdit>(form, "box301");
    QTest::mouseClick(author, Qt::LeftButton);
    QTest::keyClicks(author, QStringLiteral("melville"));
    auto* notes = Child<QLineEdit>(form, "box302");
    QTest::mouseClick(notes, Qt::LeftButton);
    QTest::keyClicks(notes, QStringLiteral("whale"));
    WhenDialog(QStringLiteral("saveRecallSearch"), [](QDialog* save) {
      auto* name = Child<QLineEdit>(save, "name");
      QTest::keyClicks(name, QStringLiteral("ahab"));
      QTest::keyClick(name, Qt::Key_Return);
      return true;
    });
    QTest::mouseClick(Child<QPushButton>(form, "button5"), Qt::LeftButton);  // Save...
    QTest::mouseClick(Child<QPushButton>(form, "button0"), Qt::LeftButton);  // Find
    return true;
  });
  frame_->RunLine("Flike(books.frm)");
  EXPECT_EQ("Author=melville & Notes=whale", app::Settings().RecentSearches[0]);
  const std::vector<std::uint32_t> found = Hits().Entries;
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(QStringLiteral("Hit 1 of %1").arg(found.size()), frame_->Search()->HitLabel()->text());
  EXPECT_EQ(HitsOf("Author=melville & Notes=whale"), found);
  std::string saved;
  ASSERT_TRUE(search::LoadFormValues("ahab", &saved));
  EXPECT_EQ("Author,melville,Notes,whale", saved);

  // Recall... fills the boxes from the saved form; an empty form says so and stays open.
  QString empty_message;
  WhenDialog(QStringLiteral("findalike"), [&empty_message](QDialog* form) {
    auto* author = Child<QLineEdit>(form, "box301");
    EXPECT_TRUE(author->text().isEmpty());
    AnswerMessageBox(&empty_message);
    QTest::mouseClick(Child<QPushButton>(form, "button0"), Qt::LeftButton);
    EXPECT_TRUE(form->isVisible());
    WhenDialog(QStringLiteral("saveRecallSearch"), [](QDialog* recall) {
      auto* names = Child<QListWidget>(recall, "names");
      EXPECT_EQ(1, names->count());
      QTest::keyClicks(Child<QLineEdit>(recall, "name"), QStringLiteral("ahab"));
      ClickOk(recall);
      return true;
    });
    QTest::mouseClick(Child<QPushButton>(form, "button6"), Qt::LeftButton);  // Recall...
    EXPECT_EQ(QStringLiteral("melville"), author->text());
    EXPECT_EQ(QStringLiteral("whale"), Child<QLineEdit>(form, "box302")->text());
    QTest::mouseClick(Child<QPushButton>(form, "button8"), Qt::LeftButton);  // Cancel
    return true;
  });
  frame_->RunLine("Flike(books.frm)");
  EXPECT_EQ(QStringLiteral("You have not entered anything into any of the fields!"), empty_message);
  EXPECT_EQ(found, Hits().Entries);
}

TEST_F(DialogsTest, FormOpensAgainWhenASearchWithoutHitsIsRetried) {
  WriteFile(fs::path(Work()) / "books.frm", kForm);
  const std::vector<std::uint32_t> before = Hits().Entries;
  int opened = 0;
  QString reopened_with;
  WhenDialog(QStringLiteral("findalike"), [&opened, &reopened_with](QDialog* form) {
    auto* title = Child<QLineEdit>(form, "box300");
    if (++opened == 1) {
      QTest::keyClicks(title, QStringLiteral("zqxv"));
      QTest::mouseClick(Child<QPushButton>(form, "button0"), Qt::LeftButton);  // Find
      return false;
    }
    reopened_with = title->text();
    QTest::mouseClick(Child<QPushButton>(form, "button8"), Qt::LeftButton);  // Cancel
    return true;
  });
  QString asked;
  AnswerMessageWith(512, &asked);  // Retry
  frame_->RunLine("Flike(books.frm)");
  EXPECT_EQ(2, opened);
  EXPECT_EQ(QStringLiteral("zqxv"), reopened_with);
  EXPECT_EQ(before, Hits().Entries);
}

TEST_F(DialogsTest, OptionsDialogsChangeTheirSettings) {
  struct Case {
    std::int32_t MenuId;
    const char* Dialog;
    const char* Box;
    std::uint32_t app::SettingsData::*Word;
    std::uint32_t Bit;      // the bit the click turns over
    std::uint32_t Cleared;  // a bit the choice clears besides
  };
  const Case cases[] = {
      {1207, "searchOptions", "rightTruncation", &app::SettingsData::SearchFlags, 0x80, 0},
      {1207, "searchOptions", "synonymsWider", &app::SettingsData::SearchFlags, 0x2, 0x10},
      {1346, "hitListOptions", "wrapAtEitherEnd", &app::SettingsData::ViewFlags, 0x100, 0},
      {1012, "fileOptions", "scanDeletedSpace", &app::SettingsData::FileFlags, 0x1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Box);
    const std::uint32_t before = app::Settings().*c.Word;
    const std::string box = c.Box;
    WhenDialog(QString::fromLatin1(c.Dialog), [box](QDialog* dialog) {
      auto* button = dialog->findChild<QAbstractButton*>(QString::fromStdString(box));
      EXPECT_NE(nullptr, button);
      if (button != nullptr) QTest::keyClick(button, Qt::Key_Space);
      ClickOk(dialog);
      return true;
    });
    frame_->MenuAction(c.MenuId)->trigger();
    const std::uint32_t after = app::Settings().*c.Word;
    EXPECT_EQ((before ^ c.Bit) & ~c.Cleared, after) << std::hex << before << " " << after;
  }
  // What a dialog changed is in the settings file at once.
  const std::string settings = ReadFile(dir_.File("config/orvalion/orvalion.ini"));
  EXPECT_NE(std::string::npos, settings.find("FileFlags=1\n")) << settings;
  EXPECT_NE(std::string::npos,
            settings.find("SearchFlags=" + std::to_string(app::Settings().SearchFlags) + "\n"))
      << settings;
  // The search sees the option: with right truncation "whal" finds the whale.
  ASSERT_EQ(1, commands::RunCommandLine("[Find(Notes=whal)]"));
  EXPECT_FALSE(Hits().Entries.empty());
}

TEST_F(DialogsTest, ImageViewerShowsTheCoverAndZooms) {
  MakeCard();
  ClickField(1);  // Cover
  frame_->findChild<QAction*>(QStringLiteral("showPicture"))->trigger();
  desktop::ImageViewer* viewer = desktop::CurrentImageViewer();
  ASSERT_NE(nullptr, viewer);
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_EQ(QSize(40, 30), viewer->Image().size());
  EXPECT_EQ(QColor(200, 40, 40), viewer->Image().pixelColor(10, 10));
  EXPECT_EQ(QSize(40, 30), viewer->Picture()->pixmap().size());
  EXPECT_EQ(dir_.File("work/cover.png"), commands::ShownImage().Path);

  QTest::mouseClick(Child<QPushButton>(viewer, "zoomIn"), Qt::LeftButton);
  EXPECT_EQ(200, commands::ShownImage().Zoom);
  EXPECT_EQ(QSize(80, 60), viewer->Picture()->pixmap().size());
  QTest::mouseClick(Child<QPushButton>(viewer, "zoomOut"), Qt::LeftButton);
  QTest::mouseClick(Child<QPushButton>(viewer, "zoomOut"), Qt::LeftButton);
  EXPECT_EQ(50, commands::ShownImage().Zoom);
  EXPECT_EQ(QSize(20, 15), viewer->Picture()->pixmap().size());
  // The command language zooms it too; closing the viewer is HideImage.
  frame_->RunLine("SetImageZoom(300)");
  EXPECT_EQ(QSize(120, 90), viewer->Picture()->pixmap().size());
  viewer->close();
  EXPECT_FALSE(commands::ShownImage().Shown);
  EXPECT_FALSE(viewer->isVisible());
}

TEST_F(DialogsTest, PictureThatIsNotOneIsSaidSo) {
  MakeCard();
  WriteFile(fs::path(Work()) / "notes.png", "these are words, not a picture");
  ClickField(1);
  QString shown;
  AnswerMessageBox(&shown);
  frame_->RunLine("ViewImage(notes.png)");
  EXPECT_EQ(
      QStringLiteral("Problem with '%1'.").arg(QString::fromStdString(dir_.File("work/notes.png"))),
      shown);
  EXPECT_FALSE(commands::ShownImage().Shown);
}

TEST_F(DialogsTest, AutodialHandsTheCurrentLineToTheTelephoneApplication) {
  MakeCard();
  InstallOpener(0);
  ClickField(2);  // Phone
  // Ctrl+F11: the Autodial dialog, preset with the field's line; Enter dials it.
  QString preset;
  WhenDialog(QStringLiteral("autodial"), [&preset](QDialog* dialog) {
    auto* edit = dialog->findChild<QLineEdit*>();
    preset = edit->text();
    QTest::keyClick(edit, Qt::Key_Return);
    return true;
  });
  QTest::keyClick(frame_.get(), Qt::Key_F11, Qt::ControlModifier);
  EXPECT_EQ(QStringLiteral("+44 20 7946 0018"), preset);
  EXPECT_EQ("tel:+442079460018\n", ReadFile(Dialled()));

  // Nothing takes the link: the message says so.
  fs::remove(Dialled());
  InstallOpener(4);
  Activate();
  QString shown;
  AnswerMessageBox(&shown);
  WhenDialog(QStringLiteral("autodial"), [](QDialog* dialog) {
    QTest::keyClick(dialog->findChild<QLineEdit*>(), Qt::Key_Return);
    return true;
  });
  QTest::keyClick(frame_.get(), Qt::Key_F11, Qt::ControlModifier);
  EXPECT_EQ(QStringLiteral("Unable to autodial through 'xdg-open'."), shown);
  EXPECT_EQ("tel:+442079460018\n", ReadFile(Dialled()));
}

}  // namespace
