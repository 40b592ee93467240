/*
 * Serves a data-exchange bus with a "System" topic and one topic per database path, answering
 * requests, pokes, executes, latest-notice queries and exit. StartDataExchange registers
 * AnswerExchange with the bus server, installs hooks and sends database events through
 * TellListeners into Notify. Notify both emits a bus signal and keeps the text as the latest
 * notice for its topic and item. Executes are queued as command lines; for a database topic they
 * carry a WindowId that ActivateExchangeWindow turns back into an open database. A topic naming a
 * database that is not open is opened by running a FileOpen command line, but not while a command
 * is running.
 */
#include "commands/data_exchange.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "app/messages.h"
#include "commands/dispatcher.h"
#include "commands/field_editor.h"
#include "commands/seams.h"
#include "commands/status_word.h"
#include "commands/workspace.h"
#include "definitions/definition_set.h"
#include "platform/paths.h"
#include "storage/database_events.h"
#include "storage/file_names.h"
#include "storage/record_model.h"
#include "storage/record_seams.h"
#include "values/case_table.h"

namespace commands {
namespace {

// Message id whose text is the answer to the Version item of the system topic.
constexpr unsigned kMsgVersion = 501;

// SysItems answers with this whole list; a name added here without its own branch in RequestSystem
// falls into the final else there and is answered with the status word.
constexpr std::string_view kSystemItems[] = {"SysItems", "Formats",   "Version",    "Topics",
                                             "Status",   "AppStatus", "FieldTypes", "RecordTypes"};
// These spellings match the item names the Notify functions below store under, so LatestNotice
// finds them.
constexpr std::string_view kSystemAdviseItems[] = {"Open", "Activate", "Close", "Command"};
constexpr std::string_view kDatabaseAdviseItems[] = {"CreateRecord", "LoadRecord", "SaveRecord",
                                                     "DeleteRecord"};

struct ExchangeState {
  // Latest notice of each item, by topic and the item's canonical name.
  std::map<std::pair<std::string, std::string>, std::string> Notices;
  // Database paths of the windows named by queued executes; a WindowId is an index + 1.
  std::vector<std::string> Windows;
};

// One shared state for every call, built on first use and emptied only by ResetDataExchange.
ExchangeState& State() {
  static ExchangeState state;
  return state;
}

bool IsSystemTopic(std::string_view topic) { return values::EqualNoCase(topic, kSystemTopic); }

// The canonical name of `item` among `names`; empty when it is none of them.
template <std::size_t N>
std::string_view FindItem(std::string_view item, const std::string_view (&names)[N]) {
  // Case is ignored, so "sysitems" yields "SysItems"; the result views the array entry, not
  // `item`.
  for (std::string_view name : names) {
    if (values::EqualNoCase(item, name)) return name;
  }
  return {};
}

// The tex path a topic names, made full.
std::string TopicTexPath(std::string_view topic) {
  return platform::AbsolutePath(storage::ReplaceExtension(topic, "tex"));
}

storage::Database* FindOpenDatabase(const std::string& tex_path) {
  for (const auto& db : OpenDatabases()) {
    // The topic path is already absolute, so a database kept under a relative path is matched
    // through its absolute form.
    if (db->Path == tex_path || platform::AbsolutePath(db->Path) == tex_path) return db.get();
  }
  return nullptr;
}

// The database a topic names, opened when it exists but is not open yet. nullptr when there is
// no such database or it could not be opened; *busy when a command runs and it cannot be opened
// now.
storage::Database* DatabaseOfTopic(std::string_view topic, bool* busy) {
  *busy = false;
  if (topic.empty() || topic.size() > kMaxTopicPath) return nullptr;
  const std::string path = TopicTexPath(topic);
  if (storage::Database* db = FindOpenDatabase(path)) return db;
  // A path holding a double quote is refused because it is placed between quotes in the FileOpen
  // line below.
  if (!platform::FileExists(path) || path.find('"') != std::string::npos) return nullptr;
  // Opening means running a command line, which is not started inside a running command; the
  // caller answers kBusy instead.
  if (CommandDepth() > 0) {
    *busy = true;
    return nullptr;
  }
  storage::Database* active = ActiveDatabase();
  // A zero result means the open failed; the database is looked up again because the command does
  // not return it.
  if (RunCommandLine("FileOpen(\"" + path + "\")") == 0) return nullptr;
  storage::Database* opened = FindOpenDatabase(path);
  // Opening a database for a client does not take the user's active window away.
  if (opened != nullptr && active != nullptr) ActivateDatabase(active);
  return opened;
}

// Each name, the last included, is followed by a tab: {"a", "b"} gives "a\tb\t", and no names give
// empty text.
std::string TabList(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) {
    text += name;
    text += '\t';
  }
  return text;
}

platform::BusOutcome RequestSystem(std::string_view item, std::string* text) {
  const std::string_view name = FindItem(item, kSystemItems);
  if (name.empty()) return platform::BusOutcome::kUnknownItem;
  if (name == "SysItems") {
    *text = TabList({std::begin(kSystemItems), std::end(kSystemItems)});
  } else if (name == "Version") {
    *text = app::MessageText(kMsgVersion);
  } else if (name == "Formats") {
    *text = "Text";
  } else if (name == "FieldTypes") {
    std::vector<std::string> names;
    for (const definitions::FieldType& type : definitions::GlobalDefinitions().FieldTypes) {
      names.push_back(type.Name);
    }
    *text = TabList(names);
  } else if (name == "RecordTypes") {
    std::vector<std::string> names;
    for (const std::string& line : definitions::GlobalDefinitions().RecordTypes) {
      // A line's name is its text up to the first space, tab or comma: "Person, x" gives "Person";
      // a line opening with one of them is skipped, and one with none is taken whole.
      const std::size_t end = line.find_first_of(" \t,");
      if (end != 0) names.push_back(line.substr(0, end));
    }
    *text = TabList(names);
  } else if (name == "Topics") {
    std::vector<std::string> names = {std::string(kSystemTopic)};
    for (const auto& db : OpenDatabases()) names.push_back(db->Path);
    *text = TabList(names);
  } else if (name == "Status") {
    *text = CommandDepth() > 0 ? "Busy" : "Ready";
  } else {
    // Only AppStatus reaches here: the status word as eight lower-case hex digits, so 0x2A gives
    // "0000002a"; 16 bytes hold them and the terminator.
    char word[16];
    std::snprintf(word, sizeof word, "%08lx", static_cast<unsigned long>(StatusWord()));
    *text = word;
  }
  return platform::BusOutcome::kOk;
}

// The text inside the item's braces; false when the item does not begin with "{".
bool BracedItem(std::string_view item, std::string_view* inner) {
  while (!item.empty() && std::isspace(static_cast<unsigned char>(item.front())) != 0) {
    item.remove_prefix(1);
  }
  if (item.empty() || item.front() != '{') return false;
  item.remove_prefix(1);
  // The last closing brace ends the item, so " {a{b}c}" gives "a{b}c"; with none, the rest of the
  // item is taken.
  const std::size_t close = item.rfind('}');
  *inner = close == std::string_view::npos ? item : item.substr(0, close);
  return true;
}

platform::BusOutcome RequestDatabase(storage::Database* db, std::string_view item,
                                     std::string* text) {
  std::string_view inner;
  if (!BracedItem(item, &inner)) return platform::BusOutcome::kUnknownItem;
  // The target database is made active to read its shown record, then the one active before is
  // restored.
  storage::Database* before = ActiveDatabase();
  ActivateDatabase(db);
  // A leading letter means a field reference, and a missing field leaves *text unchanged; "#" asks
  // for the position; anything else is expanded as "{inner}".
  if (!inner.empty() && std::isalpha(static_cast<unsigned char>(inner.front())) != 0) {
    seam::FieldText field;
    if (seam::ShownRecordField(inner, &field)) *text = std::move(field.Text);
  } else if (inner == "#") {
    *text = seam::ExpandAtVariable("{@Position}");
  } else {
    *text = seam::ExpandAtVariable("{" + std::string(inner) + "}");
  }
  if (before != nullptr) ActivateDatabase(before);
  // Answers longer than kMaxExchangeAnswer bytes are cut to that length.
  if (text->size() > kMaxExchangeAnswer) text->resize(kMaxExchangeAnswer);
  return platform::BusOutcome::kOk;
}

platform::BusOutcome Poke(storage::Database* db, std::string_view item, std::string_view data) {
  std::string_view reference = item;
  // `reference` stays the whole item unless braces are found, so "Name" and "{Name}" name the same
  // field; the result is not needed.
  BracedItem(item, &reference);  // braces are allowed around the field reference
  if (item.size() > kMaxPokeItem || reference.empty()) return platform::BusOutcome::kNotProcessed;
  ActivateDatabase(db);  // and it stays active
  // A poke needs a shown record and a field that has an editor; the record is only marked
  // modified, not saved.
  if (!db->Record.Present) return platform::BusOutcome::kNotProcessed;
  const std::size_t index = storage::FindFieldByReference(*db, reference);
  if (index >= db->Record.Fields.size()) return platform::BusOutcome::kNotProcessed;
  storage::FieldSlot& field = db->Record.Fields[index];
  if (!field.Editor.has_value() || !ReplaceText(&*field.Editor, data)) {
    return platform::BusOutcome::kNotProcessed;
  }
  db->Record.State |= storage::kRecordModified;
  return platform::BusOutcome::kOk;
}

// Ids are positions in Windows plus one; entries are only appended, so a path keeps its id until
// ResetDataExchange.
WindowId WindowOf(const storage::Database& db) {
  std::vector<std::string>& windows = State().Windows;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    if (windows[i] == db.Path) return static_cast<WindowId>(i + 1);
  }
  windows.push_back(db.Path);
  return static_cast<WindowId>(windows.size());
}

