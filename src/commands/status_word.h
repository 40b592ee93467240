// The status word: 32 bits of application state, computed on demand. Menu items are enabled when
// all the bits they need are set; IfStatus tests it; data exchange clients read it. The bit
// values are part of the command language (IfStatus masks in command files): never renumber them.
#pragma once

#include <cstdint>

namespace commands {

inline constexpr std::uint32_t kStatusDatabaseWindow = 0x1;
inline constexpr std::uint32_t kStatusChangesAllowed = 0x2;
inline constexpr std::uint32_t kStatusHasHits = 0x4;
inline constexpr std::uint32_t kStatusRecordWithField = 0x8;
inline constexpr std::uint32_t kStatusRecordNotLocked = 0x10;
inline constexpr std::uint32_t kStatusSelection = 0x20;
inline constexpr std::uint32_t kStatusClipboardText = 0x40;
inline constexpr std::uint32_t kStatusHitStack = 0x80;
inline constexpr std::uint32_t kStatusLayoutLoaded = 0x100;
inline constexpr std::uint32_t kStatusGraphicField = 0x200;
inline constexpr std::uint32_t kStatusRecordUnsaved = 0x400;
inline constexpr std::uint32_t kStatusPassword = 0x800;
inline constexpr std::uint32_t kStatusBatchMode = 0x1000;
inline constexpr std::uint32_t kStatusSeveralFields = 0x2000;
inline constexpr std::uint32_t kStatusVocabularyField = 0x4000;
inline constexpr std::uint32_t kStatusFieldEditable = 0x8000;
inline constexpr std::uint32_t kStatusHasParents = 0x10000;
inline constexpr std::uint32_t kStatusHasChildren = 0x20000;
inline constexpr std::uint32_t kStatusButtonBar = 0x40000;
inline constexpr std::uint32_t kStatusDatabaseMaximized = 0x80000;
inline constexpr std::uint32_t kStatusSynonyms = 0x100000;
inline constexpr std::uint32_t kStatusSpellChecker = 0x200000;  // never set: no spelling checker
inline constexpr std::uint32_t kStatusCalculatedField = 0x400000;
inline constexpr std::uint32_t kStatusPickListField = 0x800000;
inline constexpr std::uint32_t kStatusTextField = 0x1000000;
inline constexpr std::uint32_t kStatusLayoutChanged = 0x2000000;
inline constexpr std::uint32_t kStatusFieldEmpty = 0x4000000;
inline constexpr std::uint32_t kStatusNotShared = 0x8000000;
inline constexpr std::uint32_t kStatusPasswordLocked = 0x10000000;

// ViewFlags bit: the button bar is shown. Stored in settings files: never renumber it.
inline constexpr std::uint32_t kViewButtonBar = 0x1;
// SearchFlags bits that ask for synonyms. Stored in settings files: never renumber them.
inline constexpr std::uint32_t kSearchSynonyms = 0x2 | 0x10;

[[nodiscard]] std::uint32_t StatusWord();

}  // namespace commands
