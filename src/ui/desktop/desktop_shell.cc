/*
 * Connects the core's command layer to the Qt desktop. InstallHooks fills the core's hook tables
 * with dialogs and with clipboard, progress and window functions, which reach the main window
 * through the file-level g_frame; RemoveHooks clears them again. RunDesktop takes the screenshot
 * options out of the command line and hands the start to a running shell when it can. Otherwise it
 * calls StartDesktop, which installs the hooks once with no frame, so start-up's messages and
 * prompts already use desktop dialogs, and again once the frame exists. After the frame shows, the
 * -e and -f steps run as command lines, the screenshot timers are set, and the event loop runs
 * until the frame closes, after which the hooks come off.
 */
#include "ui/desktop/desktop_shell.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QIcon>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/flag_commands.h"
#include "app/messages.h"
#include "app/show_message.h"
#include "commands/active_record.h"
#include "commands/autodial_command.h"
#include "commands/button_bar.h"
#include "commands/command_file.h"
#include "commands/data_exchange.h"
#include "commands/dispatcher.h"
#include "commands/export_command.h"
#include "commands/field_editor.h"
#include "commands/form_commands.h"
#include "commands/image_commands.h"
#include "commands/options_commands.h"
#include "commands/shell_state.h"
#include "commands/workspace.h"
#include "definitions/import_record.h"
#include "platform/bus.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "storage/database_seams.h"
#include "ui/desktop/autodial_dialog.h"
#include "ui/desktop/bus_service.h"
#include "ui/desktop/button_bar_widget.h"
#include "ui/desktop/code_page_text.h"
#include "ui/desktop/editor_hooks.h"
#include "ui/desktop/find_dialog.h"
#include "ui/desktop/form_dialog.h"
#include "ui/desktop/image_viewer.h"
#include "ui/desktop/main_window.h"
#include "ui/desktop/message_box.h"
#include "ui/desktop/options_dialogs.h"
#include "ui/desktop/progress_window.h"
#include "ui/desktop/record_dialogs.h"
#include "ui/desktop/search_box.h"
#include "ui/desktop/search_dialog.h"
#include "ui/desktop/single_instance.h"
#include "ui/desktop/view_options_dialog.h"
#include "values/case_table.h"

namespace desktop {
namespace {

// The menu command id whose action the plain screenshot triggers through MenuAction before the
// frame is grabbed.
constexpr std::int32_t kIdOverview = 1303;
// The most characters the Verify Password box accepts, set on the dialog's QLineEdit child.
constexpr int kPasswordLength = 11;
constexpr unsigned kMsgScanning = 419;  // "Scanning %u%%"

// The frame every hook here reaches; nullptr before StartDesktop makes the frame and after
// RemoveHooks, so each hook that uses it checks for null first.
MainWindow* g_frame = nullptr;
// Set by EscapeWatch; read and cleared by the EscapePending hook.
bool g_escape_pressed = false;

// Notices Escape pressed while a command runs, for the commands that stop on it.
class EscapeWatch : public QObject {
 protected:
  // Only an Escape key press while at least one command runs (CommandDepth above zero) is noted.
  // The event is always passed on, so the focused widget still gets the key.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && commands::CommandDepth() > 0 &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      g_escape_pressed = true;
    }
    return QObject::eventFilter(watched, event);
  }
};

// The message numbers of a prompt's window title and label, looked up with app::MessageText.
struct PromptText {
  unsigned Caption;
  unsigned Label;
};

// Maps each prompt to its caption and label message numbers.
PromptText PromptOf(commands::TextPrompt prompt) {
  switch (prompt) {
    case commands::TextPrompt::kCommand:
      return {670, 671};
    case commands::TextPrompt::kInsertText:
      return {676, 677};
    case commands::TextPrompt::kRecordNumbers:
      return {680, 681};
  }
  // Reached only when prompt holds a value outside the listed cases; it falls back to the kCommand
  // pair.
  return {670, 671};
}