// `key` is "System" or the open database's path.
platform::BusOutcome LatestNotice(const std::string& key, std::string_view item,
                                  std::string* text) {
  const bool system = IsSystemTopic(key);
  const std::string_view name =
      system ? FindItem(item, kSystemAdviseItems) : FindItem(item, kDatabaseAdviseItems);
  if (name.empty()) return platform::BusOutcome::kUnknownItem;
  // The key uses the canonical name, so the item's case in the call does not matter; with no
  // notice yet, *text is untouched and the answer is still kOk.
  auto it = State().Notices.find({key, std::string(name)});
  if (it != State().Notices.end()) *text = it->second;
  return platform::BusOutcome::kOk;
}

// The signal goes out before the text is moved into the map.
void Notify(std::string_view topic, std::string_view item, std::string data) {
  platform::EmitBusSignal(topic, item, data);
  State().Notices[{std::string(topic), std::string(item)}] = std::move(data);
}

void NotifyRecord(const storage::Database& db, std::string_view item, std::uint32_t record) {
  Notify(db.Path, item, std::to_string(record));
}

// The shown record's number, or -1 without a hit list.
std::string ShownNumber(const storage::Database& db) {
  // "-1" when the hit list is empty or no record is shown.
  if (storage::RecordHitList(db)->Entries.empty() || !db.Record.Present) return "-1";
  return std::to_string(db.Record.Number);
}

