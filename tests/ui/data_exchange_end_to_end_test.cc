// Data exchange end to end: each test starts a private session bus (dbus-daemon), runs
// `orvalion --serve` on it and drives it from outside with busctl, with a small sd-bus listener
// for the notices, and with a second orvalion's DdeExecute.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bus_listener.h"
#include "private_bus.h"
#include "program_runner.h"

namespace {

using ui_testing::DatabasePath;
using ui_testing::PrivateBus;
using ui_testing::ProgramHome;
using ui_testing::RunResult;

// Drives `orvalion --serve` from outside over a private session bus and checks what its callers
// see. The Paper definitions here describe the one record that SetUp creates in papers.tex, titled
// "Cats and dogs" with Year 1999. Serve starts the server and polls busctl until the server owns
// its name. Call builds a busctl command line, quoting each word with Quote, and Shell runs it and
// captures its merged output. Tests compare that output with busctl's printed form, stop the
// server with Terminate, Exit or by stopping the bus, then check the database with a fresh run.
// The last test swaps the server for an sd-bus stub that answers every call with one chosen error.
constexpr std::string_view kDefinitions =
    "[records]\n"
    "Paper Title Year\n"
    "\n"
    "[fields]\n"
    "Title Type=\"Line of text\"\n"
    "Year Type=\"Integer\"\n"
    "Text\n";

// Call always uses this as the interface name. kSystemPath is the object of the System topic;
// database topics have paths from DatabasePath instead.
constexpr const char* kInterface = "org.orvalion.DataExchange";
constexpr const char* kSystemPath = "/org/orvalion/System";

struct Output {
  // Stays -1 when popen fails or the command did not exit normally, such as when it was killed by
  // a signal.
  int Status = -1;
  std::string Text;  // standard output and error together
};

// Runs a shell command line; the caller quotes its words.
Output Shell(const std::string& command) {
  Output out;
  // Appending " 2>&1" lets the shell merge stderr into the pipe, so busctl's error messages land
  // in Text too.
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    out.Text.append(buffer.data(), n);
  // pclose gives a wait status. WEXITSTATUS is read only after WIFEXITED confirms a normal exit.
  const int status = pclose(pipe);
  out.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// Wraps the word in single quotes for the shell. Each embedded quote closes the quoting, adds an
// escaped quote and reopens it, so "it's" becomes 'it'\''s'.
std::string Quote(std::string_view word) {
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

class DataExchangeEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    // An empty address means the private dbus-daemon never started, and every test here needs it.
    ASSERT_FALSE(bus_.Address().empty())
        << "dbus-daemon did not start: the data exchange tests need the dbus package "
           "(tools/setup.sh installs it)";
    ASSERT_EQ(0, Shell("busctl --version").Status)
        << "busctl is missing: the data exchange tests need systemd's busctl";
    ui_testing::WriteText(home_.Work / "Orvalion.def", kDefinitions);
    ui_testing::WriteText(home_.Work / "stopword.lst", "and\nthe\n");
    // Set before the first run. The test for the missing bus library appends a further NAME=value
    // entry to this list.
    home_.ExtraEnv = {"DBUS_SESSION_BUS_ADDRESS=" + bus_.Address()};
    // FieldDown moves from Title to Year, so this one command line makes record 0 with both
    // fields. Later tests read and search for these values.
    const RunResult made =
        home_.Run({"--batch", "-e", "FileNew(papers)", "-e",
                   "RecordCreate(Paper) Insert(\"Cats and dogs\") FieldDown Insert(1999) Save"});
    ASSERT_EQ(0, made.Status) << made.Err;
    tex_ = (home_.Work / "papers.tex").string();
    // The database topic's object path, derived from the record file's path. The tree test expects
    // it to be listed.
    topic_ = DatabasePath(tex_);
  }

  void TearDown() override {
    // server_ is positive only while a started server has not been waited for. Every test that
    // waits resets it to -1, so a reaped pid is never killed here.
    if (server_ > 0) {
      kill(server_, SIGKILL);
      (void)home_.Wait(server_);
    }
  }

  // Starts the server on the database and waits until it owns its names.
  void Serve() {
    server_ = home_.Start({"--serve", "papers.tex"});
    // With 400 attempts and 25 ms between them, the server has about ten seconds to take its
    // names.
    for (int attempt = 0; attempt < 400; ++attempt) {
      const Output names = Busctl("list --acquired");
      if (names.Text.find("org.orvalion.qWin") != std::string::npos) return;
      int status = 0;
      // WNOHANG returns the pid only if the server has already exited. server_ is then cleared so
      // TearDown leaves it alone.
      if (waitpid(server_, &status, WNOHANG) == server_) {
        server_ = -1;
        FAIL() << "the server ended before it served";
      }
      usleep(25000);
    }
    FAIL() << "the server never took its bus names";
  }

  // Stops the server with SIGTERM and returns how it ended.
  RunResult Terminate() {
    // SIGTERM rather than SIGKILL, so the callers can expect a normal exit with status 0.
    kill(server_, SIGTERM);
    const RunResult result = home_.Wait(server_);
    server_ = -1;
    return result;
  }

  Output Busctl(const std::string& args) {
    return Shell("busctl --address=" + Quote(bus_.Address()) + " " + args);
  }

  // A method call on a topic; the words after the signature are quoted here.
  Output Call(const std::string& path, const std::string& method, const std::string& signature,
              const std::vector<std::string>& words, const std::string& service = "Orvalion") {
    // Call(kSystemPath, "Request", "s", {"Status"}, "qWin") gives: call org.orvalion.qWin
    // '/org/orvalion/System' org.orvalion.DataExchange Request s 'Status'.
    std::string args = "call org.orvalion." + service + " " + Quote(path) + " " + kInterface + " " +
                       method + " " + signature;
    for (const std::string& word : words) args += " " + Quote(word);
    return Busctl(args);
  }

  PrivateBus bus_;
  ProgramHome home_;
  pid_t server_ = -1;
  std::string tex_;
  std::string topic_;
};

TEST_F(DataExchangeEndToEnd, SystemTopicAnswersItsItemsUnderBothNames) {
  Serve();
  struct Case {
    std::string Service;
    std::string Item;
    std::string Answer;  // as busctl prints it
  };
  // Each answer is in busctl's print form: the type letter, then the string in quotes with tabs
  // shown as \t. List answers end with a trailing tab.
  const Case cases[] = {
      {"Orvalion", "SysItems",
       "s "
       "\"SysItems\\tFormats\\tVersion\\tTopics\\tStatus\\tAppStatus\\tFieldTypes\\tRecordTypes\\t"
       "\"\n"},
      {"qWin", "Status", "s \"Ready\"\n"},
      {"qWin", "formats", "s \"Text\"\n"},
      {"Orvalion", "Topics", "s \"System\\t" + tex_ + "\\t\"\n"},
      {"Orvalion", "FieldTypes", "s \"Title\\tYear\\tText\\t\"\n"},
      {"Orvalion", "RecordTypes", "s \"Paper\\t\"\n"},
  };
  for (const Case& c : cases) {
    // Cases alternate between the Orvalion and qWin service names, so both names must answer on
    // the same object.
    const Output out = Call(kSystemPath, "Request", "s", {c.Item}, c.Service);
    EXPECT_EQ(0, out.Status) << c.Item << ": " << out.Text;
    EXPECT_EQ(c.Answer, out.Text) << c.Item;
  }
  // The tree shows each topic's object, the database's by the documented escape.
  const Output tree = Busctl("tree org.orvalion.Orvalion");
  EXPECT_NE(std::string::npos, tree.Text.find(kSystemPath)) << tree.Text;
  EXPECT_NE(std::string::npos, tree.Text.find(topic_)) << tree.Text;
  const Output status_word = Call(kSystemPath, "Request", "s", {"AppStatus"});
  EXPECT_EQ(0, status_word.Status);
  // "s ", two quotes, eight hex digits and the newline make 2 + 2 + 8 + 1 = 13 characters.
  EXPECT_EQ(13u, status_word.Text.size()) << status_word.Text;  // s "%08lx"
  const RunResult ended = Terminate();
  EXPECT_EQ(0, ended.Status) << ended.Err;
}

TEST_F(DataExchangeEndToEnd, AFieldOfTheShownRecordIsReadAndPoked) {
  Serve();
  EXPECT_EQ("s \"Cats and dogs\"\n", Call(topic_, "Request", "s", {"{Title}"}).Text);
  // The leading spaces before {Year} are accepted, and the integer field comes back as text.
  EXPECT_EQ("s \"1999\"\n", Call(topic_, "Request", "s", {"  {Year}"}).Text);
  // An unknown field in braces is answered with an empty string, not an error; a Poke to an
  // unknown field fails.
  EXPECT_EQ("s \"\"\n", Call(topic_, "Request", "s", {"{Missing}"}).Text);
  EXPECT_EQ(0, Call(topic_, "Poke", "ss", {"Title", "Birds of the sea"}).Status);
  EXPECT_EQ("s \"Birds of the sea\"\n", Call(topic_, "Request", "s", {"{Title}"}).Text);
  const Output unknown = Call(topic_, "Poke", "ss", {"Missing", "x"});
  EXPECT_NE(0, unknown.Status);
  EXPECT_NE(std::string::npos, unknown.Text.find("not processed")) << unknown.Text;
  EXPECT_EQ(0, Call(topic_, "Execute", "s", {"Save"}).Status);
  // Exit on the System object ends the server by itself, so it is waited for rather than
  // terminated.
  EXPECT_EQ(0, Call(kSystemPath, "Exit", "", {}).Status);
  const RunResult ended = home_.Wait(server_);
  server_ = -1;
  EXPECT_EQ(0, ended.Status) << ended.Err;
  // Finding "birds" in a new process shows the poked title was saved to disk.
  const RunResult found = home_.Run({"papers.tex", "birds"});
  EXPECT_EQ("0\tPaper\tBirds of the sea\n", found.Out) << found.Err;
}

TEST_F(DataExchangeEndToEnd, AnExecutedCommandLineChangesTheDatabase) {
  Serve();
  // Record 0 exists already, so the created record is number 1, as the final search expects.
  EXPECT_EQ(0, Call(topic_, "Execute", "s", {"RecordCreate(Paper) Insert(Whales) Save"}).Status);
  // The line runs after its execute is acknowledged; a request is answered after it.
  EXPECT_EQ("s \"Whales\"\n", Call(topic_, "Request", "s", {"{Title}"}).Text);
  const RunResult ended = Terminate();
  EXPECT_EQ(0, ended.Status) << ended.Err;
  const RunResult found = home_.Run({"papers.tex", "whales"});
  EXPECT_EQ(0, found.Status) << found.Err;
  EXPECT_EQ("1\tPaper\tWhales\n", found.Out);
}

TEST_F(DataExchangeEndToEnd, BadCallsAreAnsweredWithErrors) {
  Serve();
  // An argument of 100000 characters checks that an oversized item or field name gets an ordinary
  // error.
  const std::string huge(100000, 'x');
  struct Case {
    std::string Path;
    std::string Method;
    std::string Signature;
    std::vector<std::string> Words;
    std::string Error;  // part of busctl's message
  };
  // An unknown database path under the prefix gives "No such topic", while a path outside it gives
  // "Unknown object". A wrong signature ("i") gives "Invalid arguments".
  const Case cases[] = {
      {kSystemPath, "Request", "s", {"NoSuchItem"}, "No such item"},
      {kSystemPath, "Request", "s", {huge}, "No such item"},
      {kSystemPath, "Request", "i", {"5"}, "Invalid arguments"},
      {kSystemPath, "Poke", "ss", {"Title", "x"}, "not processed"},
      {kSystemPath, "NoSuchMethod", "", {}, "Unknown method"},
      {topic_, "Request", "s", {"Title"}, "No such item"},  // no braces
      {topic_, "Poke", "ss", {huge, "x"}, "not processed"},
      {DatabasePath((home_.Work / "absent.tex").string()),
       "Request",
       "s",
       {"{Title}"},
       "No such topic"},
      {"/org/orvalion/elsewhere", "Request", "s", {"{Title}"}, "Unknown object"},
  };
  for (const Case& c : cases) {
    const Output out = Call(c.Path, c.Method, c.Signature, c.Words);
    EXPECT_NE(0, out.Status) << c.Method << " " << c.Path;
    EXPECT_NE(std::string::npos, out.Text.find(c.Error)) << c.Method << ": " << out.Text;
  }
  // Still serving, and still whole.
  EXPECT_EQ("s \"Ready\"\n", Call(kSystemPath, "Request", "s", {"Status"}).Text);
  EXPECT_EQ("s \"Cats and dogs\"\n", Call(topic_, "Request", "s", {"{Title}"}).Text);
  const RunResult ended = Terminate();
  EXPECT_EQ(0, ended.Status) << ended.Err;
}

// Collects the notices of one bus connection.
struct Listener : ui_testing::BusListener {
  using BusListener::BusListener;

