/*
 * Draws print pages into a PDF with cairo and checks font faces with fontconfig, both reached
 * through a function table filled on first use instead of by linking. OpenPdfDocument creates the
 * file and a PDF surface whose bytes WriteBytes appends at the document's offset, and scales the
 * context so all drawing is in tenths of a millimetre. PdfCanvas then gives the engine lambdas
 * that draw text, frames and PNG pictures into that context. FinishPdfDocument flushes the
 * surface, releases the cairo objects and closes the file. Every call through `api` needs
 * PrintingLoaded to have returned true first.
 */
#include "definitions/print_pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <span>
#include <vector>

#include "platform/codepage.h"
#include "platform/profile.h"
#include "platform/shared_library.h"
#include "values/case_table.h"

namespace definitions {
namespace {

// cairo and fontconfig are loaded when the first page is printed or the first face checked: a
// program that never prints does not map them, nor pixman, freetype and the X libraries they
// pull in. Each function is typed from the library's own header.
// clang-format off
#define ORVALION_CAIRO_FUNCTIONS(X)                                                           \
  X(cairo_clip) X(cairo_create) X(cairo_destroy) X(cairo_fill) X(cairo_font_extents)          \
  X(cairo_image_surface_create_from_png_stream) X(cairo_image_surface_get_height)             \
  X(cairo_image_surface_get_width) X(cairo_move_to) X(cairo_paint)                            \
  X(cairo_pdf_surface_create_for_stream) X(cairo_pdf_surface_set_metadata) X(cairo_rectangle) \
  X(cairo_restore) X(cairo_save) X(cairo_scale) X(cairo_select_font_face)                     \
  X(cairo_set_font_size) X(cairo_set_line_width) X(cairo_set_source_rgb)                      \
  X(cairo_set_source_surface) X(cairo_show_page) X(cairo_show_text) X(cairo_status)           \
  X(cairo_stroke) X(cairo_surface_destroy) X(cairo_surface_finish) X(cairo_surface_status)    \
  X(cairo_text_extents) X(cairo_translate)
#define ORVALION_FONTCONFIG_FUNCTIONS(X)                                             \
  X(FcConfigSubstitute) X(FcDefaultSubstitute) X(FcFontList) X(FcFontSetDestroy)     \
  X(FcObjectSetBuild) X(FcObjectSetDestroy) X(FcPatternAddString) X(FcPatternCreate) \
  X(FcPatternDestroy) X(FcPatternGetString)
// clang-format on

constexpr const char* kCairoLibrary = "libcairo.so.2";
constexpr const char* kFontconfigLibrary = "libfontconfig.so.1";

// One pointer member per listed function, each typed by decltype of the library's own declaration,
// so every call through the table is checked against the real signature.
struct PrintingLibraries {
#define ORVALION_MEMBER(name) decltype(&::name) name = nullptr;
  ORVALION_CAIRO_FUNCTIONS(ORVALION_MEMBER)
  ORVALION_FONTCONFIG_FUNCTIONS(ORVALION_MEMBER)
#undef ORVALION_MEMBER
};

// Set once both libraries and every function were found; nothing else calls through it before.
const PrintingLibraries* api = nullptr;

// Loads the printing libraries on first use. False when one is missing: the reason goes to
// standard error once, and printing fails with its own message.
bool PrintingLoaded() {
  // The static lambda runs once per process and later calls return its stored result, so a missing
  // library is reported once and never looked for again.
  static const bool loaded = [] {
    // Static so that the table outlives the lambda and `api` can keep pointing at it.
    static PrintingLibraries table;
    std::string error;
    void* cairo = platform::LoadSharedLibrary(kCairoLibrary, &error);
    // fontconfig is loaded only when cairo was, so `error` holds the first failure and not a later
    // one.
    void* fontconfig =
        cairo != nullptr ? platform::LoadSharedLibrary(kFontconfigLibrary, &error) : nullptr;
    bool found = fontconfig != nullptr;
// Each lookup runs only while `found` is still true, so the first missing function stops all later
// lookups and its message stays in `error`.
#define ORVALION_FIND(library, soname, name) \
  found = found && platform::FindSharedFunction(library, soname, #name, &table.name, &error);
#define ORVALION_FIND_CAIRO(name) ORVALION_FIND(cairo, kCairoLibrary, name)
#define ORVALION_FIND_FONTCONFIG(name) ORVALION_FIND(fontconfig, kFontconfigLibrary, name)
    ORVALION_CAIRO_FUNCTIONS(ORVALION_FIND_CAIRO)
    ORVALION_FONTCONFIG_FUNCTIONS(ORVALION_FIND_FONTCONFIG)
#undef ORVALION_FIND_FONTCONFIG
#undef ORVALION_FIND_CAIRO
#undef ORVALION_FIND
    if (!found) {
      std::fprintf(stderr, "printing: %s\n", error.c_str());
      return false;
    }
    // `api` is set only after every lookup succeeded, so a partly filled table is never reachable.
    api = &table;
    return true;
  }();
  return loaded;
}

// The engine's unit is a tenth of a millimetre; PDF's is a point (1/72 inch).
constexpr double kPointsPerTenth = 72.0 / 254.0;
// Turns font point sizes into the drawing unit: 10 points is 10 × 254 / 72 ≈ 35.3 tenths, about
// 3.5 mm.
constexpr double kTenthsPerPoint = 254.0 / 72.0;

// cairo's write callback: each chunk goes to the file at doc->Offset and the offset then moves on
// by its length. After the first failed write every later chunk is refused unwritten, and cairo
// turns that refusal into an error status.
cairo_status_t WriteBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* doc = static_cast<PdfDocument*>(closure);
  if (doc->WriteFailed) return CAIRO_STATUS_WRITE_ERROR;
  if (!platform::WriteAt(doc->File, doc->Offset,
                         std::span<const std::uint8_t>(data, static_cast<std::size_t>(length)))) {
    doc->WriteFailed = true;
    return CAIRO_STATUS_WRITE_ERROR;
  }
  doc->Offset += length;
  return CAIRO_STATUS_SUCCESS;
}

// A document is usable only while no write has failed, a context exists and cairo reports no error
// on it; cairo's error status stays set, so once one step fails every later check is false.
bool Healthy(const PdfDocument& doc) {
  return !doc.WriteFailed && doc.Cr != nullptr && api->cairo_status(doc.Cr) == CAIRO_STATUS_SUCCESS;
}

// Red is the low byte, green the next, blue the third: 0x0000FF draws pure red, 0xFF0000 pure
// blue.
void SetColor(cairo_t* cr, std::uint32_t color) {
  api->cairo_set_source_rgb(cr, (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                            ((color >> 16) & 0xFF) / 255.0);
}

// Narrows the current clip to the box; each caller wraps it in save/restore so the clip ends with
// that drawing.
void ClipTo(cairo_t* cr, const PrintRect& box) {
  api->cairo_rectangle(cr, box.X, box.Y, box.Width, box.Height);
  api->cairo_clip(cr);
}

// The advance width in tenths, that is where the next text would start, not the width of the ink.
double TextWidth(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t extents;
  api->cairo_text_extents(cr, text.c_str(), &extents);
  return extents.x_advance;
}

// Breaks a UTF-8 line at blanks into pieces no wider than `width`; a word wider than the width
// stays whole on its own piece (and is clipped).
void WrapLine(cairo_t* cr, const std::string& line, double width, std::vector<std::string>* out) {
  std::string piece;
  std::size_t pos = 0;
  while (pos < line.size()) {
    std::size_t end = line.find(' ', pos);
    if (end == std::string::npos) end = line.size();
    const std::string word = line.substr(pos, end - pos);
    const std::string longer = piece.empty() ? word : piece + " " + word;
    if (!piece.empty() && TextWidth(cr, longer) > width) {
      out->push_back(std::move(piece));
      piece = word;
    } else {
      piece = longer;
    }
    pos = end + 1;
  }
  out->push_back(std::move(piece));
}

// Converts each line from the system code page to UTF-8, selects the style's face, slant and
// weight, and prints the lines one font height apart from the top of the box, all clipped to the
// box.
void DrawLines(PdfDocument* doc, const PrintRect& box, const std::vector<std::string>& lines,
               const PrintTextStyle& style, PrintAlign align, PrintVertical vertical) {
  cairo_t* cr = doc->Cr;
  api->cairo_save(cr);
  ClipTo(cr, box);
  SetColor(cr, style.Color);
  const std::string face = platform::CodePageToUtf8(style.Face, platform::SystemCodePage());
  api->cairo_select_font_face(cr, face.c_str(),
                              style.Italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                              style.Bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  // Sizes under 1 point are drawn at 1 point; the size is turned into tenths because the context
  // is scaled to tenths.
  const double size = std::max(style.Points, 1) * kTenthsPerPoint;
  api->cairo_set_font_size(cr, size);
  cairo_font_extents_t font;
  api->cairo_font_extents(cr, &font);
  std::vector<std::string> shown;
  for (const std::string& line : lines) {
    std::string text = platform::CodePageToUtf8(line, platform::SystemCodePage());
    // Lines are wrapped only in a box at least two font heights tall; a box with room for one line
    // prints each line unwrapped and the clip cuts off what overflows.
    if (box.Height >= 2 * font.height) {
      WrapLine(cr, text, box.Width, &shown);
    } else {
      shown.push_back(std::move(text));
    }
  }
  // The first baseline lies one ascent below the top of the box. kMiddle moves the block down by
  // half the height left over: a 100-tenth box holding two 30-tenth lines starts 20 lower. Lines
  // taller than the box give a negative shift and overflow both edges equally.
  double y = box.Y + font.ascent;
  if (vertical == PrintVertical::kMiddle) {
    y += (box.Height - font.height * static_cast<double>(shown.size())) / 2;
  }
  // Underline and strike-out bars are one eighteenth of the font size thick, but never thinner
  // than one tenth.
  const double rule = std::max(size / 18, 1.0);
  for (const std::string& text : shown) {
    cairo_text_extents_t extents;
    api->cairo_text_extents(cr, text.c_str(), &extents);
    double x = box.X;
    // Centring and right alignment use the advance width; a line wider than the box gets a
    // negative offset and loses its left part to the clip.
    if (align == PrintAlign::kCentre) x += (box.Width - extents.x_advance) / 2;
    if (align == PrintAlign::kRight) x += box.Width - extents.x_advance;
    api->cairo_move_to(cr, x, y);
    api->cairo_show_text(cr, text.c_str());
    if (style.Underline) {
      // The underline starts half the descent below the baseline, the strike-out bar three tenths
      // of the ascent above it.
      api->cairo_rectangle(cr, x, y + font.descent / 2, extents.x_advance, rule);
      api->cairo_fill(cr);
    }
    if (style.StrikeOut) {
      api->cairo_rectangle(cr, x, y - font.ascent * 0.3, extents.x_advance, rule);
      api->cairo_fill(cr);
    }
    y += font.height;
  }
  api->cairo_restore(cr);
}

// The outline is stroked centred on the box edge, so half of its width lies outside the box.
void DrawFrame(PdfDocument* doc, const PrintRect& box) {
  cairo_t* cr = doc->Cr;
  api->cairo_save(cr);
  api->cairo_set_source_rgb(cr, 0, 0, 0);
  api->cairo_set_line_width(cr, 2);  // 0.2 mm
  api->cairo_rectangle(cr, box.X, box.Y, box.Width, box.Height);
  api->cairo_stroke(cr);
  api->cairo_restore(cr);
}

// The bytes of a PNG held in memory and how far cairo has read them, handed to ReadPng as its
// closure.
struct PngBytes {
  std::string_view Bytes;
  std::size_t Pos = 0;
};

// cairo asks for exactly `length` bytes; a request past the end returns a read error, so cairo
// rejects a truncated picture instead of decoding part of it.
cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length) {
  auto* png = static_cast<PngBytes*>(closure);
  if (png->Bytes.size() - png->Pos < length) return CAIRO_STATUS_READ_ERROR;
  std::copy_n(png->Bytes.data() + png->Pos, length, data);
  png->Pos += length;
  return CAIRO_STATUS_SUCCESS;
}

// A PNG picture, scaled to fit the box with its proportions kept.
bool DrawPicture(PdfDocument* doc, const PrintRect& box, std::string_view path) {
  std::string bytes;
  if (!platform::ReadWholeFile(platform::CodePageToUtf8(path, platform::SystemCodePage()), &bytes))
    return false;
  PngBytes png{bytes};
  cairo_surface_t* image = api->cairo_image_surface_create_from_png_stream(ReadPng, &png);
  if (api->cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    api->cairo_surface_destroy(image);
    return false;
  }
  const int width = api->cairo_image_surface_get_width(image);
  const int height = api->cairo_image_surface_get_height(image);
  if (width > 0 && height > 0 && box.Width > 0 && box.Height > 0) {
    // A 400 × 200 picture in a 100 × 100 box is scaled by min(0.25, 0.5) = 0.25 and drawn 100 × 50
    // from the box's top left corner.
    const double scale =
        std::min(static_cast<double>(box.Width) / width, static_cast<double>(box.Height) / height);
    cairo_t* cr = doc->Cr;
    api->cairo_save(cr);
    ClipTo(cr, box);
    // Translating before scaling puts the picture's first pixel on the box corner, with the scale
    // applied to the pixels only.
    api->cairo_translate(cr, box.X, box.Y);
    api->cairo_scale(cr, scale, scale);
    api->cairo_set_source_surface(cr, image, 0, 0);
    api->cairo_paint(cr);
    api->cairo_restore(cr);
  }
  api->cairo_surface_destroy(image);
  return true;
}

// The context is destroyed before the surface it draws on, and both pointers are cleared, so a
// second Release, as in the destructor after FinishPdfDocument, does nothing.
void Release(PdfDocument* doc) {
  if (doc->Cr != nullptr) api->cairo_destroy(doc->Cr);
  if (doc->Surface != nullptr) api->cairo_surface_destroy(doc->Surface);
  doc->Cr = nullptr;
  doc->Surface = nullptr;
}

// The families fontconfig would try for `face` (none: the default), best first.
std::vector<std::string> SubstitutedFamilies(const char* face) {
  std::vector<std::string> families;
  FcPattern* pattern = api->FcPatternCreate();
  if (pattern == nullptr) return families;
  if (face != nullptr)
    api->FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face));
  api->FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  api->FcDefaultSubstitute(pattern);
  FcChar8* family = nullptr;
  for (int i = 0; i < 2 && api->FcPatternGetString(pattern, FC_FAMILY, i, &family) == FcResultMatch;
       ++i)
    families.emplace_back(reinterpret_cast<const char*>(family));
  api->FcPatternDestroy(pattern);
  return families;
}

// True when an installed font carries exactly this family name, before any substitution.
bool FamilyListed(const char* face) {
  FcPattern* pattern = api->FcPatternCreate();
  FcObjectSet* objects = api->FcObjectSetBuild(FC_FAMILY, nullptr);
  bool listed = false;
  if (pattern != nullptr && objects != nullptr) {
    api->FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face));
    FcFontSet* fonts = api->FcFontList(nullptr, pattern, objects);
    listed = fonts != nullptr && fonts->nfont > 0;
    if (fonts != nullptr) api->FcFontSetDestroy(fonts);
  }
  if (objects != nullptr) api->FcObjectSetDestroy(objects);
  if (pattern != nullptr) api->FcPatternDestroy(pattern);
  return listed;
}

}  // namespace