void TellListeners(const storage::Database& db, storage::DatabaseEvent event,
                   std::uint32_t record) {
  // Open and close notices go to the System topic; record events go to the database's own topic.
  switch (event) {
    case storage::DatabaseEvent::kOpened:
      NotifyOpen(db);
      break;
    case storage::DatabaseEvent::kClosing:
      NotifyClose(db);
      break;
    case storage::DatabaseEvent::kRecordCreated:
      NotifyCreateRecord(db, record);
      break;
    case storage::DatabaseEvent::kRecordLoaded:
      NotifyLoadRecord(db);
      break;
    case storage::DatabaseEvent::kRecordSaved:
      NotifySaveRecord(db);
      break;
    case storage::DatabaseEvent::kRecordDeleted:
      NotifyDeleteRecord(db, record);
      break;
  }
}

}  // namespace

platform::BusOutcome AnswerExchange(const platform::BusCall& call, std::string* text) {
  using platform::BusMethod;
  using platform::BusOutcome;
  if (call.Method == BusMethod::kExit) {
    platform::StopServingBus();
    // The desktop ends as its Exit menu item ends it, once the answer has gone.
    if (Hooks().CloseFrame != nullptr) Hooks().CloseFrame();
    return BusOutcome::kOk;
  }
  if (call.Method == BusMethod::kLatestNotice) {
    // A database topic may be opened just to answer this query.
    if (IsSystemTopic(call.Topic)) return LatestNotice(std::string(kSystemTopic), call.Item, text);
    bool busy = false;
    const storage::Database* db = DatabaseOfTopic(call.Topic, &busy);
    if (db == nullptr) return busy ? BusOutcome::kBusy : BusOutcome::kUnknownTopic;
    return LatestNotice(db->Path, call.Item, text);
  }
  // Executes are refused while a command runs, whatever the topic; other methods continue.
  if (call.Method == BusMethod::kExecute && CommandDepth() > 0) return BusOutcome::kBusy;
  if (IsSystemTopic(call.Topic)) {
    switch (call.Method) {
      case BusMethod::kRequest:
        return RequestSystem(call.Item, text);
      case BusMethod::kExecute:
        // The line is queued and run later by RunPostedCommands, through the callback given to the
        // bus server.
        PostCommandLine(kNoWindow, call.Item);
        return BusOutcome::kOk;
      default:
        return BusOutcome::kNotProcessed;
    }
  }
  bool busy = false;
  storage::Database* db = DatabaseOfTopic(call.Topic, &busy);
  if (db == nullptr) return busy ? BusOutcome::kBusy : BusOutcome::kUnknownTopic;
  switch (call.Method) {
    case BusMethod::kRequest:
      return RequestDatabase(db, call.Item, text);
    case BusMethod::kPoke:
      return Poke(db, call.Item, call.Data);
    case BusMethod::kExecute:
      // WindowOf records the database so the queued line can later reach it by id.
      PostCommandLine(WindowOf(*db), call.Item);
      return BusOutcome::kOk;
    default:
      return BusOutcome::kNotProcessed;
  }
}

