#include "definitions/import_engine.h"
namespace definitions {
void ImportDatabase(ImportSession*, std::string_view) {}
}  // namespace definitions
