// Kin links kept on both sides of a real record file and word index: names resolved through the
// index, a rename carried into the relatives, a deletion taking the name out of their lists and
// a restore putting it back, and loops refused.
#include "storage/kinship.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "record_test_fixture.h"
#include "storage/free_space.h"
#include "storage/record_names.h"

namespace storage {
namespace {

using Numbers = std::vector<std::uint32_t>;

class KinshipTest : public storage_test::RecordTest {
 protected:
  // A named record with kin lists, saved; returns its number.
  std::uint32_t Make(std::string_view name, std::string_view parents = "",
                     std::string_view children = "") {
    const std::uint32_t number = Create("Note");
    Edit("Title", std::string("about ") + std::string(name));
    db_.Record.Name = std::string(name);
    db_.Record.Parents = std::string(parents);
    db_.Record.Children = std::string(children);
    db_.Record.State |= kRecordModified;
    EXPECT_TRUE(SaveRecord(&db_, true));
    EXPECT_TRUE(LoadRecord(&db_));
    return number;
  }
  KinOf Stored(std::uint32_t number) {
    KinOf kin;
    EXPECT_TRUE(ReadKin(&db_, number, &kin));
    return kin;
  }
  void Show(std::uint32_t number) {
    const auto at = std::find(hits_.Entries.begin(), hits_.Entries.end(), number);
    ASSERT_NE(hits_.Entries.end(), at);
    hits_.Position = static_cast<std::uint32_t>(at - hits_.Entries.begin());
    ASSERT_TRUE(LoadRecord(&db_));
  }
  // Anna is the parent of Bob and Cleo; Bob is the parent of Dora.
  void MakeFamily() {
    anna_ = Make("Anna", "", "Bob Cleo");
    bob_ = Make("Bob", "Anna", "Dora");
    cleo_ = Make("Cleo", "Anna");
    dora_ = Make("Dora", "Bob");
  }
  std::uint32_t anna_ = kNone, bob_ = kNone, cleo_ = kNone, dora_ = kNone;
};

TEST_F(KinshipTest, NamesResolveThroughTheIndexInListOrder) {
  MakeFamily();
  EXPECT_EQ((Numbers{cleo_, bob_}), ResolveNames(&db_, "cleo BOB nobody"));
  EXPECT_EQ((Numbers{bob_, cleo_}), ResolveNamesAsHitList(&db_, "Cleo Bob Cleo"));
  EXPECT_TRUE(ResolveNames(&db_, "").empty());
  // Several records with one name: only the first is found.
  const std::uint32_t twin = Make("Cleo");
  EXPECT_EQ((Numbers{cleo_}), ResolveNames(&db_, "Cleo"));
  EXPECT_GT(twin, cleo_);
}

TEST_F(KinshipTest, RenameReachesParentsAndChildren) {
  MakeFamily();
  Show(bob_);
  ASSERT_TRUE(RenameShownRecord(&db_, "Robert"));
  EXPECT_EQ("Robert", db_.Record.Name);  // shown again
  EXPECT_EQ(bob_, db_.Record.Number);
  EXPECT_EQ("Cleo Robert", Stored(anna_).Children);
  EXPECT_EQ("Robert", Stored(dora_).Parents);
  EXPECT_EQ((Numbers{bob_}), ResolveNames(&db_, "Robert"));
  EXPECT_TRUE(ResolveNames(&db_, "Bob").empty());
  ExpectIndexMatchesLiveRecords();
}

TEST_F(KinshipTest, DeleteAndRestoreKeepBothSidesConsistent) {
  MakeFamily();
  Show(bob_);
  ASSERT_TRUE(RecordDelete(&db_));
  EXPECT_EQ("Cleo", Stored(anna_).Children);
  EXPECT_EQ("", Stored(dora_).Parents);
  EXPECT_TRUE(ResolveNames(&db_, "Bob").empty());
  ExpectIndexMatchesLiveRecords();

  const std::vector<UndeleteChoice> choices = UndeleteChoices(db_);
  ASSERT_FALSE(choices.empty());
  ASSERT_TRUE(RecordUndelete(&db_, choices.front().FreeIndex));
  EXPECT_EQ("Bob", db_.Record.Name);
  const std::uint32_t restored = db_.Record.Number;
  EXPECT_EQ("Cleo Bob", Stored(anna_).Children);
  EXPECT_EQ("Bob", Stored(dora_).Parents);
  EXPECT_EQ((Numbers{restored}), ResolveNames(&db_, "Bob"));
  ExpectIndexMatchesLiveRecords();
}

TEST_F(KinshipTest, LoopsAreFoundThroughAncestors) {
  MakeFamily();
  struct Case {
    std::string_view Parent;
    std::uint32_t* ParentRecord;
    std::string_view Child;
    bool Loops;
  };
  const Case cases[] = {
      {"Dora", &dora_, "Anna", true},  // Anna is Dora's grandparent
      {"Dora", &dora_, "Bob", true},
      {"Anna", &anna_, "anna", true},  // itself
      {"Cleo", &cleo_, "Dora", false},
      {"Anna", &anna_, "Dora", false},  // already a grandchild: no loop
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Parent) + " -> " + std::string(c.Child));
    EXPECT_EQ(c.Loops, LinkWouldLoop(&db_, c.Parent, Stored(*c.ParentRecord).Parents, c.Child));
  }
}

TEST_F(KinshipTest, NewRecordsAreNamedWhenAsked) {
  app::Settings().RecordFlags = 0x1;
  const std::uint32_t seed = db_.Header.Random;
  ASSERT_NE(kNone, Create("Note"));
  const std::string name = db_.Record.Name;
  EXPECT_TRUE(IsLegalRecordName(name)) << name;
  EXPECT_NE(seed, db_.Header.Random);
  SaveAndReload();
  EXPECT_EQ(name, db_.Record.Name);
  EXPECT_EQ((Numbers{db_.Record.Number}), ResolveNames(&db_, name));
  // The advanced seed is kept in the header across a close.
  const std::uint32_t advanced = db_.Header.Random;
  Reopen();
  EXPECT_EQ(advanced, db_.Header.Random);
}

}  // namespace
}  // namespace storage