PdfDocument::~PdfDocument() { Release(this); }

bool OpenPdfDocument(std::string_view path, PaperSize paper, std::string_view title,
                     PdfDocument* doc) {
  if (!PrintingLoaded()) return false;
  // When the file cannot be created the function returns before any cairo object exists.
  if (!platform::CreateFile(path, platform::Share::kRead, &doc->File)) return false;
  doc->Paper = paper;
  doc->Offset = 0;
  doc->WriteFailed = false;
  // PDF page sizes are in points, so the paper's tenths are converted here; a failure to create
  // the surface or context shows later in the status that Healthy checks.
  doc->Surface = api->cairo_pdf_surface_create_for_stream(
      WriteBytes, doc, paper.Width * kPointsPerTenth, paper.Height * kPointsPerTenth);
  doc->Cr = api->cairo_create(doc->Surface);
  // The title is copied into a std::string only for the terminating null that cairo needs.
  const std::string utf8_title(title);
  api->cairo_pdf_surface_set_metadata(doc->Surface, CAIRO_PDF_METADATA_TITLE, utf8_title.c_str());
  api->cairo_pdf_surface_set_metadata(doc->Surface, CAIRO_PDF_METADATA_CREATOR, "Orvalion");
  api->cairo_scale(doc->Cr, kPointsPerTenth, kPointsPerTenth);
  return Healthy(*doc);
}

