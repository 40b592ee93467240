/*
 * Checks how a sample of three people written in a chosen style is parsed into three slots, and
 * how stored names are then written through those slots. Each slot records where the initials go,
 * the gaps after them, whether surnames are in capitals, and the connector that follows the name.
 * A second fixture drives FormatNameField, which picks a sample from a NUL-separated list by the
 * NameFormat setting and reports a sample it cannot parse through the message-box hook.
 */
#include "values/name_format.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/settings.h"
#include "app/show_message.h"
#include "values_fixture.h"

namespace values {
namespace {

constexpr std::string_view kFormatA = "S.S. SMITH, J.J. JONES and B.B. BROWN";
constexpr std::string_view kFormatB = "Smith SS, Jones JJ and Brown BB";

// Parsing must succeed here; the error output is not looked at.
NameFormatSlots Parse(std::string_view format) {
  NameFormatSlots slots;
  NameFormatError error;
  EXPECT_TRUE(ParseNameFormatText(format, &slots, &error)) << format;
  return slots;
}

TEST(NameFormat, FormatAParsesIntoThreeSlots) {
  const NameFormatSlots slots = Parse(kFormatA);
  for (const NameFormatSlot& slot : slots) {
    // Placement -1 puts the initials before the surname, as in "S.S. SMITH"; format B below gives
    // 1, with the initials after.
    EXPECT_EQ(-1, slot.Placement);
    EXPECT_EQ(".", slot.InitialsGap);
    EXPECT_EQ(". ", slot.SurnameGap);
    EXPECT_TRUE(slot.Capitals);
  }
  EXPECT_EQ(", ", slots[0].Connector);
  EXPECT_EQ(" and ", slots[1].Connector);
  EXPECT_EQ("", slots[2].Connector);
}

TEST(NameFormat, FormatBPutsInitialsAfter) {
  // A leading "Authors=" label is accepted and skipped before the sample.
  const NameFormatSlots slots = Parse(std::string("Authors=") + std::string(kFormatB));
  for (const NameFormatSlot& slot : slots) {
    EXPECT_EQ(1, slot.Placement);
    EXPECT_EQ("", slot.InitialsGap);
    EXPECT_EQ(" ", slot.SurnameGap);
    EXPECT_FALSE(slot.Capitals);
  }
  EXPECT_EQ(", ", slots[0].Connector);
  EXPECT_EQ(" and ", slots[1].Connector);
}

TEST(NameFormat, BadFormatsSayWhy) {
  struct Case {
    std::string_view Format;
    unsigned Message;
    std::string_view Marker;
    char Initial;
  };
  const Case cases[] = {
      {"S.S. SMITH, J.J. JONES", kMsgSurnameMissing, "BROWN", '\0'},
      {"SMITH, BROWN and JONES", kMsgSurnamesOrder, "", '\0'},
      {"S. SMITH, JONES, BROWN", kMsgInitialMissing, "", 'S'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Format);
    NameFormatSlots slots;
    // Set beforehand so that the last check can see a failed parse reset the slots.
    slots[0].Placement = 1;
    NameFormatError error;
    EXPECT_FALSE(ParseNameFormatText(c.Format, &slots, &error));
    EXPECT_EQ(c.Message, error.Message);
    EXPECT_EQ(c.Marker, error.Marker);
    EXPECT_EQ(c.Initial, error.Initial);
    EXPECT_EQ(0, slots[0].Placement);  // cleared
  }
}

TEST(NameFormat, PersonsAreWrittenThroughTheirSlots) {
  const NameFormatSlots a = Parse(kFormatA);
  const NameFormatSlots b = Parse(kFormatB);
  const NameFormatSlots plain = Parse("Smith; Jones & Brown");
  // The length 9 takes in the literal's own final NUL, so the list holds "and" and "von" and then
  // ends with an empty entry.
  std::string ignore("and\0von\0", 9);
  struct Case {
    const NameFormatSlots* Slots;
    std::string_view Stored;
    std::string_view Shown;
  };
  // With four names, the first slot's connector joins every pair but the last, and the second
  // slot's " and " goes before the last name. Under the plain sample, the ignore-list words "and"
  // and "von" are dropped. Capital-letter words such as "J K" and "ABC" vanish as well, because
  // that sample shows no initials.
  const Case cases[] = {
      {&a, "Smith J K", "J.K. SMITH"},
      {&a, "J Smith, K Jones", "J. SMITH and K. JONES"},
      {&a, "Smith J, Jones K, Brown B, Green G", "J. SMITH, K. JONES, B. BROWN and G. GREEN"},
      {&b, "Smith J K", "Smith JK"},
      {&b, "Smith jk", "Smith jk"},
      {&plain, "John Smith", "John & Smith"},
      {&plain, "J K", ""},
      {&plain, "", ""},
      {&plain, "Smith and Jones", "Smith & Jones"},
      {&plain, "Ludwig von Beethoven", "Ludwig & Beethoven"},
      {&plain, "O'Brien-Smith", "O'Brien-Smith"},
      {&plain, "Abc", "Abc"},
      {&plain, "ABC Jones", "Jones"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Stored);
    EXPECT_EQ(c.Shown, FormatNames(c.Stored, *c.Slots, ignore));
  }
  // Words longer than a surname can be are dropped; initials stop at 19 characters.
  EXPECT_EQ("Jones", FormatNames(std::string(60, 'x') + "y Jones", plain, ""));
  std::string many = "Jones";
  for (int i = 0; i < 25; ++i) many += " A";
  // Twenty-five initials are appended, but only 19 are shown, run together by format B's empty
  // initials gap.
  EXPECT_EQ("Jones " + std::string(19, 'A'), FormatNames(many, b, ""));
}

// The format the NameFormat setting chooses; a broken one shows its message and the stored text.
class NameFieldTest : public values_testing::ValuesTest {
 protected:
  void SetUp() override {
    ValuesTest::SetUp();
    // The NameFormat setting is saved here. TearDown restores it and clears the name lists and the
    // hook, so cases that change the setting do not carry over into other tests.
    saved_format_ = app::Settings().NameFormat;
    SetNameLists(&names_, &ignore_);
    // The hook records each message followed by "|" and answers OK. Because the lambda captures
    // nothing, it reaches the collected text through the static Shown().
    app::SetMessageBoxHook([](std::string_view text, std::uint32_t) -> std::uint32_t {
      Shown() += std::string(text) + "|";
      return app::kButtonOk;
    });
    Shown().clear();
  }
  void TearDown() override {
    app::SetMessageBoxHook(nullptr);
    SetNameLists(nullptr, nullptr);
    app::Settings().NameFormat = saved_format_;
    ValuesTest::TearDown();
  }
  static std::string& Shown() {
    static std::string shown;
    return shown;
  }
  static constexpr char kNames[] =
      "A=S.S. SMITH, J.J. JONES and B.B. BROWN\0Smith SS, Jones JJ and Brown BB\0"
      "Broken=SMITH, JONES\0";
  // sizeof counts the literal's final NUL, so the list ends with an empty entry. Entry 0 carries
  // the label "A=", entry 1 has no label, and entry 2 is "Broken=".
  std::string names_ = std::string(kNames, sizeof kNames);
  // A single NUL makes an ignore list with no entries.
  std::string ignore_ = std::string("\0", 1);
  std::int32_t saved_format_ = -1;
};

TEST_F(NameFieldTest, TheChosenFormatShapesTheShownText) {
  struct Case {
    std::int32_t Format;
    std::string_view Shown;
  };
  // Setting -1 leaves the stored text as it is, and so does 3, which names no entry. Settings 0
  // and 1 choose the first two samples.
  const Case cases[] = {{-1, "Smith J K"}, {0, "J.K. SMITH"}, {1, "Smith JK"}, {3, "Smith J K"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Format);
    app::Settings().NameFormat = c.Format;
    EXPECT_EQ(c.Shown, FormatNameField("Smith J K"));
  }
  EXPECT_EQ("", Shown());
  // Entry 2 fails to parse. The message names the missing surname and the sample without its
  // label, and the stored text comes back unchanged.
  app::Settings().NameFormat = 2;
  EXPECT_EQ("Smith J K", FormatNameField("Smith J K"));
  EXPECT_EQ(
      "Cannot parse name field because the surname 'BROWN' is missing from name format "
      "'SMITH, JONES'.|",
      Shown());
}

}  // namespace
}  // namespace values
