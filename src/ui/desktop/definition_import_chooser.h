// The Import button of the field type and record type editors: the file chooser over the three
// kinds of source, and the import into the editor's draft with the progress window.
#pragma once

#include <string>
#include <vector>

#include "definitions/definition_import.h"

class QWidget;

namespace desktop {

// Asks for the file to import from; false when cancelled. The source follows the chosen filter,
// corrected by what the file holds (DetectImportSource).
[[nodiscard]] bool ChooseDefinitionSource(QWidget* parent, std::string* path,
                                          definitions::ImportSource* source);

// Imports into the draft; false when nothing could be read (the core's message shown).
bool ImportFieldTypesFrom(QWidget* parent, definitions::FieldTypeDraft* draft);
bool ImportRecordTypesFrom(QWidget* parent, std::vector<definitions::RecordType>* drafts);

}  // namespace desktop