// Each lambda captures the document pointer. BeginPage draws nothing and only reports whether the
// document still works, because cairo starts a new page on its own.
PrintCanvas PdfCanvas(PdfDocument* doc) {
  PrintCanvas canvas;
  canvas.BeginPage = [doc] { return Healthy(*doc); };
  // The page is emitted first and health checked after it, so a write failure while the page's
  // bytes go out is reported by this call.
  canvas.EndPage = [doc] {
    api->cairo_show_page(doc->Cr);
    return Healthy(*doc);
  };
  canvas.DrawText = [doc](const PrintRect& box, const std::vector<std::string>& lines,
                          const PrintTextStyle& style, PrintAlign align, PrintVertical vertical) {
    DrawLines(doc, box, lines, style, align, vertical);
  };
  canvas.DrawFrame = [doc](const PrintRect& box) { DrawFrame(doc, box); };
  canvas.DrawPicture = [doc](const PrintRect& box, std::string_view path) {
    return DrawPicture(doc, box, path);
  };
  return canvas;
}

// Finishing flushes the last PDF bytes through WriteBytes, so a write failure may appear only now.
// The cairo objects are released and the file closed even when finishing failed, and true needs
// both a healthy document and a successful close.
bool FinishPdfDocument(PdfDocument* doc) {
  if (doc->Surface != nullptr) api->cairo_surface_finish(doc->Surface);
  const bool ok = Healthy(*doc) && doc->Surface != nullptr &&
                  api->cairo_surface_status(doc->Surface) == CAIRO_STATUS_SUCCESS;
  Release(doc);
  const bool closed = platform::Close(&doc->File);
  return ok && closed;
}

// An empty face needs no check, and a family fontconfig lists is known. Otherwise a generic name
// such as "monospace" substitutes to a different first family and is accepted; an unknown name
// substitutes to itself followed by the default list and is refused.
bool FontFaceInstalled(std::string_view face) {
  if (face.empty()) return true;
  // Without fontconfig no face can be checked; the document then fails to open, with its message.
  if (!PrintingLoaded()) return true;
  const std::string name = platform::CodePageToUtf8(face, platform::SystemCodePage());
  if (FamilyListed(name.c_str())) return true;
  const std::vector<std::string> families = SubstitutedFamilies(name.c_str());
  // The list for no family at all: its first family appearing right after an unknown name is how
  // that name is told apart from one with configured substitutes.
  const std::vector<std::string> fallback = SubstitutedFamilies(nullptr);
  if (families.empty()) return false;
  // A generic family is replaced by what it stands for.
  if (!platform::EqualAsciiNoCase(families[0], name)) return true;
  // A known name gets its configured substitutes next; an unknown one only the default list.
  return families.size() > 1 && (fallback.empty() || families[1] != fallback[0]);
}

}  // namespace definitions
