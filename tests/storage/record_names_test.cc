// Record names, kin lists and the name generator as pure functions.
#include "storage/record_names.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "storage/name_generator.h"

namespace {

using storage::AddName;
using storage::RemoveName;

// The cases fix the rules of IsLegalRecordName: letters, digits and underscores, not starting with
// a digit, not empty and at most 31 characters, so the 31-character name passes and the same name
// with one more digit fails.
TEST(RecordNames, LegalNames) {
  struct Case {
    std::string_view Name;
    bool Legal;
  };
  constexpr Case kCases[] = {
      {"Anna", true},
      {"_x", true},
      {"a1_b2", true},
      {"abcdefghijklmnopqrstuvwxyz01234", true},  // 31
      {"abcdefghijklmnopqrstuvwxyz012345", false},
      {"9lives", false},
      {"", false},
      {"two words", false},
      {"dash-ed", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Legal, storage::IsLegalRecordName(c.Name));
  }
}

// Comparison ignores case and ends at the first character that cannot be in a name, so "Anna, Bob"
// equals "anna", while "Annabel" goes on with name characters and so differs from "Anna".
// CapitaliseName upper-cases the first letter after the start or after underscores, including a
// leading run of them.
TEST(RecordNames, EqualityStopsAtTheFirstNonNameCharacter) {
  EXPECT_TRUE(storage::RecordNamesEqual("anna", "ANNA"));
  EXPECT_TRUE(storage::RecordNamesEqual("Anna, Bob", "anna"));
  EXPECT_FALSE(storage::RecordNamesEqual("Anna", "Annabel"));
  EXPECT_EQ("Big_Red_Dog", storage::CapitaliseName("big_red_dog"));
  EXPECT_EQ("__A", storage::CapitaliseName("__a"));
}

// Each case applies one AddName or RemoveName to a blank-separated list. Names match whole and
// without regard to case, so removing "Annabel" leaves "Anna", and the returned flag must be true
// exactly when the text changed.
TEST(KinLists, AddAndRemove) {
  struct Case {
    std::string_view Before;
    bool Add;
    std::string_view Name;
    std::string_view After;
  };
  constexpr Case kCases[] = {
      {"", true, "Anna", "Anna"},
      {"Anna", true, "Bob", "Anna Bob"},
      {"Anna Bob", true, "bob", "Anna Bob"},  // already there, in another case
      {"Anna Bob", true, "", "Anna Bob"},
      {"Anna ", true, "Bob", "Anna Bob"},  // ends in a separator: no second blank
      {"Anna Bob Cleo", false, "Bob", "Anna Cleo"},
      {"Anna Bob Cleo", false, "anna", "Bob Cleo"},
      {"Anna Bob Cleo", false, "Cleo", "Anna Bob"},  // no blank left behind
      {"Anna Bob Cleo", false, "Dora", "Anna Bob Cleo"},
      {"Anna Annabel", false, "Annabel", "Anna"},
      {"Anna", false, "Anna", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.Before) + (c.Add ? " + " : " - ") + std::string(c.Name));
    std::string list(c.Before);
    const bool changed = c.Add ? AddName(&list, c.Name) : RemoveName(&list, c.Name);
    EXPECT_EQ(c.After, list);
    EXPECT_EQ(c.Before != c.After, changed);
  }
}

TEST(NameGenerator, NamesAreShortAndCapitalised) {
  // Digits of the seed and of the time map by position through the table.
  EXPECT_EQ("Abababababab", storage::NeologizeFrom(0, 0));
  EXPECT_EQ("Ufufufufufuf", storage::NeologizeFrom(0xFFFFFF, 0xFFFFFF00LL));
  EXPECT_EQ("Omikoogal_Xiol", storage::NeologizeFrom(0x123456, 0x7456700LL));
  // Across zero, all-ones and repeating-digit seeds and times, every name must fit kMaxRecordName,
  // pass IsLegalRecordName and start with an underscore or a capital.
  for (std::uint32_t seed : {0u, 1u, 0x4444444u, 0xFFFFFFFFu, 0x5A5A5A5Au}) {
    for (std::int64_t seconds : {0LL, 1800000000LL, 0x4444444444LL}) {
      const std::string name = storage::NeologizeFrom(seed, seconds);
      SCOPED_TRACE(name);
      EXPECT_LE(name.size(), storage::kMaxRecordName);
      EXPECT_TRUE(storage::IsLegalRecordName(name));
      EXPECT_TRUE(name[0] == '_' || (name[0] >= 'A' && name[0] <= 'Z'));
    }
  }
}

}  // namespace
