/*
 * Runs one print. It checks the destination, reads and checks the format file when one is named,
 * chooses the records, and draws them into a PDF under a temporary name. That PDF then either
 * replaces the destination file or is passed to lp for the printer. Each failure shows one message
 * and returns false, and the temporary file is deleted on failure and after a printer run.
 */
#include "definitions/print_run.h"

#include "app/show_message.h"
#include "definitions/print_pdf.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "storage/database.h"

namespace definitions {
namespace {

// The part after the last '/', or the whole path when it has none: "a/b.db" gives "b.db".
std::string FileNameOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// A failed delete is ignored; there is nothing more to report.
void Discard(const std::string& temp) { (void)platform::DeleteFile(temp); }

}  // namespace

bool RunPrint(storage::Database* db, const PrintSettings& settings,
              const PrintDestination& destination, const PrintHooks& given_hooks,
              PrintOutcome* outcome) {
  if (db == nullptr || storage::IsClosed(*db)) return false;
  if (destination.File.empty() && destination.Printer.empty()) {
    app::ShowMessage(0, kMsgPrintNoPrinter);
    return false;
  }
  PrintHooks hooks = given_hooks;
  // When no face check is supplied, faces are checked against fontconfig.
  if (!hooks.FaceExists) hooks.FaceExists = FontFaceInstalled;

  PrintFormat format;
  const bool formatted = !settings.FormatPath.empty();
  if (formatted) {
    if (!ReadPrintFormatFile(settings.FormatPath, &format)) return false;
    if (!CheckPrintFormat(format, settings.FormatPath, settings.Paper, hooks)) return false;
  }
  const std::vector<ChosenRecord> records = ChoosePrintRecords(*db, settings);
  PrintOutcome done;
  // With nothing chosen the outcome is reset, and no file is created, replaced or printed.
  if (records.empty()) {
    if (outcome != nullptr) *outcome = done;
    return true;
  }

  // A file's pages are written beside it under a name of their own, so that the finished file
  // replaces the old one in one step and a failure leaves nothing behind; a printer's go to a
  // temporary file that lp copies.
  const bool to_file = !destination.File.empty();
  const std::string& shown_name = to_file ? destination.File : destination.Printer;
  // For a file the temporary name is the destination plus ".part"; for a printer a fresh temporary
  // name takes its place.
  std::string temp = destination.File + ".part";
  if (!to_file && !platform::TemporaryFileName(std::string(), "prn", &temp)) {
    app::ShowMessage(0, kMsgPrintCannotCreate, {shown_name});
    return false;
  }
  const std::string title = "Orvalion - " + FileNameOf(db->Path);
  bool ok = true;
  {
    // Declared inside the block so that on every path the document is released before its file is
    // renamed, printed or deleted.
    PdfDocument pdf;
    if (!OpenPdfDocument(temp, settings.Paper, title, &pdf)) {
      app::ShowMessage(0, kMsgPrintCannotCreate, {shown_name});
      if (!to_file) Discard(temp);
      return false;
    }
    // When drawing fails the document is not finished, and its destructor releases it at the end
    // of the block.
    ok = DrawPrintRun(db, settings, formatted ? &format : nullptr, records, PdfCanvas(&pdf), hooks,
                      &done);
    if (ok && !FinishPdfDocument(&pdf)) {
      app::ShowMessage(0, to_file ? kMsgPrintCannotWrite : kMsgPrintPrinterProblem, {shown_name});
      ok = false;
    }
  }
  if (ok && to_file && !platform::ReplaceFile(temp, destination.File)) {
    app::ShowMessage(0, kMsgPrintCannotWrite, {destination.File});
    ok = false;
  }
  // The "--" ends lp's options, so the temporary name is taken as a file even if it begins with
  // "-".
  if (ok && !to_file &&
      !platform::RunProgram("lp", {"-d", destination.Printer, "-t", title, "--", temp})) {
    app::ShowMessage(0, kMsgPrintPrinterProblem);
    ok = false;
  }
  // After a file run the temporary file is deleted only on failure, because on success it has
  // become the destination.
  if (!ok || !to_file) Discard(temp);
  // The outcome is written even after a failure, with what had been counted up to it.
  if (outcome != nullptr) *outcome = done;
  return ok;
}

}  // namespace definitions