bool StartDataExchange(std::string* error, platform::BusLoop loop) {
  const std::string names[] = {std::string(kExchangeServices[0]),
                               std::string(kExchangeServices[1])};
  // The bus server calls this each time it needs the topics, so databases opened later appear.
  const auto topics = [] {
    std::vector<std::string> list = {std::string(kSystemTopic)};
    for (const auto& db : OpenDatabases()) list.push_back(db->Path);
    return list;
  };
  if (!platform::StartBusServer(
          names, std::size(names), AnswerExchange, [] { (void)RunPostedCommands(); }, topics, error,
          loop)) {
    return false;
  }
  // Hooks already set are kept; StopDataExchange clears the dispatch hook only if it still holds
  // this one.
  if (Hooks().DispatchWaitingMessages == nullptr) {
    Hooks().DispatchWaitingMessages = platform::DispatchWaitingBusCalls;
  }
  if (Hooks().ActivateWindow == nullptr) Hooks().ActivateWindow = ActivateExchangeWindow;
  // Database events now become notices until StopDataExchange removes the hook.
  storage::SetDatabaseEventHook(TellListeners);
  return true;
}

void StopDataExchange() {
  if (Hooks().DispatchWaitingMessages == platform::DispatchWaitingBusCalls) {
    Hooks().DispatchWaitingMessages = nullptr;
  }
  storage::SetDatabaseEventHook(nullptr);
  platform::StopBusServer();
}

bool ActivateExchangeWindow(WindowId window) {
  const std::vector<std::string>& windows = State().Windows;
  // Ids beyond the list were never handed out.
  if (window == kNoWindow || window > windows.size()) return false;
  // A database closed since its id was handed out no longer resolves, and the call fails.
  storage::Database* db = FindOpenDatabase(windows[window - 1]);
  if (db == nullptr) return false;
  ActivateDatabase(db);
  return true;
}

void NotifyOpen(const storage::Database& db) { Notify(kSystemTopic, "Open", db.Path); }
void NotifyActivate(const storage::Database& db) { Notify(kSystemTopic, "Activate", db.Path); }
void NotifyClose(const storage::Database& db) { Notify(kSystemTopic, "Close", db.Path); }
void NotifyCommand(std::string_view name) { Notify(kSystemTopic, "Command", std::string(name)); }
void NotifyCreateRecord(const storage::Database& db, std::uint32_t record) {
  NotifyRecord(db, "CreateRecord", record);
}
void NotifyLoadRecord(const storage::Database& db) {
  Notify(db.Path, "LoadRecord", ShownNumber(db));
}
void NotifySaveRecord(const storage::Database& db) {
  Notify(db.Path, "SaveRecord", ShownNumber(db));
}
void NotifyDeleteRecord(const storage::Database& db, std::uint32_t record) {
  NotifyRecord(db, "DeleteRecord", record);
}

// All notices and window ids are dropped; ids handed out earlier no longer name the databases they
// named.
void ResetDataExchange() { State() = ExchangeState{}; }

}  // namespace commands
