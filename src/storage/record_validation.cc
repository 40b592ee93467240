/*
 * Runs the checks of a validating save over the shown record's fields in order, five per field:
 * valid data, mandatory, vocabulary, pick list and template. A failing check asks a Yes, No or
 * No-to-all question, and Apply turns each answer into the running outcome and decides whether to
 * stop. Yes stops with false and makes the failing field current, No to all stops with true, and
 * No goes on as if the check had passed.
 */
#include "storage/record_validation.h"

#include "app/show_message.h"
#include "definitions/data_type.h"
#include "definitions/field_type.h"
#include "storage/database.h"
#include "storage/record_model.h"
#include "values/char_class.h"
#include "values/field_checks.h"
#include "values/value_key.h"

namespace storage {
namespace {

constexpr std::uint32_t kQuestionButtons = app::kButtonYes | app::kButtonNo | app::kButtonNoToAll;

enum class Step : std::uint8_t { kGoOn, kStop };

// Applies one check's answer (0: passed) to the outcome.
Step Apply(std::uint32_t answer, bool* outcome) {
  // Every pass or No sets the outcome to true, so it holds the meaning of the last answer; any
  // other answer leaves it as the previous check set it and goes on.
  switch (answer) {
    case 0:
    case app::kButtonNo:
      *outcome = true;
      return Step::kGoOn;
    case app::kButtonYes:
      *outcome = false;
      return Step::kStop;
    case app::kButtonNoToAll:
      *outcome = true;
      return Step::kStop;
    default:
      return Step::kGoOn;
  }
}

std::uint32_t Ask(unsigned number, std::initializer_list<app::MessageArg> args) {
  return app::ShowMessage(kQuestionButtons, number, args);
}

// The text the checks read; nullptr when the field has no editor (then the mandatory and
// template checks fail and the others pass).
std::string* CheckedText(FieldSlot* slot) {
  if (!slot->Editor) return nullptr;
  // Raw text, when present, is checked instead of the editor's text.
  if (slot->Raw) return &*slot->Raw;
  return &slot->Editor->Text;
}

std::uint32_t ValidData(const Database& db, const FieldSlot& slot, const std::string* text) {
  const int kind = definitions::ValueKind(slot.Type.Type);
  if (kind == values::kKindText || text == nullptr) return 0;
  std::size_t at = 0;
  while (at < text->size() && values::IsWhiteSpace((*text)[at])) ++at;
  if (at == text->size()) return 0;
  std::string key;
  // kKindNone means the text could not be encoded as a value of the field's kind, which is the
  // failure that asks.
  if (values::EncodeValueKey(db.CharValues, std::string_view(*text).substr(at), slot.Type.Code,
                             kind, &key) != values::kKindNone) {
    return 0;
  }
  return Ask(kMsgInvalidData, {slot.Type.Name});
}

std::uint32_t Mandatory(const FieldSlot& slot, const std::string* text) {
  if (!definitions::HasFlag(slot.Type, definitions::kFlagMandatory)) return 0;
  if (text != nullptr) {
    // Any character above 32 counts as content, so a field of spaces or control characters is
    // still empty.
    for (char c : *text) {
      if (static_cast<unsigned char>(c) > 32) return 0;
    }
  }
  return Ask(kMsgMandatoryEmpty, {slot.Type.Name});
}

std::uint32_t Vocabulary(const Database& db, const FieldSlot& slot, const std::string* text) {
  if (!definitions::HasFlag(slot.Type, definitions::kFlagVocabulary) ||
      slot.Type.WordList.empty() || text == nullptr) {
    return 0;
  }
  const std::string word =
      values::FirstWordNotInVocabulary(db.CharValues, *text, slot.Type.WordList);
  if (word.empty()) return 0;
  return Ask(kMsgNotInVocabulary, {word, slot.Type.Name});
}

std::uint32_t PickList(const FieldSlot& slot, const std::string* text) {
  if (!definitions::HasFlag(slot.Type, definitions::kFlagPickList) || slot.Type.WordList.empty() ||
      text == nullptr || text->empty()) {
    return 0;
  }
  if (values::IsInPickList(*text, slot.Type.WordList)) return 0;
  return Ask(kMsgNotInPickList, {slot.Type.Name});
}

std::uint32_t Template(const Database& db, FieldSlot* slot, std::string* text) {
  if (slot->Type.Format.empty()) return 0;
  if (text != nullptr) {
    const std::string before = *text;
    const bool matches = values::MatchesTemplate(db.CharValues, slot->Type.Format, text);
    // A match may rewrite the text to the format; when the editor's own text was rewritten its
    // Modified flag is set so the rewrite counts as a change. Raw text is rewritten without
    // marking.
    if (*text != before && slot->Editor && !slot->Raw) slot->Editor->Modified = true;
    if (matches) return 0;
  }
  return Ask(kMsgTemplateMismatch, {slot->Type.Name, slot->Type.Format});
}

}  // namespace

bool ValidateRecord(Database* db) {
  bool outcome = false;
  auto& fields = db->Record.Fields;
  std::size_t stopped = kNoField;
  // A stopping answer records its field in stopped, which ends both loops.
  for (std::size_t i = 0; i < fields.size() && stopped == kNoField; ++i) {
    FieldSlot& slot = fields[i];
    std::string* text = CheckedText(&slot);
    // Between the valid-data and the mandatory check stands the spelling check, which has no
    // checker behind it and always passes.
    for (int check = 0; check < 5; ++check) {
      std::uint32_t answer = 0;
      switch (check) {
        case 0:
          answer = ValidData(*db, slot, text);
          break;
        case 1:
          answer = Mandatory(slot, text);
          break;
        case 2:
          answer = Vocabulary(*db, slot, text);
          break;
        case 3:
          answer = PickList(slot, text);
          break;
        default:
          answer = Template(*db, &slot, text);
          break;
      }
      if (Apply(answer, &outcome) == Step::kStop) {
        stopped = i;
        break;
      }
    }
  }
  if (stopped != kNoField) db->Record.Current = stopped;
  return outcome;
}

}  // namespace storage