// Asks for a line of text under the prompt's caption and label. The answer is converted to code
// page text and then cut to max_length bytes, so a longer entry is truncated rather than refused.
// On cancel *answer is left as it was.
bool AskText(commands::TextPrompt prompt, std::size_t max_length, std::string* answer) {
  const PromptText text = PromptOf(prompt);
  QInputDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(QStringLiteral("askText"));
  dialog.setWindowTitle(FromCodePage(app::MessageText(text.Caption)));
  dialog.setLabelText(FromCodePage(app::MessageText(text.Label)));
  dialog.setInputMode(QInputDialog::TextInput);
  // Widens the dialog to 480 pixels while keeping its natural height.
  dialog.resize(480, dialog.sizeHint().height());
  if (dialog.exec() != QDialog::Accepted) return false;
  // The length limit applies after conversion, so it counts code page bytes, not typed characters.
  std::string typed = CodePageText(dialog.textValue(), nullptr);
  if (typed.size() > max_length) typed.resize(max_length);
  *answer = std::move(typed);
  return true;
}

// Offers the items in a list that can't be edited, with the first one preselected. Returns false
// on cancel, leaving *chosen as it was; the picked entry goes back through the code page.
bool ChooseCommand(std::span<const std::string> items, std::string* chosen) {
  QStringList list;
  for (const std::string& item : items) list << FromCodePage(item);
  bool ok = false;
  const QString picked =
      QInputDialog::getItem(QApplication::activeWindow(), QStringLiteral("Insert Command"),
                            QStringLiteral("&Command:"), list, 0, false, &ok);
  if (!ok) return false;
  *chosen = CodePageText(picked, nullptr);
  return true;
}

// EditInsertVocab and EditInsertPickList: the field type's words to choose from.
bool ChooseWord(std::span<const std::string> words, std::string* chosen) {
  QStringList list;
  for (const std::string& word : words) list << FromCodePage(word);
  bool ok = false;
  const QString picked =
      QInputDialog::getItem(QApplication::activeWindow(), QStringLiteral("Insert Word"),
                            QStringLiteral("&Word:"), list, 0, false, &ok);
  if (!ok) return false;
  *chosen = CodePageText(picked, nullptr);
  return true;
}

