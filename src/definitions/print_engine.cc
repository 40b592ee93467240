/*
 * Prints records either through a print format or, without one, in a plain layout that flows down
 * the pages. DrawPrintRun goes through the copies and the chosen records (from ChoosePrintRecords)
 * and loads each record. For a format it places the record's section cell with PlaceCell and draws
 * its elements, opening and closing pages with BeginPage/EndPage, which draw the header and footer
 * bands. A Run carries the canvas, page cursor, running count, failure flag and outcome between
 * these steps. References to variables go through ExpandPrintVariable, which answers the count,
 * page, record number, type and name itself and hands every other name to the storage expression
 * library.
 */
#include "definitions/print_engine.h"

#include <algorithm>
#include <set>

#include "app/messages.h"
#include "app/show_message.h"
#include "definitions/definition_set.h"
#include "definitions/export_driver.h"
#include "definitions/export_writers.h"
#include "definitions/field_type.h"
#include "search/hit_list.h"
#include "storage/database.h"
#include "storage/offset_table.h"
#include "storage/record_expression.h"
#include "storage/record_ops.h"
#include "storage/record_seams.h"
#include "values/case_table.h"

namespace definitions {
namespace {

// Only ASCII letters, digits and underscore; DrawElement ends a field reference's name at the
// first other character.
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The name of an @-variable reference: braces off, cut at "}" and at 31 characters.
std::string_view VariableName(std::string_view reference) {
  // For example "{@Page}" gives "@Page", and "@Count}rest" gives "@Count".
  if (!reference.empty() && reference[0] == '{') reference.remove_prefix(1);
  const std::size_t close = reference.find('}');
  if (close != std::string_view::npos) reference = reference.substr(0, close);
  if (reference.size() > 31) reference = reference.substr(0, 31);
  return reference;
}

// `a`, the long name, is compared without regard to case; `b`, the one-character short form, must
// match exactly.
bool NameIs(std::string_view name, std::string_view a, std::string_view b) {
  return values::EqualNoCase(name, a) || name == b;
}

// The variables whose value belongs to the moment of printing: the running count, the page,
// and the record being printed (which need not be the shown one). nullopt-like: false when the
// name is none of them.
bool PrintRunVariable(const PrintVariableCall& call, std::string* value) {
  const std::string_view name = VariableName(call.Reference);
  if (NameIs(name, "@Count", "#")) {
    *value = std::to_string(call.Count);
    return true;
  }
  if (NameIs(name, "@Page", "~")) {
    *value = std::to_string(call.Page);
    return true;
  }
  // Header and footer calls pass no record, so @Recno, @Type and @Name fall through to the
  // expression library there.
  if (call.Record == nullptr) return false;
  if (values::EqualNoCase(name, "@Recno")) {
    *value = std::to_string(call.RecordNumber);
    return true;
  }
  if (NameIs(name, "@Type", ":")) {
    *value = call.Record->Type;
    return true;
  }
  if (NameIs(name, "@Name", "!")) {
    // Written in capitals the name prints in capitals.
    *value = name == "@NAME" ? values::UpperCase(call.Record->Name) : call.Record->Name;
    return true;
  }
  return false;
}

// An empty face or a size of zero or below falls back to the defaults; the colour and flags are
// copied as they are.
PrintTextStyle PageStyle(const PrintPage& page) {
  PrintTextStyle style;
  style.Face = page.Font.Face.empty() ? std::string(kDefaultPrintFace) : page.Font.Face;
  style.Points = page.Font.Points > 0 ? page.Font.Points : kDefaultPrintPoints;
  style.Color = page.Font.Color;
  style.Bold = page.Font.Bold;
  style.Italic = page.Font.Italic;
  style.Underline = page.Font.Underline;
  style.StrikeOut = page.Font.StrikeOut;
  return style;
}

// The element's font: its own when it names a face, else the field's (for a field reference),
// else the page's; its own flags, size and colour apply over the one chosen.
PrintTextStyle ElementStyle(const PrintElement& element, const PrintPage& page,
                            const FieldType* field) {
  PrintTextStyle style = PageStyle(page);
  // An element's own face resets the style: the page's colour and flags are dropped, but the
  // page's size (or the default) is kept.
  if (!element.Font.Face.empty()) {
    style = PrintTextStyle();
    style.Face = element.Font.Face;
    style.Points = page.Font.Points > 0 ? page.Font.Points : kDefaultPrintPoints;
  } else if (field != nullptr) {
    style.Face = field->Font.empty() ? std::string(kDefaultPrintFace) : field->Font;
    style.Points = field->Points > 0 ? field->Points : kDefaultPrintPoints;
    style.Color = field->Color;
    style.Bold = field->Weight >= kWeightBold;
    style.Italic = field->Italic;
    style.Underline = field->Underline;
    style.StrikeOut = field->Strikeout;
  }
  // Flags are OR'd onto the chosen style, so an element can add bold or italic but not remove it;
  // a colour of 0 keeps the chosen colour.
  const PrintFont& own = element.Font;
  if (own.Points > 0) style.Points = own.Points;
  if (own.Color != 0) style.Color = own.Color;
  style.Bold = style.Bold || own.Bold;
  style.Italic = style.Italic || own.Italic;
  style.Underline = style.Underline || own.Underline;
  style.StrikeOut = style.StrikeOut || own.StrikeOut;
  return style;
}

// The state of one run, shared by the steps below.
struct Run {
  storage::Database* Db = nullptr;
  const PrintFormat* Format = nullptr;
  const PrintSettings* Settings = nullptr;
  const PrintCanvas* Canvas = nullptr;
  PageCursor Cursor;
  // Starts at 1 and is raised only after a record is fully drawn, so @Count in a record's elements
  // is that record's place in the run.
  long Count = 1;  // the running count of the record being printed
  // Once set, BeginPage, EndPage and the plain page steps do nothing, and DrawPrintRun stops and
  // reports the printer problem.
  bool Failed = false;
  PrintOutcome Outcome;
};

// Bands pass the number 0xFFFFFFFF and no record; elements pass the record being printed.
std::string Expand(const Run& run, std::string_view reference, std::uint32_t number,
                   const ExportRecord* record) {
  PrintVariableCall call;
  call.Db = run.Db;
  call.Reference = reference;
  call.Count = run.Count;
  call.Page = run.Cursor.Page;
  call.RecordNumber = number;
  call.Record = record;
  return ExpandPrintVariable(call);
}

// The three texts are left, centre and right parts of one band, drawn in the page style and
// centred vertically; an empty part is skipped.
void DrawBand(Run* run, const std::string (&texts)[3], const PrintRect& band) {
  const PrintTextStyle style = PageStyle(run->Format->Page);
  const PrintAlign aligns[3] = {PrintAlign::kLeft, PrintAlign::kCentre, PrintAlign::kRight};
  for (int side = 0; side < 3; ++side) {
    if (texts[side].empty()) continue;
    const std::string text = SubstituteHeaderText(texts[side], [run](std::string_view reference) {
      return Expand(*run, reference, 0xFFFFFFFF, nullptr);
    });
    run->Canvas->DrawText(band, {text}, style, aligns[side], PrintVertical::kMiddle);
  }
}

// The canvas page is opened before the header so the header lands on it; the page number itself
// comes from the cursor, which this step does not advance.
void BeginPage(Run* run) {
  if (run->Failed) return;
  if (!run->Canvas->BeginPage()) {
    run->Failed = true;
    return;
  }
  ++run->Outcome.Pages;
  DrawBand(run, run->Format->Page.Header, HeaderBand(run->Format->Page, run->Settings->Paper));
}

// The footer is drawn before the canvas page is closed.
void EndPage(Run* run) {
  if (run->Failed) return;
  DrawBand(run, run->Format->Page.Footer, FooterBand(run->Format->Page, run->Settings->Paper));
  if (!run->Canvas->EndPage()) run->Failed = true;
}

void DrawElement(Run* run, const PrintElement& element, const PrintRect& cell, std::uint32_t number,
                 const ExportRecord& record) {
  const PrintRect box = ElementRect(cell, element);
  std::string_view reference;
  const ElementKind kind = ClassifyElement(element.Text, &reference);
  const FieldType* field = nullptr;
  std::string text;
  switch (kind) {
    case ElementKind::kLiteral:
      text = element.Text;
      break;
    case ElementKind::kVariable: {
      // Only the text up to and including the first "}" is expanded; anything after it is not
      // printed.
      const std::size_t close = element.Text.find('}');
      text = Expand(*run,
                    std::string_view(element.Text)
                        .substr(0, close == std::string::npos ? std::string::npos : close + 1),
                    number, &record);
      break;
    }
    case ElementKind::kField: {
      text = FieldReferenceValue(reference, record);
      // An absent or empty field prints nothing, frame included.
      if (text.empty()) return;
      std::size_t n = 0;
      while (n < reference.size() && IsNameChar(reference[n])) ++n;
      field = FindFieldType(CurrentDefinitions(*run->Db), reference.substr(0, n));
      // A graphic field's value goes to DrawPicture when the canvas has one; no text is drawn for
      // it, only the optional frame.
      if (field != nullptr && IsGraphic(field->Type)) {
        if (run->Canvas->DrawPicture) (void)run->Canvas->DrawPicture(box, text);
        if (element.Border) run->Canvas->DrawFrame(box);
        return;
      }
      break;
    }
  }
  // Tab stops come from the field's type; literals and variables use 8.
  const std::uint32_t tab_size = field != nullptr ? field->TabSize : 8;
  if (!text.empty()) {
    run->Canvas->DrawText(box, PrintLines(text, tab_size),
                          ElementStyle(element, run->Format->Page, field), element.Align,
                          PrintVertical::kTop);
  }
  // A literal or variable with empty text still gets its frame.
  if (element.Border) run->Canvas->DrawFrame(box);
}

// The plain layout, without a print format: each record as its type and its fields, one field
// per line (further lines of a field indented), flowing down pages between 15 mm margins,
// with the page number centred at the foot.
struct PlainFlow {
  // Y is the top of the next line; Open tells whether a canvas page is open, so pages are begun
  // only when a line is to be drawn.
  std::int32_t Y = 0;
  bool Open = false;
};

// Lengths here are in tenths of a millimetre: 150 is the 15 mm margin.
constexpr std::int32_t kPlainMargin = 150;
// Points to tenths of a millimetre is points × 254 / 72, and × 12 / 10 adds the 1.2 line spacing;
// with integer division a 10-point size would give 30480 / 72 = 423, then 42.
constexpr std::int32_t kPlainLine = kDefaultPrintPoints * 254 * 12 / 72 / 10;  // 1.2 lines

void PlainBeginPage(Run* run, PlainFlow* flow) {
  if (run->Failed) return;
  if (!run->Canvas->BeginPage()) {
    run->Failed = true;
    return;
  }
  ++run->Outcome.Pages;
  // The plain flow has no PlaceCell, so the page number is advanced here.
  ++run->Cursor.Page;
  flow->Open = true;
  flow->Y = kPlainMargin;
}

void PlainEndPage(Run* run, PlainFlow* flow) {
  // The Open check keeps a page from being closed twice when the last record already ended it.
  if (run->Failed || !flow->Open) return;
  flow->Open = false;
  PrintTextStyle style;
  style.Face = std::string(kDefaultPrintFace);
  const PaperSize paper = run->Settings->Paper;
  // The page number is centred in a band one margin high, starting one margin above the paper's
  // foot.
  run->Canvas->DrawText(
      {kPlainMargin, paper.Height - kPlainMargin, paper.Width - 2 * kPlainMargin, kPlainMargin},
      {std::to_string(run->Cursor.Page)}, style, PrintAlign::kCentre, PrintVertical::kMiddle);
  if (!run->Canvas->EndPage()) run->Failed = true;
}

void PlainRecord(Run* run, PlainFlow* flow, const ExportRecord& record) {
  std::vector<std::pair<std::string, bool>> lines;  // text, bold
  // The heading line is the type, plus a space and the name when there is one, in bold.
  lines.push_back({record.Type + (record.Name.empty() ? "" : " " + record.Name), true});
  for (const ExportField& field : record.Fields) {
    const std::vector<std::string> text = PrintLines(field.Text, 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
      lines.push_back(
          {(i == 0 ? field.Name + ": " : std::string(field.Name.size() + 2, ' ')) + text[i],
           false});
    }
  }
  // An empty line separates records; it advances Y without drawing.
  lines.push_back({std::string(), false});
  const PaperSize paper = run->Settings->Paper;
  // Leaving two margins at the foot keeps the text clear of the page-number band.
  const std::int32_t bottom = paper.Height - 2 * kPlainMargin;
  for (const auto& [text, bold] : lines) {
    if (!flow->Open) PlainBeginPage(run, flow);
    if (run->Failed) return;
    PrintTextStyle style;
    style.Face = std::string(kDefaultPrintFace);
    style.Bold = bold;
    if (!text.empty()) {
      run->Canvas->DrawText({kPlainMargin, flow->Y, paper.Width - 2 * kPlainMargin, kPlainLine},
                            {text}, style, PrintAlign::kLeft, PrintVertical::kTop);
    }
    flow->Y += kPlainLine;
    // The page ends as soon as the next line would pass the bottom, so a long record continues on
    // the next page.
    if (flow->Y + kPlainLine > bottom) PlainEndPage(run, flow);
  }
}

}  // namespace

std::string ExpandPrintVariable(const PrintVariableCall& call) {
  std::string value;
  if (PrintRunVariable(call, &value)) return value;
  // Every other variable belongs to the expression library, read for the record being printed
  // (in a header or footer, which belong to no record, for the shown one).
  const auto count = static_cast<std::int32_t>(call.Count);
  // With a record, the library reads its variables for that record and number; without one it uses
  // the shown record.
  if (call.Record != nullptr) {
    return storage::ExpandAtVariableFor(call.Db, FormulaRecordOf(*call.Record, call.RecordNumber),
                                        call.Reference, count, call.Page);
  }
  return storage::ExpandAtVariable(call.Db, call.Reference, count, call.Page);
}

bool CheckPrintFormat(const PrintFormat& format, std::string_view path, PaperSize paper,
                      const PrintHooks& hooks) {
  // The first section that does not fit the paper is named in a message, and the check fails.
  for (const PrintSection& section : format.Sections) {
    const std::string problem = GridProblem(format.Page, section, paper);
    if (!problem.empty()) {
      const app::MessageArg args[] = {path, problem};
      app::ShowText(0, app::FormatText(kTextFormatTooLarge, args));
      return false;
    }
  }
  // Fonts are checked only when the hook is given; the page face and every element face that is
  // set are checked, and the first missing one is reported.
  if (!hooks.FaceExists) return true;
  std::vector<std::string_view> faces;
  if (!format.Page.Font.Face.empty()) faces.push_back(format.Page.Font.Face);
  for (const PrintSection& section : format.Sections) {
    for (const PrintElement& element : section.Elements) {
      if (!element.Font.Face.empty()) faces.push_back(element.Font.Face);
    }
  }
  for (std::string_view face : faces) {
    if (!hooks.FaceExists(face)) {
      const app::MessageArg args[] = {face, path};
      app::ShowText(0, app::FormatText(kTextFontMissing, args));
      return false;
    }
  }
  return true;
}

std::vector<ChosenRecord> ChoosePrintRecords(const storage::Database& db,
                                             const PrintSettings& settings) {
  std::vector<ChosenRecord> chosen;
  const search::HitList& hits = *storage::RecordHitList(db);
  // Hit-list entries carry a mark bit; it is cleared to give the record number.
  const auto unmarked = [](std::uint32_t entry) { return entry & ~search::kHitMarkBit; };
  const auto length = static_cast<std::uint32_t>(hits.Entries.size());
  switch (settings.What) {
    case PrintWhat::kCurrentRecord: {
      const std::uint32_t number = storage::CurrentHit(db);
      // No current record gives an empty choice.
      if (number == storage::kNone) break;
      std::uint32_t position = 0;
      for (std::uint32_t p = 0; p < length; ++p) {
        if (unmarked(hits.Entries[p]) == number) {
          position = p + 1;
          break;
        }
      }
      // Position stays 0 when the current record is not in the hit list.
      chosen.push_back({number, position});
      break;
    }
    case PrintWhat::kHitList:
      for (std::uint32_t p = 0; p < length; ++p)
        chosen.push_back({unmarked(hits.Entries[p]), p + 1});
      break;
    case PrintWhat::kAllRecords: {
      std::uint32_t position = 0;
      for (std::uint32_t number : storage::ListRecordNumbers(db))
        chosen.push_back({number, ++position});
      break;
    }
    case PrintWhat::kRange: {
      // Both ends are clamped into 1..length and From is not allowed past To: with 10 entries,
      // From 0 and To 99 give 1..10, and From 8 and To 3 give 3..3. An empty hit list makes `to`
      // and `from` 0, and the p >= 1 test prints nothing.
      const std::uint32_t to = std::min(std::max(settings.To, 1u), length);
      const std::uint32_t from = std::min(std::max(settings.From, 1u), to);
      for (std::uint32_t p = from; p >= 1 && p <= to; ++p)
        chosen.push_back({unmarked(hits.Entries[p - 1]), p});
      break;
    }
  }
  return chosen;
}

bool DrawPrintRun(storage::Database* db, const PrintSettings& settings, const PrintFormat* format,
                  const std::vector<ChosenRecord>& records, const PrintCanvas& canvas,
                  const PrintHooks& hooks, PrintOutcome* outcome) {
  Run run;
  run.Db = db;
  run.Format = format;
  run.Settings = &settings;
  run.Canvas = &canvas;
  PlainFlow flow;
  std::set<std::string> types_without_section;
  // A copy count of 0 still prints once.
  const std::uint32_t copies = std::max(settings.Copies, 1u);
  bool stop = false;
  for (std::uint32_t copy = 0; copy < copies && !stop && !run.Failed; ++copy) {
    for (const ChosenRecord& chosen : records) {
      // When the progress hook declines, the record at hand is still printed, and the loop ends
      // after it.
      if (hooks.Progress &&
          !hooks.Progress(app::FormatMessage(kMsgPrinting, {static_cast<long>(chosen.Position)})))
        stop = true;
      ExportRecord record;
      // A record that cannot be loaded is skipped and not counted.
      if (!LoadExportRecord(db, chosen.Number, true, &record)) {
        if (stop) break;
        continue;
      }
      if (format == nullptr) {
        PlainRecord(&run, &flow, record);
      } else {
        const PrintSection* section = FindPrintSection(*format, record.Type);
        if (section == nullptr) {
          // Said once per type: a long hit list of one unformatted type is one message.
          if (types_without_section.insert(values::UpperCase(record.Type)).second)
            app::ShowMessage(0, kMsgPrintNoSection, {record.Type});
          if (stop) break;
          continue;
        }
        bool page_full = false;
        // PlaceCell moves the cursor and says whether the page must close before this cell, open
        // for it, or is full after it.
        const CellPlacement placement = PlaceCell(format->Page, *section, &run.Cursor, &page_full);
        if (placement.EndPage) EndPage(&run);
        if (placement.StartPage) BeginPage(&run);
        if (run.Failed) break;
        if (section->Border) canvas.DrawFrame(placement.Cell);
        for (const PrintElement& element : section->Elements)
          DrawElement(&run, element, placement.Cell, chosen.Number, record);
        if (page_full) EndPage(&run);
      }
      if (run.Failed) break;
      ++run.Count;
      ++run.Outcome.Printed;
      if (stop) break;
    }
  }
  // The last footer counts the last record printed.
  if (run.Count > 1) --run.Count;
  if (format == nullptr) {
    PlainEndPage(&run, &flow);
  } else if (run.Cursor.Open) {
    run.Cursor.Open = false;
    EndPage(&run);
  }
  run.Outcome.Stopped = stop;
  *outcome = run.Outcome;
  // The outcome is filled in even when printing failed.
  if (run.Failed) {
    app::ShowMessage(0, kMsgPrintPrinterProblem);
    return false;
  }
  return true;
}

}  // namespace definitions
