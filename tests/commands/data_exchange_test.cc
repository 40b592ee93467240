// The data exchange server's answers as the bus hands calls to it, without a bus: what a call
// gets while the command language is idle and while a command line runs.
#include "commands/data_exchange.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "command_fixture.h"
#include "commands/data_exchange_client.h"

namespace commands {
namespace {

using platform::BusCall;
using platform::BusMethod;
using platform::BusOutcome;

struct Answer {
  BusOutcome Outcome;
  std::string Text;
};

Answer Ask(BusMethod method, std::string topic, std::string item, std::string data = {}) {
  BusCall call;
  call.Method = method;
  call.Topic = std::move(topic);
  call.Item = std::move(item);
  call.Data = std::move(data);
  Answer answer{BusOutcome::kOk, {}};
  answer.Outcome = AnswerExchange(call, &answer.Text);
  return answer;
}

// What the calls that arrived between the commands of a running line were answered.
Answer g_status_while_running{BusOutcome::kOk, {}};
Answer g_execute_while_running{BusOutcome::kOk, {}};

void AnswerWhileRunning() {
  g_status_while_running = Ask(BusMethod::kRequest, "System", "Status");
  g_execute_while_running = Ask(BusMethod::kExecute, "System", "SetFlag(x,1)");
}

class DataExchangeTest : public testing::CommandTest {
 protected:
  // The notices of commands that earlier tests ran are not this test's.
  void SetUp() override {
    CommandTest::SetUp();
    ResetDataExchange();
  }
  void TearDown() override {
    ResetDataExchange();
    CommandTest::TearDown();
  }
};

TEST_F(DataExchangeTest, SystemItemsAndTheirErrors) {
  struct Case {
    BusMethod Method;
    std::string Topic;
    std::string Item;
    BusOutcome Outcome;
    std::string Text;
  };
  const Case cases[] = {
      {BusMethod::kRequest, "System", "Status", BusOutcome::kOk, "Ready"},
      {BusMethod::kRequest, "system", "FORMATS", BusOutcome::kOk, "Text"},
      {BusMethod::kRequest, "System", "Version", BusOutcome::kOk, "Jan99"},
      {BusMethod::kRequest, "System", "Topics", BusOutcome::kOk, "System\t"},
      {BusMethod::kRequest, "System", "Open", BusOutcome::kUnknownItem, ""},
      {BusMethod::kPoke, "System", "Title", BusOutcome::kNotProcessed, ""},
      {BusMethod::kLatestNotice, "System", "Command", BusOutcome::kOk, ""},
      {BusMethod::kLatestNotice, "System", "SaveRecord", BusOutcome::kUnknownItem, ""},
      {BusMethod::kRequest, "/no/such/database.tex", "{Title}", BusOutcome::kUnknownTopic, ""},
      {BusMethod::kRequest, std::string(300, 'a'), "{Title}", BusOutcome::kUnknownTopic, ""},
  };
  for (const Case& c : cases) {
    const Answer answer = Ask(c.Method, c.Topic, c.Item);
    EXPECT_EQ(c.Outcome, answer.Outcome) << c.Topic << " " << c.Item;
    EXPECT_EQ(c.Text, answer.Text) << c.Topic << " " << c.Item;
  }
}

TEST_F(DataExchangeTest, AnExecuteIsQueuedWhenIdleAndBusyWhileALineRuns) {
  EXPECT_EQ(BusOutcome::kOk, Ask(BusMethod::kExecute, "System", "SetFlag(a,1)").Outcome);
  EXPECT_TRUE(CommandsPending());  // it runs after the call has been answered
  EXPECT_EQ(1, RunPostedCommands());
  EXPECT_EQ("SetFlag", Ask(BusMethod::kLatestNotice, "System", "Command").Text);

  Hooks().DispatchWaitingMessages = AnswerWhileRunning;
  EXPECT_EQ(1, RunCommandLine("SetFlag(b,1) SetFlag(c,1)"));
  EXPECT_EQ(BusOutcome::kOk, g_status_while_running.Outcome);
  EXPECT_EQ("Busy", g_status_while_running.Text);
  EXPECT_EQ(BusOutcome::kBusy, g_execute_while_running.Outcome);
  EXPECT_FALSE(CommandsPending());
}

TEST_F(DataExchangeTest, DdeExecuteWithoutAServerShowsWhyAndFails) {
  // No session bus in reach: the client cannot find the service.
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
  EXPECT_EQ(0, RunCommandLine("DdeExecute(Orvalion, System, Save)"));
  ASSERT_EQ(1u, testing::Recorded().Messages.size());
  EXPECT_EQ("Error! No DDE server for service/topic!", testing::Recorded().Messages[0].Text);
  EXPECT_EQ("Error! No DDE server for service/topic!",
            DdeRequestText("Orvalion", "System", "Status"));
  // Missing arguments: nothing is sent.
  EXPECT_EQ(1, RunCommandLine("DdeExecute(Orvalion, System)"));
  EXPECT_EQ(1u, testing::Recorded().Messages.size());
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace
}  // namespace commands
