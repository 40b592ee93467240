// The PDF back-end of the print engine: a PrintCanvas that draws with cairo into a PDF file,
// faces found through fontconfig (so "Courier" finds a monospaced face). The file's bytes go
// through the platform layer; a document that fails or is abandoned leaves its file to the
// caller to delete.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "definitions/print_engine.h"
#include "platform/file.h"

struct _cairo;
struct _cairo_surface;

namespace definitions {

// One PDF being written, neither copied nor moved (the canvas points at it); its cairo objects
// are released by the destructor, its file closed by FinishPdfDocument or the destructor.
struct PdfDocument {
  platform::File File;
  std::uint64_t Offset = 0;
  bool WriteFailed = false;
  PaperSize Paper;
  _cairo_surface* Surface = nullptr;
  _cairo* Cr = nullptr;

  PdfDocument() = default;
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;
  ~PdfDocument();
};

// Creates `path` and starts a document of pages of `paper`, titled `title` (UTF-8). False when
// the file cannot be created (no message; the caller names the file).
[[nodiscard]] bool OpenPdfDocument(std::string_view path, PaperSize paper, std::string_view title,
                                   PdfDocument* doc);

// The canvas that draws into `doc`; `doc` must outlive it.
[[nodiscard]] PrintCanvas PdfCanvas(PdfDocument* doc);

// Finishes the document and closes its file; true when every byte reached the file.
[[nodiscard]] bool FinishPdfDocument(PdfDocument* doc);

// True when fontconfig knows `face`: an installed family, a family its configuration maps to
// an installed one (such as "Courier" or "Arial"), or a generic family ("monospace").
[[nodiscard]] bool FontFaceInstalled(std::string_view face);

}  // namespace definitions
