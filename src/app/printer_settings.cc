/*
 * Reads and writes section "printer" of the settings file with the settings file helpers. Reading
 * starts from the defaults of PrinterSettings and overrides only what the file holds. Writing
 * first loads the whole file, so its other sections are saved back with it.
 */
#include "app/printer_settings.h"

#include "app/activity_log.h"
#include "app/settings.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace app {

const PaperRow* FindPaper(std::string_view name) {
  for (const PaperRow& row : kPapers) {
    if (platform::EqualAsciiNoCase(row.Name, name)) return &row;
  }
  return nullptr;
}

PrinterSettings ReadPrinterSettings(std::string_view directory) {
  PrinterSettings settings;
  const std::string path = SettingsFileToRead(directory);
  platform::Profile profile;
  if (path.empty() || !LoadSettingsFile(path, &profile)) return settings;
  settings.Output = platform::GetProfileString(profile, kPrinterSection, "Output", "");
  settings.Printer = platform::GetProfileString(profile, kPrinterSection, "Printer", "");
  const std::string paper = platform::GetProfileString(profile, kPrinterSection, "Paper", "");
  // A missing paper, or one not in kPapers, leaves "A4"; a known paper is stored in the table's
  // spelling, so "letter" becomes "Letter".
  if (const PaperRow* row = FindPaper(paper)) settings.Paper = std::string(row->Name);
  const std::string orientation =
      platform::GetProfileString(profile, kPrinterSection, "Orientation", "");
  // Any orientation other than Landscape, in any case, reads as portrait.
  settings.Landscape = platform::EqualAsciiNoCase(orientation, "Landscape");
  return settings;
}

bool WritePrinterSettings(std::string_view directory, const PrinterSettings& settings) {
  platform::Profile profile;
  const std::string existing = SettingsFileToRead(directory);
  // When no settings file exists yet, the section goes into a new, empty profile.
  if (!existing.empty() && !LoadSettingsFile(existing, &profile)) {
    LogDiagnostic(108);  // never replace a file that could not be read
    return false;
  }
  const auto set = [&profile](std::string_view key, std::string_view value) {
    // An empty value removes the key, so a cleared Output or Printer reads back empty.
    if (value.empty()) {
      platform::DeleteProfileKey(&profile, kPrinterSection, key);
    } else {
      platform::SetProfileString(&profile, kPrinterSection, key, value);
    }
  };
  set("Output", settings.Output);
  set("Printer", settings.Printer);
  set("Paper", settings.Paper);
  set("Orientation", settings.Landscape ? "Landscape" : "Portrait");
  // The directory is created before the first write. The file may be read under either settings
  // name, but it is always written under the current one.
  if (!platform::MakeDirectories(directory) ||
      !SaveSettingsFile(SettingsFileToWrite(directory), profile)) {
    LogDiagnostic(108);
    return false;
  }
  return true;
}

}  // namespace app
