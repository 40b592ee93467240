#include "definitions/import_engine.h"
namespace definitions {
void ImportDbf(ImportSession*, std::string_view, std::string_view) {}
}  // namespace definitions