// A dialog that only informs: its text in a read-only box the user closes.
void ShowInformation(std::string_view text) {
  // The layout, text box and buttons are parented to this stack dialog, so they are destroyed when
  // the function returns.
  QDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(QStringLiteral("information"));
  dialog.setWindowTitle(QStringLiteral("Orvalion"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* shown = new QPlainTextEdit(FromCodePage(text), &dialog);
  shown->setReadOnly(true);
  // NoWrap keeps long lines whole, so the box scrolls sideways instead.
  shown->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(shown);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  layout->addWidget(buttons);
  dialog.resize(560, 360);
  // Modal: returns only once the user closes the dialog.
  dialog.exec();
}

// The editor of the current field of the active database window; nullptr when none.
const storage::EditorState* CurrentEditor() {
  // There is no editor when no database is active, when its record isn't present, or when the
  // current field has no editor state.
  storage::Database* db = commands::ActiveDatabase();
  if (db == nullptr || !db->Record.Present) return nullptr;
  const storage::FieldSlot* field = storage::CurrentField(db);
  return field != nullptr && field->Editor.has_value() ? &*field->Editor : nullptr;
}

// The selected text of the current field's editor, or an empty string when there is no editor.
std::string SelectionText() {
  const storage::EditorState* editor = CurrentEditor();
  return editor != nullptr ? commands::SelectedText(*editor) : std::string();
}

// Returns the line of the current field's text that holds the caret, without its line break. The
// caret is clamped to the text's length, then start walks back and end walks forward to the
// nearest CR or LF. For example, text "ab\ncd" with caret 4 gives start 3 and end 5, so "cd". A
// caret just after a line break yields the line that follows it.
std::string CurrentFieldLine() {
  const storage::EditorState* editor = CurrentEditor();
  if (editor == nullptr) return std::string();
  const std::string& text = editor->Text;
  std::size_t start = std::min(editor->Caret, text.size());
  while (start > 0 && text[start - 1] != '\n' && text[start - 1] != '\r') --start;
  std::size_t end = start;
  while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
  return text.substr(start, end - start);
}

// The "Verify Password" prompt of a database with a password.
bool AskPassword(std::string* text) {
  // Returns false on cancel, leaving *text unchanged; the typed password goes back as code page
  // text.
  QInputDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(QStringLiteral("password"));
  dialog.setWindowTitle(QStringLiteral("Verify Password"));
  dialog.setLabelText(QStringLiteral("&Password:"));
  dialog.setTextEchoMode(QLineEdit::Password);
  // If the dialog has no QLineEdit child, the length stays unlimited.
  if (auto* edit = dialog.findChild<QLineEdit*>()) edit->setMaxLength(kPasswordLength);
  if (dialog.exec() != QDialog::Accepted) return false;
  *text = CodePageText(dialog.textValue(), nullptr);
  return true;
}

// The window of an open database comes to the front in place of opening it again.
bool ActivateOpenDatabase(std::string_view path) {
  // Paths are compared as absolute paths and without regard to case, so a relative or differently
  // cased path to an open database still matches. The first match is activated and the frame
  // redrawn.
  const std::string wanted = platform::AbsolutePath(path);
  for (const auto& db : commands::OpenDatabases()) {
    if (!values::EqualNoCase(platform::AbsolutePath(db->Path), wanted)) continue;
    commands::ActivateDatabase(db.get());
    if (g_frame != nullptr) g_frame->Refresh();
    return true;
  }
  return false;
}

// Types into the current field, then redraws the frame so the change shows.
void TypeText(std::string_view text) {
  commands::TypeIntoCurrentField(text);
  if (g_frame != nullptr) g_frame->Refresh();
}

// A card of text under a magnifying glass (tools/desktop/orvalion.svg, drawn here so that no
// image plugin is needed).
QIcon ProgramIcon() {
  // Paints on a transparent 64 by 64 pixmap; painter.end() finishes the painting before the pixmap
  // goes into the icon.
  QPixmap pixmap(64, 64);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0x3b, 0x4a, 0x5a), 3));
  painter.setBrush(QColor(0xf4, 0xf1, 0xe8));
  painter.drawRoundedRect(QRectF(8, 6, 40, 52), 3, 3);
  painter.setPen(QPen(QColor(0x3b, 0x4a, 0x5a), 3, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(16, 18, 40, 18);
  painter.drawLine(16, 26, 40, 26);
  painter.drawLine(16, 34, 30, 34);
  painter.setPen(QPen(QColor(0xc0, 0x39, 0x2b), 4));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QPointF(40, 42), 10, 10);
  painter.setPen(QPen(QColor(0xc0, 0x39, 0x2b), 5, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(47, 49, 56, 58);
  painter.end();
  return QIcon(pixmap);
}

}  // namespace

// Sets g_frame and installs every desktop hook. It may run more than once: StartDesktop calls it
// with nullptr and again with the frame, and each call overwrites the hooks set before. The Escape
// filter is added only by the first call that finds a QApplication; it is kept in a function-level
// static and parented to qApp.
void InstallHooks(MainWindow* frame) {
  g_frame = frame;
  app::SetMessageBoxHook(ShowMessageBox);
  definitions::SetImportProgressHook(ReportProgress);
  commands::ShellHooks& hooks = commands::Hooks();
  hooks.TypeText = TypeText;
  hooks.SelectionText = SelectionText;
  storage::SetPasswordPromptHook(AskPassword);
  // An export to the clipboard goes to the desktop's clipboard.
  commands::SetExportClipboardHook([](std::string_view text) {
    QGuiApplication::clipboard()->setText(FromCodePage(text));
    return true;
  });
  hooks.CurrentFieldLine = CurrentFieldLine;
  hooks.AskText = AskText;
  hooks.ChooseCommand = ChooseCommand;
  hooks.ChooseWord = ChooseWord;
  hooks.AskFind = AskFind;
  InstallEditorHooks();
  InstallRecordDialogs();
  hooks.ArrangeWindows = [](commands::WindowArrangement how) {
    if (g_frame != nullptr) g_frame->Arrange(how);
  };
  hooks.ShowAbout = [] {
    if (g_frame != nullptr) g_frame->ShowAbout();
  };
  hooks.ShowInformation = ShowInformation;
  commands::SetModifyButtonDialog(AskModifyButton);
  commands::SetPickButtonSlot(PickBarSlot);
  hooks.EditViewOptions = EditViewOptions;
  // The frame closes once the menu command has ended: its close waits for no command.
  hooks.CloseFrame = [] {
    if (g_frame == nullptr) return;
    // A zero-length single shot defers close() to the event loop, after the running command
    // returns. The inner check covers RemoveHooks clearing g_frame in the meantime.
    QTimer::singleShot(0, g_frame, [] {
      if (g_frame != nullptr) g_frame->close();
    });
  };
  hooks.ShiftHeld = [] {
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
  };
  // Processes pending events first, so an Escape waiting in the queue reaches EscapeWatch. Then it
  // returns the flag and clears it in one step, so each press is reported once.
  hooks.EscapePending = [] {
    QApplication::processEvents();
    return std::exchange(g_escape_pressed, false);
  };
  // Between commands the screen updates; what the user does meanwhile waits for the line's end.
  hooks.DispatchWaitingMessages = [] {
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  hooks.RefreshStatusBar = [] {
    // Every status bar refresh ends the progress display, closing any progress window the line
    // left open.
    EndProgress();
    // The line may have sent notices that wait in the bus connection's write queue.
    if (BusService* service = RunningBusService()) service->Rearm();
  };
  // A queued execute of a data exchange client names its database's window.
  hooks.ActivateWindow = [](commands::WindowId window) {
    // The frame is redrawn only when a window was found and activated.
    const bool found = commands::ActivateExchangeWindow(window);
    if (found && g_frame != nullptr) g_frame->Refresh();
    return found;
  };
  hooks.ShellStateChanged = [] {
    if (g_frame != nullptr) g_frame->ApplyShellState();
  };
  hooks.MoveDatabaseWindow = [](std::string_view path, commands::WindowRect rect) {
    // False when there is no frame; otherwise the frame's MoveDatabaseWindow decides, with the
    // core's rectangle turned into a QRect.
    return g_frame != nullptr &&
           g_frame->MoveDatabaseWindow(path, QRect(rect.Left, rect.Top, rect.Width, rect.Height));
  };
  // Any change of the view flags redraws the frame; the flag value itself isn't used.
  app::SetViewFlagsHook([](std::uint32_t) {
    if (g_frame != nullptr) g_frame->Refresh();
  });
  // A database's header keeps where its window stood when it closes.
  storage::SetWindowPlacementHook(
      [](const storage::Database& db, storage::WindowPlacementData* placement) {
        // False when there is no frame; otherwise the frame fills in the placement.
        return g_frame != nullptr && g_frame->PlacementOf(db, placement);
      });
  storage::SetActivateOpenDatabaseHook(ActivateOpenDatabase);
  // Each scan percentage becomes the formatted scanning message, and the hook returns whatever
  // ReportProgress returns.
  storage::SetScanProgressHook(
      [](unsigned percent) { return ReportProgress(app::FormatMessage(kMsgScanning, {percent})); });
  // The search dialogs, the options dialogs, the image viewer and the dialling prompt.
  commands::SetSearchDialog(AskSearchDialog);
  commands::SetFindalikeDialog(AskFindalike);
  commands::SetFormFileChooser(ChooseFormFile);
  commands::SetSearchOptionsDialog(AskSearchOptions);
  commands::SetHitListOptionsDialog(AskHitListOptions);
  commands::SetFileOptionsDialog(AskFileOptions);
  commands::SetPictureChooser(ChoosePicture);
  commands::SetAutodialDialog(AskAutodialNumber);
  // Command lines the viewer issues run through the frame's RunLine. With no frame, nothing is
  // shown.
  commands::SetImageViewerHook([](const commands::ImageView& view) {
    if (g_frame == nullptr) return;
    ShowImageView(
        view,
        [](std::string_view line) {
          if (g_frame != nullptr) g_frame->RunLine(line);
        },
        g_frame);
  });
  static EscapeWatch* watch = nullptr;
  // qApp is nullptr while no QApplication exists; a later call then installs the filter.
  if (watch == nullptr && qApp != nullptr) {
    watch = new EscapeWatch;
    watch->setParent(qApp);
    qApp->installEventFilter(watch);
  }
}

// Clears g_frame first, so a deferred lambda that still runs finds no frame. Then it sets each
// installer's hook back to nullptr, empties the shown image and resets the shell.
void RemoveHooks() {
  g_frame = nullptr;
  app::SetMessageBoxHook(nullptr);
  definitions::SetImportProgressHook(nullptr);
  app::SetViewFlagsHook(nullptr);
  storage::SetPasswordPromptHook(nullptr);
  storage::SetWindowPlacementHook(nullptr);
  storage::SetActivateOpenDatabaseHook(nullptr);
  storage::SetScanProgressHook(nullptr);
  commands::SetExportClipboardHook(nullptr);
  RemoveEditorHooks();
  RemoveRecordDialogs();
  commands::SetModifyButtonDialog(nullptr);
  commands::SetPickButtonSlot(nullptr);
  commands::SetSearchDialog(nullptr);
  commands::SetFindalikeDialog(nullptr);
  commands::SetFormFileChooser(nullptr);
  commands::SetSearchOptionsDialog(nullptr);
  commands::SetHitListOptionsDialog(nullptr);
  commands::SetFileOptionsDialog(nullptr);
  commands::SetPictureChooser(nullptr);
  commands::SetAutodialDialog(nullptr);
  commands::SetImageViewerHook(nullptr);
  commands::ShownImage() = commands::ImageView();
  commands::ResetShell();
}

// Resets the shell and installs the hooks with no frame, so start-up's messages and prompts
// already use the desktop dialogs. If StartUp fails, a data exchange service started here is
// stopped before nullptr is returned. A missing database is reported, but start-up still goes on.
std::unique_ptr<MainWindow> StartDesktop(const ui::ProgramOptions& options,
                                         startup::StartReport* report) {
  commands::ResetShell();
  InstallHooks(nullptr);
  // The service comes before the first database, as its open notice goes to the listeners.
  const bool serving = StartDesktopDataExchange();
  startup::StartRequest request;
  // Home is set only when it was given; otherwise the request keeps its default.
  if (options.HasHome) request.Home = options.Home;
  request.Database = options.Database;
  request.SearchText = options.SearchText;
  request.CreateMissing = options.Create;
  if (!startup::StartUp(request, report)) {
    if (serving) commands::StopDataExchange();
    return nullptr;
  }
  if (report->Database == startup::DatabaseOutcome::kMissing) {
    app::ShowMessage(app::kButtonOk, 300, {report->DatabasePath});  // "Cannot open '%s'."
  }
  auto frame = std::make_unique<MainWindow>();
  // Installed again now that the frame exists, which points g_frame at it.
  InstallHooks(frame.get());
  if (serving) {
    MainWindow* shown = frame.get();
    // The BusService gets the frame and a callback that redraws it; no pointer to the service is
    // kept here.
    new BusService([shown] { shown->Refresh(); }, shown);
  }
  // The command line's search stands in the search box, as if the user had typed it.
  if (!options.SearchText.empty()) {
    frame->Search()->Query()->setCurrentText(QString::fromStdString(options.SearchText));
  }
  return frame;
}

// Returns 2 on a command line error, 0 after help or a handed-over start, 1 when the running shell
// refused or start-up failed, and otherwise the event loop's status.
int RunDesktop(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orvalion"));
  QApplication::setWindowIcon(ProgramIcon());
  // The screenshot options belong to this program only; the rest is the common command line.
  std::string screenshot;
  std::string preview_format;  // with --screenshot: the print preview through this format
  std::string search_shot;  // --screenshot-search FILE FIELD VALUE: the Search dialog
  QString search_field;
  QString search_value;
  std::vector<const char*> args;
  // The screenshot options are taken out before parsing. Each needs its arguments (one, one or
  // three) to follow, or it stays in args and goes to ParseProgramOptions. argv[0] is kept, so
  // args still starts with the program name.
  for (int i = 0; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--screenshot" && i + 1 < argc) {
      screenshot = argv[++i];
      continue;
    }
    if (std::string_view(argv[i]) == "--screenshot-preview" && i + 1 < argc) {
      preview_format = argv[++i];
      continue;
    }
    if (std::string_view(argv[i]) == "--screenshot-search" && i + 3 < argc) {
      search_shot = argv[++i];
      search_field = QString::fromLocal8Bit(argv[++i]);
      search_value = QString::fromLocal8Bit(argv[++i]);
      // --screenshot-search also sets screenshot, so it skips the hand-over and the later-start
      // listener as well.
      screenshot = search_shot;
      continue;
    }
    args.push_back(argv[i]);
  }
  ui::ProgramOptions options;
  std::string error;
  if (!ui::ParseProgramOptions(static_cast<int>(args.size()), args.data(), &options, &error)) {
    std::fprintf(stderr, "orvalion-desktop: %s\n%s", error.c_str(), ui::UsageText());
    return 2;
  }
  if (options.Help) {
    std::fputs(ui::UsageText(), stdout);
    return 0;
  }
  // A second start hands its command line to the running shell and ends.
  HandedStart handed;
  // Without a database an empty HandedStart is sent. The path is made absolute so it names the
  // same file from the running shell's working directory.
  if (!options.Database.empty()) {
    handed.Database = platform::AbsolutePath(options.Database);
    handed.SearchText = options.SearchText;
  }
  // Screenshot runs never hand over, so they always start their own frame.
  if (screenshot.empty()) {
    switch (HandOverStart(handed)) {
      case HandOver::kHanded:
        return 0;
      case HandOver::kRefused:
        std::fputs("orvalion-desktop: the running shell did not take the command line (busy?)\n",
                   stderr);
        return 1;
      case HandOver::kNoShell:
        break;
    }
  }
  startup::StartReport report;
  std::unique_ptr<MainWindow> frame = StartDesktop(options, &report);
  if (frame == nullptr) return 1;
  MainWindow* shown = frame.get();
  // With the data exchange service, later starts come through it; the socket is for no bus.
  if (screenshot.empty() && !platform::BusServing()) {
    ListenForLaterStarts(shown, [shown](const HandedStart& start) { shown->OpenHanded(start); });
  }
  frame->show();
  // With a preview format, the screenshot is of the print preview; clearing screenshot keeps the
  // frame grab below from also running.
  if (!screenshot.empty() && !preview_format.empty()) {
    ShootPrintPreview(shown, preview_format, screenshot);
    screenshot.clear();
  }
  // The -e and -f steps of the command line run once the frame shows, as the user's own lines.
  for (const ui::ScriptStep& step : options.Steps) {
    std::string line;
    if (!step.IsFile) {
      // -e text is read from UTF-8 into a QString and then converted to the code page.
      line = CodePageText(QString::fromStdString(step.Text), nullptr);
    } else if (!commands::ReadCommandFile(platform::FromOsText(step.Text), &line)) {
      app::ShowMessage(app::kButtonOk, 300, {platform::FromOsText(step.Text)});  // "Cannot open"
      continue;
    }
    frame->RunLine(line);
  }
  if (!search_shot.empty()) {
    // Half a second after the loop starts, the Search dialog is drawn, then the frame closes.
    // frame is captured by reference, and the lambda runs inside QApplication::exec while frame
    // still lives.
    QTimer::singleShot(500, frame.get(), [&frame, search_shot, search_field, search_value] {
      if (!GrabSearchDialog(QString::fromStdString(search_shot), search_field, search_value)) {
        std::fprintf(stderr, "orvalion-desktop: cannot draw the Search dialog\n");
      }
      frame->close();
    });
  } else if (!screenshot.empty()) {
    // The picture shows the overview of the hits beside the record.
    if (QAction* overview = frame->MenuAction(kIdOverview)) overview->trigger();
    // Saves the frame as a PNG after 500 ms and then closes it, which ends the event loop.
    QTimer::singleShot(500, frame.get(), [&frame, screenshot] {
      frame->grab().save(QString::fromStdString(screenshot), "PNG");
      frame->close();
    });
  }
  const int status = QApplication::exec();
  // The hooks come off after the loop ends, while frame still exists.
  RemoveHooks();
  return status;
}

}  // namespace desktop
