/*
 * Lets the user pick a definition file to import, then runs the core import into a field type or
 * record type draft. ChooseDefinitionSource shows a non-native chooser, maps the chosen filter to
 * an import source and converts the path to code page text. The two import functions call it
 * first, pass ReportProgress to the core import, and close the progress display with EndProgress
 * whatever the outcome.
 */
#include "ui/desktop/definition_import_chooser.h"

#include <QFileDialog>

#include "ui/desktop/code_page_text.h"
#include "ui/desktop/file_filters.h"
#include "ui/desktop/progress_window.h"

namespace desktop {

bool ChooseDefinitionSource(QWidget* parent, std::string* path, definitions::ImportSource* source) {
  QFileDialog chooser(parent, QObject::tr("Import Definitions"));
  chooser.setObjectName(QStringLiteral("importDefinitions"));
  chooser.setFileMode(QFileDialog::ExistingFile);
  chooser.setOption(QFileDialog::DontUseNativeDialog);
  const QStringList filters =
      ChooserFilter(definitions::kImportFilters).split(QStringLiteral(";;"));
  chooser.setNameFilters(filters);
  // Cancelling, or accepting with no file, returns false and leaves *path and *source as they
  // were.
  if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return false;
  // The filter's place in the split list picks the source: 2 gives kDbaseTable, 1
  // kOlderDefinitionFile, and anything else (0, or -1 when the selected text is not in the list)
  // kDefinitionFile. DetectImportSource may still replace it from the file's contents.
  const qsizetype filter = filters.indexOf(chooser.selectedNameFilter());
  const auto chosen = filter == 2   ? definitions::ImportSource::kDbaseTable
                      : filter == 1 ? definitions::ImportSource::kOlderDefinitionFile
                                    : definitions::ImportSource::kDefinitionFile;
  *path = CodePageText(chooser.selectedFiles().front(), nullptr);
  *source = definitions::DetectImportSource(*path, chosen);
  return true;
}

bool ImportFieldTypesFrom(QWidget* parent, definitions::FieldTypeDraft* draft) {
  std::string path;
  definitions::ImportSource source;
  if (!ChooseDefinitionSource(parent, &path, &source)) return false;
  const definitions::ImportEnd end =
      definitions::ImportFieldTypes(path, source, ReportProgress, draft);
  // EndProgress runs before the result is judged, so the progress display closes on failure too.
  EndProgress();
  // Any end other than kFailed counts as success.
  return end != definitions::ImportEnd::kFailed;
}

bool ImportRecordTypesFrom(QWidget* parent, std::vector<definitions::RecordType>* drafts) {
  std::string path;
  definitions::ImportSource source;
  if (!ChooseDefinitionSource(parent, &path, &source)) return false;
  const definitions::ImportEnd end =
      definitions::ImportRecordTypes(path, source, ReportProgress, drafts);
  EndProgress();
  return end != definitions::ImportEnd::kFailed;
}

}  // namespace desktop
