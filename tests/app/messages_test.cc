/*
 * Tests message texts, their formatting and the message box. MessageText gives a message's raw
 * text by number, empty when the number is unknown; FormatMessage and FormatText fill printf-style
 * fields from MessageArg values. ShowMessage formats the message, hands the text and style to the
 * hook set with SetMessageBoxHook and returns its button, unless Quiet() still has a count left,
 * in which case it answers with Quiet().Reply.
 */
#include "app/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/show_message.h"

namespace {

TEST(Messages, TextsAreVerbatimByNumber) {
  EXPECT_EQ("Cannot open '%s'.", app::MessageText(300));
  EXPECT_EQ("Jan95", app::MessageText(510));
  EXPECT_EQ("tex", app::MessageText(app::kExtTex));
  EXPECT_EQ("dir", app::MessageText(app::kExtDir));
  EXPECT_EQ("&Yes", app::MessageText(751));
  EXPECT_TRUE(app::MessageText(9999).empty());
}

// Fields are filled in order from the arguments, of whatever type; an unknown number formats to a
// fixed not-found text.
TEST(Messages, FormatsArgumentsAndEscapes) {
  EXPECT_EQ("Cannot open 'a.tex'.", app::FormatMessage(300, {"a.tex"}));
  EXPECT_EQ("Line 12\nRecord 3", app::FormatMessage(406, {12L, 3L}));
  EXPECT_EQ("Extended Message 0083.", app::FormatMessage(350, {83u}));
  EXPECT_EQ("Scanning 50%", app::FormatMessage(419, {50u}));
  EXPECT_EQ("Message 9999 not found", app::FormatMessage(9999, {}));
  // Missing arguments write nothing rather than reading what is not there.
  EXPECT_EQ("Cannot open ''.", app::FormatMessage(300, {}));
  // Width, zero padding and left alignment behave as in printf: -7 under %03d gives "-07", and "t"
  // under %3s and %-3s is padded on the left and on the right.
  const app::MessageArg args[] = {-7, 'x', "t", "t"};
  EXPECT_EQ("[-07|x|  t|t  ]", app::FormatText("[%03d|%c|%3s|%-3s]", {args, 4}));
}

// A style word and the button DefaultButton must pick for it.
struct DefaultCase {
  std::uint32_t Style;
  std::uint32_t Button;
};

// No buttons gives OK; otherwise kDefaultSecond and kDefaultThird pick the second or third button
// present, and a style naming a third default with a single button falls back to that button.
constexpr DefaultCase kDefaultCases[] = {
    {0, app::kButtonOk},
    {app::kButtonYes | app::kButtonNo, app::kButtonYes},
    {app::kButtonYes | app::kButtonNo | app::kDefaultSecond, app::kButtonNo},
    {app::kButtonYes | app::kButtonNo | app::kButtonCancel | app::kDefaultThird, app::kButtonCancel},
    {app::kButtonRetry | app::kDefaultThird, app::kButtonRetry},
};

TEST(MessageBox, DefaultButtonFollowsTheStyle) {
  for (const DefaultCase& c : kDefaultCases) {
    SCOPED_TRACE(c.Style);
    EXPECT_EQ(c.Button, app::DefaultButton(c.Style));
  }
}

std::vector<std::string> g_shown;

// Stands in for the box: records the text shown and always answers No.
std::uint32_t Record(std::string_view text, std::uint32_t) {
  g_shown.emplace_back(text);
  return app::kButtonNo;
}

TEST(MessageBox, QuietAnswersWithTheReplyAndShowsNothing) {
  g_shown.clear();
  app::SetMessageBoxHook(Record);
  EXPECT_EQ(app::kButtonNo, app::ShowMessage(app::kButtonYes | app::kButtonNo, 435, {"x.tex"}));
  ASSERT_EQ(1u, g_shown.size());
  EXPECT_EQ("This will permanently erase 'x.tex' from the disk.\n\nAre you sure you want to do this?",
            g_shown[0]);
  // With a quiet count of one, ShowMessage returns the reply without calling the hook, so g_shown
  // keeps one entry.
  app::Quiet().Count = 1;
  app::Quiet().Reply = app::kButtonYes;
  EXPECT_EQ(app::kButtonYes, app::ShowMessage(app::kButtonYes | app::kButtonNo, 435, {"x.tex"}));
  EXPECT_EQ(1u, g_shown.size());
  app::Quiet() = {};
  // Message 9999 has no text, so the box shows the not-found text and the result is OK although
  // the style offers only Yes.
  EXPECT_EQ(app::kButtonOk, app::ShowMessage(app::kButtonYes, 9999));  // unknown: OK
  EXPECT_EQ("Message 9999 not found", g_shown.back());
  app::SetMessageBoxHook(nullptr);
}

}  // namespace
