// The natural format: records as ":" lines and fields as "-" lines. The long form (what export
// writes) names each field's type on its "-" line and may define new types there; the short form
// takes its fields from the record type and starts the next field at every "-" line.
#include <deque>
#include <utility>

#include "app/show_message.h"
#include "definitions/attribute_line.h"
#include "definitions/definition_set.h"
#include "definitions/import_convert.h"
#include "definitions/import_engine.h"
#include "definitions/record_type.h"
#include "definitions/text_source.h"
#include "storage/database.h"
#include "values/case_table.h"

namespace definitions {
namespace {

constexpr std::string_view kDefaultRecordType = "Default";

struct Line {
  std::string Text;
  long Number = 0;
};

// The source's lines, unscrambled when asked, with the lines read ahead to decide the form.
struct NaturalReader {
  TextSource Source;
  bool Scrambled = false;
  std::deque<Line> Ahead;

  bool ReadOne(Line* line) {
    if (!ReadLine(&Source)) return false;
    line->Text = Source.Line;
    line->Number = Source.LineNumber;
    if (Scrambled) NaturalScramble(&line->Text);
    return true;
  }
  bool Next(Line* line) {
    if (!Ahead.empty()) {
      *line = std::move(Ahead.front());
      Ahead.pop_front();
      return true;
    }
    return ReadOne(line);
  }
};

bool StartsWithName(std::string_view line, char lead) {
  return line.size() > 1 && line[0] == lead && IsNameChar(static_cast<unsigned char>(line[1]));
}

// A ":" or "-" line with nothing after its first character but blanks (or, for ":", a record
// name without a type): the line was meant to start a record or field and names none.
bool NamesNothing(std::string_view line, char lead) {
  if (line.empty() || line[0] != lead) return false;
  const std::size_t next = line.find_first_not_of(" \t", 1);
  return next == std::string_view::npos || (lead == ':' && line[next] == '=');
}

std::string_view NameAt(std::string_view line, std::size_t* pos) {
  while (*pos < line.size() && (line[*pos] == ' ' || line[*pos] == '\t')) ++*pos;
  const std::size_t start = *pos;
  while (*pos < line.size() && IsNameChar(static_cast<unsigned char>(line[*pos]))) ++*pos;
  return line.substr(start, std::min<std::size_t>(*pos - start, kMaxNameLength));
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (values::ToUpper(static_cast<unsigned char>(a[i])) !=
        values::ToUpper(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

struct RecordLine {
  std::string Type;
  std::string Name;
  std::string Parents;
  std::string Children;
};

// A ":" line: the record type, "=" and the record name, then "Parent(...)" and "Children(...)".
RecordLine ParseRecordLine(std::string_view line) {
  RecordLine out;
  std::size_t pos = 1;
  out.Type = std::string(NameAt(line, &pos));
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  if (pos < line.size() && line[pos] == '=') {
    ++pos;
    out.Name = std::string(NameAt(line, &pos));
  }
  while (pos < line.size()) {
    const std::string_view word = NameAt(line, &pos);
    if (word.empty()) {
      ++pos;
      continue;
    }
    std::string* list = nullptr;
    if (SameName(word, "Parent") || SameName(word, "Parents")) list = &out.Parents;
    if (SameName(word, "Children")) list = &out.Children;
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    if (list == nullptr || pos >= line.size() || line[pos] != '(') continue;
    const std::size_t close = line.find(')', pos + 1);
    const std::size_t end = close == std::string_view::npos ? line.size() : close;
    *list = std::string(line.substr(pos + 1, end - pos - 1));
    pos = close == std::string_view::npos ? line.size() : close + 1;
  }
  return out;
}

// The field type named on a "-" line of the long form; a name the current set does not know
// becomes a new type with the attributes written on the line. 0 when the line names nothing.
std::uint16_t FieldCodeOfLine(storage::Database* db, std::string_view line) {
  std::size_t pos = 1;
  const std::string_view name = NameAt(line, &pos);
  if (name.empty()) return 0;
  DefinitionSet& set = CurrentDefinitions(*db);
  if (const FieldType* known = FindFieldType(set, name); known != nullptr) return known->Code;
  FieldType type;
  if (!ParseAttributeLine(line.substr(1), &type)) return 0;
  const std::uint16_t code = type.Code;
  if (FindFieldType(set, code) == nullptr && !AddFieldType(std::move(type), &set.FieldTypes)) {
    return 0;
  }
  return code;
}

enum class Form : std::uint8_t { kLong, kShort, kUnknown };

// Reads up to the first ":" line and the line after it; those lines stay to be read again.
Form DecideForm(NaturalReader* reader) {
  Line line;
  while (reader->ReadOne(&line)) {
    const bool record_line = !line.Text.empty() && line.Text[0] == ':';
    reader->Ahead.push_back(line);
    if (!record_line) continue;
    if (!StartsWithName(line.Text, ':')) return Form::kUnknown;
    Line after;
    if (reader->ReadOne(&after)) {
      const bool long_form = StartsWithName(after.Text, '-');
      reader->Ahead.push_back(std::move(after));
      if (long_form) return Form::kLong;
    }
    return Form::kShort;
  }
  return Form::kUnknown;
}

struct NaturalState {
  ImportSession* Session = nullptr;
  ImportRecord Record;
  bool Open = false;  // a record is being built
  ImportField* Field = nullptr;
  bool FieldHasLines = false;
  bool FieldFull = false;             // a line did not fit: the field takes no more
  bool StopAfter = false;             // a line did not fit: the import ends after this record
  std::vector<FieldType> ShortTypes;  // short form: the record type's fields
  std::string ShortTypeAsked;         // the type named by the last ":" line
  std::string ShortTypeName;          // its name as defined
  bool HasShortType = false;
};

void ShowError(ImportSession* session, long line) {
  app::ShowMessage(app::kButtonOk, kMsgNaturalError, {session->Source, line});
  session->Failed = true;
}

bool CloseRecord(NaturalState* state) {
  state->Field = nullptr;
  if (!state->Open) return true;
  state->Open = false;
  if (!FinishRecord(state->Session, &state->Record)) return false;
  if (state->StopAfter) state->Session->Ended = true;
  return !state->Session->Ended;
}

bool OpenField(NaturalState* state, std::uint16_t code) {
  if (!AddField(state->Session, &state->Record, code)) return false;
  state->Field = &state->Record.Fields.back();
  state->FieldHasLines = false;
  state->FieldFull = false;
  return true;
}

// `line` is the text's line number in the source, for the report of a field cut short.
void AddText(NaturalState* state, std::string_view text, long line) {
  ImportField* field = state->Field;
  if (field == nullptr || state->FieldFull) return;
  const std::size_t grown = field->Text.size() + (state->FieldHasLines ? 2 : 0) + text.size();
  if (grown > field->Type.Type.MaxLength) {
    // The rest of the field and every record after this one are not imported: say where.
    NoteCutText(SourceLinePlace(state->Session->Source, line), &state->Session->Report);
    state->FieldFull = true;
    state->StopAfter = true;
    return;
  }
  if (state->FieldHasLines) field->Text += "\r\n";
  field->Text += text;
  state->FieldHasLines = true;
}

bool BeginNaturalRecord(NaturalState* state, const RecordLine& head) {
  if (!BeginRecord(state->Session, "", &state->Record)) return false;
  state->Record.TypeName = head.Type;
  state->Record.Name = head.Name;
  state->Record.Parents = head.Parents;
  state->Record.Children = head.Children;
  state->Open = true;
  state->Field = nullptr;
  return true;
}

void ReadLongForm(NaturalReader* reader, NaturalState* state) {
  ImportSession* session = state->Session;
  Line line;
  while (!session->Ended && reader->Next(&line)) {
    const std::string& text = line.Text;
    if (StartsWithName(text, ':')) {
      if (!CloseRecord(state)) return;
      if (!BeginNaturalRecord(state, ParseRecordLine(text))) return;
    } else if (NamesNothing(text, ':')) {
      if (!CloseRecord(state)) return;
      ShowError(session, line.Number);
      session->Ended = true;
      return;
    } else if (StartsWithName(text, '-') && state->Open) {
      const std::uint16_t code = FieldCodeOfLine(session->Db, text);
      if (code == 0) {
        ShowError(session, line.Number);
        session->Ended = true;
        return;
      }
      if (!OpenField(state, code)) return;
    } else if (NamesNothing(text, '-') && state->Open) {
      ShowError(session, line.Number);
      session->Ended = true;
      return;
    } else if (state->Open) {
      AddText(state, text, line.Number);
    }
  }
  if (!session->Ended) (void)CloseRecord(state);
}

std::uint16_t ShortFieldCode(const NaturalState& state, std::size_t index) {
  return index < state.ShortTypes.size() ? state.ShortTypes[index].Code : kTextCode;
}

void ReadShortForm(NaturalReader* reader, NaturalState* state) {
  ImportSession* session = state->Session;
  const DefinitionSet& set = CurrentDefinitions(*session->Db);
  std::size_t section = 0;
  Line line;
  while (!session->Ended && reader->Next(&line)) {
    const std::string& text = line.Text;
    if (!text.empty() && text[0] == ':') {
      if (!CloseRecord(state)) return;
      RecordLine head = ParseRecordLine(text);
      if (head.Type.empty()) head.Type = std::string(kDefaultRecordType);
      if (!BeginNaturalRecord(state, head)) return;
      // Records of one type usually follow each other: its line is parsed once for the run.
      if (!state->HasShortType || state->ShortTypeAsked != head.Type) {
        RecordType type;
        state->ShortTypes.clear();
        state->ShortTypeName = head.Type;
        if (FindRecordType(set, head.Type, &type)) {
          state->ShortTypeName = type.Name;
          state->ShortTypes = NewRecordFieldTypes(set, type);
        }
        state->ShortTypeAsked = head.Type;
        state->HasShortType = true;
      }
      state->Record.TypeName = state->ShortTypeName;
      section = 0;
      if (!OpenField(state, ShortFieldCode(*state, section))) return;
    } else if (!state->Open) {
      continue;
    } else if (!text.empty() && text[0] == '-') {
      ++section;
      if (!OpenField(state, ShortFieldCode(*state, section))) return;
    } else {
      AddText(state, text, line.Number);
    }
  }
  if (!session->Ended) (void)CloseRecord(state);
}

}  // namespace

void ImportNatural(ImportSession* session, std::string_view path) {
  NaturalReader reader;
  if (!OpenImportSource(session, path, &reader.Source)) return;
  reader.Scrambled = (session->Flags & kImportScrambled) != 0;
  NaturalState state;
  state.Session = session;
  switch (DecideForm(&reader)) {
    case Form::kLong:
      ReadLongForm(&reader, &state);
      break;
    case Form::kShort:
      ReadShortForm(&reader, &state);
      break;
    case Form::kUnknown:
      ShowError(session, 1);
      session->Ended = true;
      break;
  }
  CloseTextSource(&reader.Source);
}

}  // namespace definitions
