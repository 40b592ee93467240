// Diagnostic codes of the word index: internal conditions with no message of their own, written to
// the activity log as "Extended Message %04u.". Logs are compared across versions: never renumber.
#pragma once

namespace search {

inline constexpr unsigned kDiagTermBlockRead = 2201;      // a term block could not be read
inline constexpr unsigned kDiagTermBlockWrite = 2202;     // a term block could not be written
inline constexpr unsigned kDiagTermBlockDamaged = 2203;   // a term block's layout is inconsistent
inline constexpr unsigned kDiagTermLinkDamaged = 2204;    // a block number outside the file
inline constexpr unsigned kDiagDirectoryDamaged = 2205;   // directory disagrees with the blocks
inline constexpr unsigned kDiagHeaderWrite = 2206;        // term header or directory not written
inline constexpr unsigned kDiagOccurrenceRead = 2210;     // an occurrence block could not be read
inline constexpr unsigned kDiagOccurrenceWrite = 2211;    // an occurrence block was not written
inline constexpr unsigned kDiagOccurrenceFree = 2212;     // a free block read as a list
inline constexpr unsigned kDiagOccurrenceDamaged = 2213;  // header or list inconsistent
inline constexpr unsigned kDiagOccurrencePastEnd = 2214;  // a block reaching past the file's end
inline constexpr unsigned kDiagTermNotIndexed = 2220;     // an insertion failed
inline constexpr unsigned kDiagTermNotRemoved = 2221;     // a removal found nothing to remove
inline constexpr unsigned kDiagTermFileFull = 2222;       // 65,535 term blocks reached
inline constexpr unsigned kDiagWordFillsBlock = 2223;     // one word fills a block at depth 15

}  // namespace search