  // Waits until `member` was heard with `data`; false when it does not come.
  bool Hear(const std::string& member, const std::string& data) {
    // Up to 100 waits of 100000 µs each, about ten seconds. Heard is never cleared, so a notice
    // heard in an earlier call still matches.
    for (int turn = 0; turn < 100; ++turn) {
      if (HeardNow(member, data)) return true;
      (void)sd_bus_wait(Bus, 100000);
    }
    return false;
  }
};

TEST_F(DataExchangeEndToEnd, NoticesAreSignalledAndKept) {
  Serve();
  // Made before the Execute, so its signal match is in place before any notice is sent.
  Listener listener(bus_.Address());
  ASSERT_NE(nullptr, listener.Bus);
  EXPECT_EQ(0,
            Call(topic_, "Execute", "s", {"RecordCreate(Paper) Insert(Whales) Save RecordDelete"})
                .Status);
  EXPECT_TRUE(listener.Hear("CreateRecord", "1"));
  EXPECT_TRUE(listener.Hear("SaveRecord", "1"));
  // After the save, the new record 1 is loaded and shown again, and that shows as a LoadRecord
  // notice.
  EXPECT_TRUE(listener.Hear("LoadRecord", "1"));  // shown again after its save
  EXPECT_TRUE(listener.Hear("DeleteRecord", "1"));
  EXPECT_TRUE(listener.Hear("Command", "RecordDelete"));
  // LatestNotice returns the data of the last notice of that name that the server kept, here the
  // saved record's number.
  EXPECT_EQ("s \"1\"\n", Call(topic_, "LatestNotice", "s", {"SaveRecord"}).Text);
  EXPECT_EQ("s \"RecordDelete\"\n", Call(kSystemPath, "LatestNotice", "s", {"Command"}).Text);
  const RunResult ended = Terminate();
  EXPECT_EQ(0, ended.Status) << ended.Err;
  // The listener stays connected after the server ends, so the Close notice sent while shutting
  // down is still waiting to be processed.
  EXPECT_TRUE(listener.Hear("Close", tex_));
}

TEST_F(DataExchangeEndToEnd, AnotherInstanceReachesTheServerWithDdeExecute) {
  Serve();
  const RunResult sent =
      home_.Run({"--batch", "-e",
                 "DdeExecute(qWin, \"" + tex_ + "\", \"RecordCreate(Paper) Insert(Owls) Save\")"});
  EXPECT_EQ(0, sent.Status) << sent.Err;
  EXPECT_EQ("s \"Owls\"\n", Call(topic_, "Request", "s", {"{Title}"}).Text);
  // An unknown service makes the batch run fail with status 1 and exactly this message.
  const RunResult missing = home_.Run({"--batch", "-e", "DdeExecute(Nobody, System, Save)"});
  EXPECT_EQ(1, missing.Status);
  EXPECT_EQ("Error! No DDE server for service/topic!\n", missing.Err);
  const RunResult ended = Terminate();
  EXPECT_EQ(0, ended.Status) << ended.Err;
  // Closed properly: the database opens for changes again, with both records.
  const RunResult after =
      home_.Run({"--batch", "-e", "RecordCreate(Paper) Insert(Larks) Save", "papers.tex"});
  EXPECT_EQ(0, after.Status) << after.Err;
  const RunResult found = home_.Run({"papers.tex", "owls"});
  EXPECT_EQ("1\tPaper\tOwls\n", found.Out) << found.Err;
}

// libsystemd is loaded when the bus is first used: without it a server does not start and a
// call finds no server, each with its usual message.
TEST_F(DataExchangeEndToEnd, WithoutTheBusLibraryServingAndCallingFailWithTheirMessages) {
  // Added to the fixture's environment list before both runs below, so neither the server nor the
  // client gets the library.
  home_.ExtraEnv.push_back("ORVALION_HIDE_LIBRARIES=libsystemd.so.0");
  const RunResult served = home_.Run({"--serve", "papers.tex"});
  EXPECT_NE(0, served.Status);
  EXPECT_EQ(
      "orvalion: cannot connect to the session bus: cannot load libsystemd.so.0: hidden by "
      "ORVALION_HIDE_LIBRARIES\n",
      served.Err);
  const RunResult called = home_.Run({"--batch", "-e", "DdeExecute(qWin, System, Save)"});
  EXPECT_EQ(1, called.Status);
  EXPECT_EQ("Error! No DDE server for service/topic!\n", called.Err);
}

TEST_F(DataExchangeEndToEnd, ADatabaseTopicThatIsNotOpenIsOpened) {
  // birds.tex exists before the server starts; the server opens it only when a call names its
  // topic.
  const RunResult made = home_.Run(
      {"--batch", "-e", "FileNew(birds)", "-e", "RecordCreate(Paper) Insert(Herons) Save"});
  ASSERT_EQ(0, made.Status) << made.Err;
  Serve();
  Listener listener(bus_.Address());
  ASSERT_NE(nullptr, listener.Bus);
  const std::string birds = (home_.Work / "birds.tex").string();
  // Named with another extension: the topic is the record file all the same.
  const std::string by_other_name = DatabasePath((home_.Work / "birds.txt").string());
  EXPECT_EQ("s \"Herons\"\n", Call(by_other_name, "Request", "s", {"{Title}"}).Text);
  EXPECT_TRUE(listener.Hear("Open", birds));
  EXPECT_TRUE(listener.Hear("Activate", tex_));  // the user's database is active again
  // Windows in the order they were last active, the active one last.
  EXPECT_EQ("s \"System\\t" + birds + "\\t" + tex_ + "\\t\"\n",
            Call(kSystemPath, "Request", "s", {"Topics"}).Text);
  // The client's database does not take the place of the active one.
  EXPECT_EQ(0,
            Call(kSystemPath, "Execute", "s", {"RecordCreate(Paper) Insert(Gulls) Save"}).Status);
  EXPECT_EQ("s \"Gulls\"\n", Call(topic_, "Request", "s", {"{Title}"}).Text);
  const RunResult ended = Terminate();
  EXPECT_EQ(0, ended.Status) << ended.Err;
}

TEST_F(DataExchangeEndToEnd, TheBusGoingAwayEndsTheServerCleanly) {
  Serve();
  EXPECT_EQ(0, Call(topic_, "Poke", "ss", {"Title", "Kept at the end"}).Status);
  // The poked title was never saved with Save. The search afterwards shows that the server kept it
  // when the bus went away.
  bus_.Stop();
  const RunResult ended = home_.Wait(server_);
  server_ = -1;
  EXPECT_EQ(0, ended.Status) << ended.Err;
  const RunResult found = home_.Run({"papers.tex", "kept"});
  EXPECT_EQ("0\tPaper\tKept at the end\n", found.Out) << found.Err;
}

// A service that answers every call with one error, or never answers: what a client makes of
// each failure of the server it calls.
int AnswerWithError(sd_bus_message* m, void* error_name, sd_bus_error*) {
  // Only method calls are handled. Returning 0 for anything else leaves other messages to the
  // connection's default handling.
  if (sd_bus_message_is_method_call(m, nullptr, nullptr) <= 0) return 0;
  const char* name = static_cast<const char*>(error_name);
  // Returning 1 marks the call as handled without any reply, so the client waits until its
  // timeout.
  if (name[0] == '\0') return 1;  // no answer at all
  return sd_bus_reply_method_errorf(m, name, "refused");
}

TEST_F(DataExchangeEndToEnd, TheClientNamesEachFailureOfTheServerItCalls) {
  // A DdeTimeOut of 1 keeps the unanswered case from holding the loop for long.
  ui_testing::WriteText(home_.SettingsFile(), "[options]\nDdeTimeOut=1\n");
  struct Case {
    const char* ErrorName;
    std::string Message;
  };
  const Case cases[] = {
      {"org.orvalion.DataExchange.Busy", "Error! DDE server busy!"},
      {"org.orvalion.DataExchange.NotProcessed", "Error! DDE item not processed!"},
      {"org.orvalion.DataExchange.UnknownTopic", "Error! No DDE server for service/topic!"},
      {"org.example.Broken", "Error! General DDE error!"},
      {"", "Error! DDE server timeout!"},
  };
  // Each case gets a fresh connection that claims org.example.Stubborn. The fallback on "/"
  // catches calls on every object path, including the System path the client uses.
  for (const Case& c : cases) {
    sd_bus* bus = nullptr;
    ASSERT_GE(sd_bus_new(&bus), 0);
    ASSERT_GE(sd_bus_set_address(bus, bus_.Address().c_str()), 0);
    ASSERT_GE(sd_bus_set_bus_client(bus, 1), 0);
    ASSERT_GE(sd_bus_start(bus), 0);
    ASSERT_GE(
        sd_bus_add_fallback(bus, nullptr, "/", AnswerWithError, const_cast<char*>(c.ErrorName)), 0);
    ASSERT_GE(sd_bus_request_name(bus, "org.example.Stubborn", 0), 0);
    const pid_t client =
        home_.Start({"--batch", "-e", "DdeExecute(org.example.Stubborn, System, Save)"});
    int status = 0;
    // The stub's connection must be served while the client runs, or no reply or error ever
    // reaches it. The loop processes pending messages, otherwise waits up to 100 ms, until the
    // client exits.
    while (waitpid(client, &status, WNOHANG) == 0) {
      if (sd_bus_process(bus, nullptr) > 0) continue;
      (void)sd_bus_wait(bus, 100000);
    }
    // Closing the connection releases the name, so the next case can claim it again.
    sd_bus_flush_close_unref(bus);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.Message;
    // The client's standard error is read from the home directory's stderr.txt. It must hold
    // exactly the message for this case and nothing else.
    EXPECT_EQ(c.Message + "\n", ui_testing::ReadText(home_.Dir.Path / "stderr.txt")) << c.ErrorName;
  }
}

}  // namespace
