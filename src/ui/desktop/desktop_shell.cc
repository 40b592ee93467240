#include "ui/desktop/desktop_shell.h"

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QKeyEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <string>
#include <vector>

#include "app/flag_commands.h"
#include "app/messages.h"
#include "app/show_message.h"
#include "commands/active_record.h"
#include "commands/dispatcher.h"
#include "commands/shell_state.h"
#include "definitions/import_record.h"
#include "ui/desktop/code_page_text.h"
#include "ui/desktop/main_window.h"
#include "ui/desktop/message_box.h"
#include "ui/desktop/progress_window.h"

namespace desktop {
namespace {

MainWindow* g_frame = nullptr;
bool g_escape_pressed = false;

// Notices Escape pressed while a command runs, for the commands that stop on it.
class EscapeWatch : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && commands::CommandDepth() > 0 &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      g_escape_pressed = true;
    }
    return QObject::eventFilter(watched, event);
  }
};

struct PromptText {
  unsigned Caption;
  unsigned Label;
};

PromptText PromptOf(commands::TextPrompt prompt) {
  switch (prompt) {
    case commands::TextPrompt::kCommand:
      return {670, 671};
    case commands::TextPrompt::kInsertText:
      return {676, 677};
    case commands::TextPrompt::kRecordNumbers:
      return {680, 681};
  }
  return {670, 671};
}

bool AskText(commands::TextPrompt prompt, std::size_t max_length, std::string* answer) {
  const PromptText text = PromptOf(prompt);
  QInputDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(QStringLiteral("askText"));
  dialog.setWindowTitle(FromCodePage(app::MessageText(text.Caption)));
  dialog.setLabelText(FromCodePage(app::MessageText(text.Label)));
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.resize(480, dialog.sizeHint().height());
  if (dialog.exec() != QDialog::Accepted) return false;
  std::string typed = CodePageText(dialog.textValue(), nullptr);
  if (typed.size() > max_length) typed.resize(max_length);
  *answer = std::move(typed);
  return true;
}

bool ChooseCommand(std::span<const std::string> items, std::string* chosen) {
  QStringList list;
  for (const std::string& item : items) list << FromCodePage(item);
  bool ok = false;
  const QString picked = QInputDialog::getItem(QApplication::activeWindow(),
                                               QStringLiteral("Insert Command"),
                                               QStringLiteral("&Command:"), list, 0, false, &ok);
  if (!ok) return false;
  *chosen = CodePageText(picked, nullptr);
  return true;
}

// A dialog that only informs: its text in a read-only box the user closes.
void ShowInformation(std::string_view text) {
  QDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(QStringLiteral("information"));
  dialog.setWindowTitle(QStringLiteral("Orvalion"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* shown = new QPlainTextEdit(FromCodePage(text), &dialog);
  shown->setReadOnly(true);
  shown->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(shown);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  layout->addWidget(buttons);
  dialog.resize(560, 360);
  dialog.exec();
}

void TypeText(std::string_view text) {
  commands::TypeIntoCurrentField(text);
  if (g_frame != nullptr) g_frame->Refresh();
}

}  // namespace

void InstallHooks(MainWindow* frame) {
  g_frame = frame;
  app::SetMessageBoxHook(ShowMessageBox);
  definitions::SetImportProgressHook(ReportProgress);
  commands::ShellHooks& hooks = commands::Hooks();
  hooks.TypeText = TypeText;
  hooks.AskText = AskText;
  hooks.ChooseCommand = ChooseCommand;
  hooks.ShowInformation = ShowInformation;
  hooks.ShiftHeld = [] {
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
  };
  hooks.EscapePending = [] {
    QApplication::processEvents();
    return std::exchange(g_escape_pressed, false);
  };
  // Between commands the screen updates; what the user does meanwhile waits for the line's end.
  hooks.DispatchWaitingMessages = [] {
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  hooks.RefreshStatusBar = [] { EndProgress(); };
  hooks.ShellStateChanged = [] {
    if (g_frame == nullptr) return;
    const commands::ShellState& shell = commands::Shell();
    if (shell.MainRectSet) {
      g_frame->setGeometry(shell.MainRect.Left, shell.MainRect.Top, shell.MainRect.Width,
                           shell.MainRect.Height);
    }
  };
  app::SetViewFlagsHook([](std::uint32_t) {
    if (g_frame != nullptr) g_frame->Refresh();
  });
  static EscapeWatch* watch = nullptr;
  if (watch == nullptr && qApp != nullptr) {
    watch = new EscapeWatch;
    watch->setParent(qApp);
    qApp->installEventFilter(watch);
  }
}

void RemoveHooks() {
  g_frame = nullptr;
  app::SetMessageBoxHook(nullptr);
  definitions::SetImportProgressHook(nullptr);
  app::SetViewFlagsHook(nullptr);
  commands::ResetShell();
}

std::unique_ptr<MainWindow> StartDesktop(const ui::ProgramOptions& options,
                                         startup::StartReport* report) {
  commands::ResetShell();
  InstallHooks(nullptr);
  startup::StartRequest request;
  if (options.HasHome) request.Home = options.Home;
  request.Database = options.Database;
  request.SearchText = options.SearchText;
  request.CreateMissing = options.Create;
  if (!startup::StartUp(request, report)) return nullptr;
  if (report->Database == startup::DatabaseOutcome::kMissing) {
    app::ShowMessage(app::kButtonOk, 300, {report->DatabasePath});  // "Cannot open '%s'."
  }
  auto frame = std::make_unique<MainWindow>();
  InstallHooks(frame.get());
  return frame;
}

int RunDesktop(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orvalion"));
  // The screenshot option belongs to this program only; the rest is the common command line.
  std::string screenshot;
  std::vector<const char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--screenshot" && i + 1 < argc) {
      screenshot = argv[++i];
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
  startup::StartReport report;
  std::unique_ptr<MainWindow> frame = StartDesktop(options, &report);
  if (frame == nullptr) return 1;
  frame->show();
  if (!screenshot.empty()) {
    QTimer::singleShot(500, frame.get(), [&frame, screenshot] {
      frame->grab().save(QString::fromStdString(screenshot), "PNG");
      frame->close();
    });
  }
  const int status = QApplication::exec();
  RemoveHooks();
  return status;
}

}  // namespace desktop
