/*
 * Keeps the process-wide definitions set and detects edits to it. Loading starts from the built-in
 * set and overlays the library, then snapshots a text image and its checksum. DefinitionsChanged
 * compares the current image with that snapshot. SaveChangedDefinitions writes the set and
 * refreshes the snapshot only when the write succeeds. The library read and write both log
 * diagnostic 3101 with the path and return false.
 */
#include "app/startup/global_definitions.h"

#include <span>

#include "app/activity_log.h"
#include "app/show_message.h"
#include "app/startup/home_directory.h"
#include "platform/paths.h"
#include "storage/checksum.h"

namespace startup {
namespace {

constexpr unsigned kDiagNoLibrary = 115;
// Diagnostic code of a step whose owner is not built yet (the command language uses the same).
constexpr unsigned kDiagNotBuilt = 3101;

// Each value ends with 0x1F, so adjacent values cannot run together: "ab","c" and "a","bc" give
// different images.
void AppendNumber(std::uint64_t value, std::string* out) {
  *out += std::to_string(value);
  *out += '\x1F';
}

void AppendText(std::string_view text, std::string* out) {
  *out += text;
  *out += '\x1F';
}

std::uint32_t ImageChecksum(const std::string& image) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.data());
  return storage::BlockChecksum(0, std::span<const std::uint8_t>(bytes, image.size()));
}

// DefinitionsChanged needs both the image and its checksum, so they are always refreshed together.
void NoteLoaded(GlobalDefinitions* defs) {
  defs->LoadedImage = DefinitionsImage(*defs);
  defs->LoadedChecksum = ImageChecksum(defs->LoadedImage);
}

}  // namespace

GlobalDefinitions& Definitions() {
  // Holds the built-in set from the first call until LoadGlobalDefinitions replaces it.
  static GlobalDefinitions defs = BuiltInDefinitions();
  return defs;
}

GlobalDefinitions BuiltInDefinitions() {
  GlobalDefinitions defs;
  defs.FieldTypes = definitions::BuiltInFieldTypes();
  defs.RecordTypes.push_back({"Default", "Text"});
  return defs;
}

void LoadGlobalDefinitions(GlobalDefinitions* defs) {
  // The set is built in a local and moved into *defs at the end, so *defs keeps its old value
  // until loading is done.
  GlobalDefinitions loaded = BuiltInDefinitions();
  loaded.Path = FindProductFile("def");
  if (loaded.Path.empty()) {
    app::LogDiagnostic(kDiagNoLibrary);
  } else {
    loaded.ReadOnly = platform::IsReadOnlyFile(loaded.Path);
    // Because the read returns false, any library that is found leaves the set read-only, and
    // DefinitionsChanged then always reports false.
    if (!ReadDefinitionsLibrary(loaded.Path, &loaded)) {
      // A library that is there but not read must never be replaced by the built-in set.
      loaded.ReadOnly = true;
    }
  }
  // The snapshot is taken even without a library, so an unedited built-in set counts as unchanged.
  NoteLoaded(&loaded);
  *defs = std::move(loaded);
}

std::string DefinitionsImage(const GlobalDefinitions& defs) {
  std::string image;
  for (const definitions::FieldType& type : defs.FieldTypes) {
    AppendText(type.Name, &image);
    AppendNumber(type.Code, &image);
    AppendText(std::string_view(&type.Type.Code, 1), &image);
    AppendNumber(type.Type.Kind, &image);
    AppendNumber(type.Flags, &image);
    AppendNumber(static_cast<std::uint32_t>(type.Points), &image);
    AppendNumber(static_cast<std::uint32_t>(type.Weight), &image);
    // Italic 1, underline 2 and strikeout 4 are packed into one number; italic with strikeout
    // gives 5.
    AppendNumber((type.Italic ? 1u : 0u) | (type.Underline ? 2u : 0u) | (type.Strikeout ? 4u : 0u),
                 &image);
    AppendText(type.Font, &image);
    AppendNumber(type.TabSize, &image);
    AppendNumber(type.Color, &image);
    AppendNumber(type.MaxChars, &image);
    AppendText(type.Format, &image);
    AppendText(type.Default, &image);
    image += '\x1E';
  }
  // 0x1E ends each field type and 0x1D separates the field types from the record types.
  image += '\x1D';
  for (const RecordTypeLine& line : defs.RecordTypes) {
    AppendText(line.Name, &image);
    AppendText(line.Fields, &image);
  }
  return image;
}

bool DefinitionsChanged(const GlobalDefinitions& defs) {
  if (defs.ReadOnly) return false;
  const std::string image = DefinitionsImage(defs);
  // The checksum is compared first; the full image comparison catches a change that leaves the
  // checksum equal.
  return ImageChecksum(image) != defs.LoadedChecksum || image != defs.LoadedImage;
}

bool SaveChangedDefinitions(unsigned question, GlobalDefinitions* defs) {
  if (!DefinitionsChanged(*defs)) return true;
  // Question 0 writes without asking. Any answer other than Yes, including a quiet reply, skips
  // the write and still returns true.
  if (question != 0 &&
      app::ShowMessage(app::kButtonYes | app::kButtonNo, question, {}) != app::kButtonYes) {
    return true;
  }
  const std::string path = defs->Path.empty() ? HomeDirectory() + "Orvalion.def" : defs->Path;
  if (!WriteDefinitionsLibrary(path, *defs)) return false;
  // Path and snapshot change only after a successful write, so a failed write still counts as
  // changed next time.
  defs->Path = path;
  NoteLoaded(defs);
  return true;
}

bool ReadDefinitionsLibrary(const std::string& path, GlobalDefinitions*) {
  app::LogDiagnosticText(kDiagNotBuilt, path);
  return false;
}

bool WriteDefinitionsLibrary(const std::string& path, const GlobalDefinitions&) {
  app::LogDiagnosticText(kDiagNotBuilt, path);
  return false;
}

}  // namespace startup
