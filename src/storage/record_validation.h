// Field validation before a validating save: every field of the shown record is tested against
// the rules of its field type (typed values parse, mandatory fields hold something, words come
// from the vocabulary, the text comes from the pick list, the text matches the format template).
// A failed check asks whether to correct it (Yes, No, No to all); the answers decide the save.
#pragma once

namespace storage {

struct Database;

// Message numbers of the questions; their answers are the button bits of ShowMessage.
inline constexpr unsigned kMsgInvalidData = 447;
inline constexpr unsigned kMsgMandatoryEmpty = 412;
inline constexpr unsigned kMsgNotInVocabulary = 333;
inline constexpr unsigned kMsgNotInPickList = 359;
inline constexpr unsigned kMsgTemplateMismatch = 416;

// True when the save may go ahead. The outcome starts false; each passed check and each No makes
// it true, Yes makes it false and stops, No to all makes it true and stops, and any other answer
// (the reply of quiet mode) leaves it as it was. A record without fields therefore is not saved
// by a validating save. Afterwards the current field is the one where checking stopped.
[[nodiscard]] bool ValidateRecord(Database* db);

}  // namespace storage
