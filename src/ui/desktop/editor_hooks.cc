/*
 * Supplies the core's editor dialogs as Qt dialogs and adds the shell's own format editors to the
 * File menu. InstallEditorHooks fills commands::EditorHooks() with functions that each run a modal
 * dialog on the active window and report whether it was accepted. RemoveEditorHooks resets that
 * table to a default-constructed one. The menu items work on the active database's definitions,
 * and ShootPrintPreview drives the print preview unattended for screenshots.
 */
#include "ui/desktop/editor_hooks.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "commands/definition_commands.h"
#include "commands/workspace.h"
#include "definitions/definition_set.h"
#include "storage/database.h"
#include "ui/desktop/code_page_text.h"
#include "ui/desktop/export_format_editor.h"
#include "ui/desktop/field_define_dialog.h"
#include "ui/desktop/file_filters.h"
#include "ui/desktop/main_window.h"
#include "ui/desktop/page_setup_dialog.h"
#include "ui/desktop/print_format_editor.h"
#include "ui/desktop/print_preview.h"
#include "ui/desktop/record_define_dialog.h"

namespace desktop {
namespace {

// The print format choice in the |-separated form that ChooserFilter turns into Qt's ";;" filter
// list.
constexpr std::string_view kPrintFormatFilter = "Print Formats (.prn)|*.prn|";

bool EditFieldTypes(const commands::EditorFrame& frame, definitions::FieldTypeDraft* draft) {
  FieldDefineDialog dialog(frame, draft, QApplication::activeWindow());
  return dialog.exec() == QDialog::Accepted;
}

bool EditRecordTypes(const commands::EditorFrame& frame, std::span<const std::string> offered,
                     std::span<const std::string> shown_fields,
                     std::vector<definitions::RecordType>* drafts) {
  RecordDefineDialog dialog(frame, offered, shown_fields, drafts, QApplication::activeWindow());
  return dialog.exec() == QDialog::Accepted;
}

void ShowFieldComment(std::string_view type_name, std::string_view text) {
  QDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(QStringLiteral("fieldComment"));
  dialog.setWindowTitle(QObject::tr("Comment: %1").arg(FromCodePage(type_name)));
  auto* layout = new QVBoxLayout(&dialog);
  auto* shown = new QPlainTextEdit(ShownText(text), &dialog);
  shown->setObjectName(QStringLiteral("commentText"));
  shown->setReadOnly(true);
  layout->addWidget(shown);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  layout->addWidget(buttons);
  dialog.resize(440, 260);
  dialog.exec();
}

bool EditPrinterSettings(app::PrinterSettings* settings) {
  PageSetupDialog dialog(settings, QApplication::activeWindow());
  return dialog.exec() == QDialog::Accepted;
}

// The record types the format editors offer: those of the active database's set.
std::vector<definitions::RecordType> OfferedRecordTypes() {
  // Without an active database, the global definitions' record types are offered.
  const storage::Database* db = commands::ActiveDatabase();
  return definitions::RecordTypesOf(db != nullptr ? definitions::CurrentDefinitions(*db)
                                                  : definitions::GlobalDefinitions());
}

// An empty format_path previews the hit list with no print format. Having no active database, or a
// format file that can't be read, ends without showing anything. The paper comes from the page
// setup.
void PreviewWithFormat(QWidget* parent, const std::string& format_path) {
  storage::Database* db = commands::ActiveDatabase();
  if (db == nullptr) return;
  definitions::PrintFormat format;
  const bool plain = format_path.empty();
  if (!plain && !definitions::ReadPrintFormatFile(format_path, &format)) return;
  definitions::PrintSettings settings;
  settings.What = definitions::PrintWhat::kHitList;
  settings.FormatPath = format_path;
  settings.Paper = SetupPaper();
  PrintPreviewDialog preview(db, settings, plain ? nullptr : &format, parent);
  preview.exec();
}

}  // namespace

void InstallEditorHooks() {
  commands::EditorDialogs& hooks = commands::EditorHooks();
  hooks.EditFieldTypes = EditFieldTypes;
  hooks.EditRecordTypes = EditRecordTypes;
  hooks.ShowFieldComment = ShowFieldComment;
  hooks.EditPrinterSettings = EditPrinterSettings;
}

void RemoveEditorHooks() { commands::EditorHooks() = commands::EditorDialogs{}; }

void AddEditorMenuItems(QMenu* file, MainWindow* frame) {
  // Before Exit, which stays last.
  QAction* exit = nullptr;
  for (QAction* action : file->actions()) {
    // Exit is found by its object name. With no match, exit stays nullptr and insertAction
    // appends, so the new items go at the end of the menu.
    if (action->objectName() == QStringLiteral("menu1013")) exit = action;
  }
  auto add = [file, exit](const QString& caption, const QString& name) {
    auto* action = new QAction(caption, file);
    action->setObjectName(name);
    file->insertAction(exit, action);
    return action;
  };
  QAction* export_format =
      add(QObject::tr("Export For&mat..."), QStringLiteral("editExportFormat"));
  QObject::connect(export_format, &QAction::triggered, frame, [frame] {
    // An empty path opens the editor with no format file loaded.
    ExportFormatEditor editor(std::string(), OfferedRecordTypes(), frame);
    editor.exec();
  });
  QAction* print_format = add(QObject::tr("Print Forma&t..."), QStringLiteral("editPrintFormat"));
  QObject::connect(print_format, &QAction::triggered, frame, [frame] {
    PrintFormatEditor editor(std::string(), OfferedRecordTypes(), frame);
    editor.exec();
    frame->Refresh();
  });
  QAction* preview = add(QObject::tr("Print Pre&view..."), QStringLiteral("printPreview"));
  QObject::connect(preview, &QAction::triggered, frame, [frame] {
    // With no active database the item does nothing, and no file chooser opens.
    if (commands::ActiveDatabase() == nullptr) return;
    const QString chosen =
        QFileDialog::getOpenFileName(frame, QObject::tr("Print Preview: Print Format"), QString(),
                                     ChooserFilter(kPrintFormatFilter));
    if (chosen.isEmpty()) return;
    PreviewWithFormat(frame, CodePageText(chosen, nullptr));
    frame->Refresh();
  });
  QAction* setup = add(QObject::tr("Page Set&up..."), QStringLiteral("pageSetup"));
  // Page setup runs as the PrinterSetup command line, so it goes through the core's command like a
  // typed line.
  QObject::connect(setup, &QAction::triggered, frame, [frame] { frame->RunLine("PrinterSetup"); });
  file->insertSeparator(exit);
}

// Uses nested timers. After 300 ms the outer one sets a 500 ms grab and then opens the modal
// preview, which blocks in exec. The inner one fires from that modal loop: it saves the active
// modal widget if it is named "printPreview", then accepts it, so PreviewWithFormat returns and
// the frame closes. If no such widget is up by then, nothing is saved.
void ShootPrintPreview(MainWindow* frame, const std::string& format_path, const std::string& png) {
  QTimer::singleShot(300, frame, [frame, format_path, png] {
    QTimer::singleShot(500, frame, [png] {
      QWidget* preview = QApplication::activeModalWidget();
      if (preview == nullptr || preview->objectName() != QStringLiteral("printPreview")) return;
      preview->grab().save(QString::fromStdString(png), "PNG");
      static_cast<QDialog*>(preview)->accept();
    });
    PreviewWithFormat(frame, format_path);
    frame->close();
  });
}

}  // namespace desktop
