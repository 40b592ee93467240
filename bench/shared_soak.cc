// Soak and cost of shared mode, with real processes.
//
//   shared_soak soak DIR WRITERS SAVES   WRITERS processes open DIR/soak.tex in shared mode at
//                                        once and each saves SAVES records (every fourth saved
//                                        again, longer, so that it moves); then every save is
//                                        checked, by its text and through the index
//   shared_soak cost DIR SAVES           one process saves SAVES records in single-user mode,
//                                        then the same in shared mode: saves per second of each
//
// Prints what it found; exits 1 on any lost or wrong record or index entry, 2 on a usage or
// set-up error.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/settings.h"
#include "definitions/definition_set.h"
#include "definitions/field_type.h"
#include "search/index_cursor.h"
#include "search/occurrence_file.h"
#include "search/record_terms.h"
#include "search/term_key.h"
#include "storage/database.h"
#include "storage/database_open.h"
#include "storage/offset_table.h"
#include "storage/record_buffer.h"
#include "storage/record_io.h"
#include "storage/record_model.h"
#include "storage/record_ops.h"

namespace {

using Clock = std::chrono::steady_clock;

// The type starts from InitialFieldType and is given the name Title, the code for "Title" and the
// data type Text. main installs it as the only field type.
definitions::FieldType TitleType() {
  definitions::FieldType type = definitions::InitialFieldType();
  type.Name = "Title";
  type.Code = definitions::FieldTypeCode("Title");
  type.Type = definitions::DataTypeByName("Text");
  return type;
}

// A word of letters only that names writer k.
std::string WriterWord(int writer) {
  // The letters are base-26 digits of writer, least significant first, so every writer gets a
  // distinct word. For example, writer 0 gives "writera", and writer 27 gives 27%26 = 1 'b', then
  // 27/26 = 1 'b', so "writerbb".
  std::string word = "writer";
  do {
    word += static_cast<char>('a' + writer % 26);
    writer /= 26;
  } while (writer > 0);
  return word;
}

std::string Title(int writer, int i, bool second) {
  // Every title holds "everyone", the writer word and "item" with i. Check finds saves by these
  // words and by the exact title.
  std::string title = "everyone " + WriterWord(writer) + " item" + std::to_string(i);
  if (second) title += " grown with more words than its block holds";
  return title;
}

bool SetTitle(storage::Database* db, const std::string& text) {
  // This looks up occurrence 1 of the Title field in the current record. It fails when the record
  // has no such field or the field has no editor.
  const std::size_t index = storage::FindField(*db, definitions::FieldTypeCode("Title"), 1);
  if (index == storage::kNoField || !db->Record.Fields[index].Editor) return false;
  storage::EditorState& editor = *db->Record.Fields[index].Editor;
  editor.Text = text;
  editor.Modified = true;
  return true;
}

bool Open(storage::Database* db, const std::string& tex, storage::OpenMode mode) {
  if (!storage::OpenDatabase(db, tex, mode)) return false;
  // The hit list is set to every record number before the current record is loaded. The result of
  // LoadRecord is the result of Open.
  db->Hits.Entries = storage::ListRecordNumbers(*db);
  return storage::LoadRecord(db);
}

// `saves` records created and saved by one program; false at the first failure.
bool SaveLoop(storage::Database* db, int writer, int saves) {
  // Each pass creates a Note, titles it and saves it. When i%4 == 3 (i = 3, 7, 11, …), the record
  // is loaded again, given the longer title and saved a second time.
  for (int i = 0; i < saves; ++i) {
    if (!storage::CreateRecord(db, "Note") || !SetTitle(db, Title(writer, i, false)) ||
        !storage::SaveRecord(db, true)) {
      return false;
    }
    if (i % 4 == 3) {
      if (!storage::LoadRecord(db) || !SetTitle(db, Title(writer, i, true)) ||
          !storage::SaveRecord(db, true)) {
        return false;
      }
    }
  }
  return true;
}

bool MakeDatabase(const std::string& dir, std::string* tex) {
  // Errors from removing and creating the directory go into ec and are not checked. A failure
  // shows up instead when CreateDatabase fails.
  std::error_code ec;
  std::filesystem::remove_all(dir + "/soak", ec);
  std::filesystem::create_directories(dir + "/soak", ec);
  *tex = dir + "/soak/soak.tex";
  storage::Database db;
  // An empty database is created and closed in normal mode, so that every writer afterwards opens
  // one that already exists.
  return storage::CreateDatabase(&db, *tex, storage::OpenMode::kNormal) &&
         storage::CloseDatabase(&db);
}

// The records under a title word, through the index.
std::vector<std::uint32_t> Find(storage::Database* db, std::string_view word) {
  // The word is turned into terms as a Title field. Each term has its index type removed and is
  // sought exactly in table 0.
  search::TermSet terms = search::CreateTermSet(db->CharValues, 16);
  std::vector<std::uint32_t> found;
  if (!search::AddFieldTerms(db->CharValues, db->Stopwords, definitions::FieldTypeCode("Title"),
                             0, word, &terms)) {
    return found;
  }
  // Occurrences of every term are appended to the same vector. The result is sorted so Check can
  // compare it with a sorted list of record numbers.
  search::ForEachTerm(terms, [&](std::string_view typed_key) {
    std::string stored(typed_key);
    if (!search::RemoveIndexType(&stored)) return;
    search::IndexEntry entry;
    if (search::SeekExact(&db->Index, 0, stored, &entry) != search::kIndexFound) return;
    (void)search::ReadOccurrences(db->Index.Occurrences, entry.Value, &found);
  });
  std::sort(found.begin(), found.end());
  return found;
}

// Occurrences in the whole index (each term's records, summed), and terms of every live record
// that the index lacks.
void CountIndex(storage::Database* db, std::uint64_t* occurrences, std::uint64_t* missing) {
  *occurrences = 0;
  *missing = 0;
  // First pass: the occurrence counts of every entry in every table are added up.
  for (int table = 0; table < db->Index.TableCount; ++table) {
    search::IndexEntry entry;
    for (int r = search::First(&db->Index, table, &entry); r == search::kIndexFound;
         r = search::Next(&db->Index, table, &entry)) {
      std::vector<std::uint32_t> numbers;
      if (search::ReadOccurrences(db->Index.Occurrences, entry.Value, &numbers)) {
        *occurrences += numbers.size();
      }
    }
  }
  // Second pass: every term of every live record is sought in the table its key names. A match
  // whose occurrences include the record cancels one count; an unreadable record or an unmatched
  // term adds one to missing. For example, 10 occurrences of which 9 are matched leaves 1, an
  // entry naming a record that does not hold it.
  for (const std::uint32_t number : storage::ListRecordNumbers(*db)) {
    storage::StoredRecord record;
    storage::RecordBuffer& buffer = storage::SharedRecordBuffer();
    if (!storage::ReadRecordAt(db->Tex, storage::LookupRecordOffset(*db, number), &buffer) ||
        !storage::DecodeRecord(storage::RecordBytes(buffer), {}, &record)) {
      ++*missing;
      continue;
    }
    const search::TermSet terms = storage::StoredRecordTerms(*db, record);
    search::ForEachTerm(terms, [&](std::string_view typed_key) {
      search::TermKeyParts parts;
      std::string stored(typed_key);
      if (!search::SplitTermKey(typed_key, true, &parts) || !search::RemoveIndexType(&stored)) {
        ++*missing;
        return;
      }
      search::IndexEntry entry;
      std::vector<std::uint32_t> numbers;
      if (search::SeekExact(&db->Index, parts.IndexType, stored, &entry) != search::kIndexFound ||
          !search::ReadOccurrences(db->Index.Occurrences, entry.Value, &numbers) ||
          std::find(numbers.begin(), numbers.end(), number) == numbers.end()) {
        ++*missing;
      } else {
        --*occurrences;  // accounted for: what is left over names terms no record holds
      }
    });
  }
}

int Check(const std::string& tex, int writers, int saves) {
  storage::Database db;
  if (!Open(&db, tex, storage::OpenMode::kNormal)) {
    std::printf("cannot open the database afterwards\n");
    return 1;
  }
  std::map<std::string, std::uint32_t> by_title;
  std::uint64_t unreadable = 0;
  std::uint64_t doubles = 0;
  // Records are keyed by the text of their first field. A Note's only field is its title, and a
  // title already present is counted as saved twice.
  for (const std::uint32_t number : storage::ListRecordNumbers(db)) {
    storage::StoredRecord record;
    storage::RecordBuffer& buffer = storage::SharedRecordBuffer();
    if (!storage::ReadRecordAt(db.Tex, storage::LookupRecordOffset(db, number), &buffer) ||
        !storage::DecodeRecord(storage::RecordBytes(buffer), {}, &record) ||
        record.Fields.empty()) {
      ++unreadable;
      continue;
    }
    if (!by_title.emplace(record.Fields[0].Text, number).second) ++doubles;
  }
  std::uint64_t lost = 0;
  std::uint64_t index_wrong = 0;
  for (int k = 0; k < writers; ++k) {
    std::vector<std::uint32_t> own;
    for (int i = 0; i < saves; ++i) {
      // Only the final form of each title should exist: the longer one for saves with i%4 == 3.
      const auto found = by_title.find(Title(k, i, i % 4 == 3));
      if (found == by_title.end()) {
        ++lost;
      } else {
        own.push_back(found->second);
      }
    }
    std::sort(own.begin(), own.end());
    // A writer fails if its word finds anything other than exactly its own records.
    if (Find(&db, WriterWord(k)) != own) ++index_wrong;
  }
  // Every title holds "everyone", so this should find writers*saves records.
  const std::size_t everyone = Find(&db, "everyone").size();
  std::uint64_t extra = 0;
  std::uint64_t missing = 0;
  CountIndex(&db, &extra, &missing);
  const std::uint32_t records = storage::CountRecords(db);
  (void)storage::CloseDatabase(&db);
  const std::uint64_t expected = static_cast<std::uint64_t>(writers) * saves;
  std::printf("records %u of %llu; lost %llu, unreadable %llu, saved twice %llu\n", records,
              static_cast<unsigned long long>(expected), static_cast<unsigned long long>(lost),
              static_cast<unsigned long long>(unreadable),
              static_cast<unsigned long long>(doubles));
  std::printf("index: 'everyone' finds %zu; writers whose word finds other than their records "
              "%llu; record terms missing %llu; entries naming no record that holds them %llu\n",
              everyone, static_cast<unsigned long long>(index_wrong),
              static_cast<unsigned long long>(missing), static_cast<unsigned long long>(extra));
  // Any count of records other than writers*saves, or any nonzero count of faults, means loss.
  const bool ok = records == expected && lost == 0 && unreadable == 0 && doubles == 0 &&
                  everyone == expected && index_wrong == 0 && missing == 0 && extra == 0;
  std::printf("%s\n", ok ? "OK: every save is there and indexed" : "LOSS");
  return ok ? 0 : 1;
}

// One child process is forked per writer. Each opens the database in shared mode and runs its own
// SaveLoop.
int Soak(const std::string& dir, int writers, int saves) {
  std::string tex;
  if (!MakeDatabase(dir, &tex)) return 2;
  const auto start = Clock::now();
  std::vector<pid_t> children;
  for (int k = 0; k < writers; ++k) {
    const pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
      storage::Database db;
      // _exit ends the child without running atexit handlers or static destructors. Exit code 3
      // means the open failed; 4 means a save or the close failed.
      if (!Open(&db, tex, storage::OpenMode::kShared)) _exit(3);
      const bool ok = SaveLoop(&db, k, saves);
      _exit(storage::CloseDatabase(&db) && ok ? 0 : 4);
    }
    children.push_back(pid);
  }
  int failed = 0;
  for (const pid_t pid : children) {
    int status = 0;
    // A child that did not exit normally or exited nonzero counts as failed. The check still runs,
    // but the result is then 1 whatever it finds.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      ++failed;
    }
  }
  // The time covers the forking and every child to its end.
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("%d writers x %d saves in shared mode: %.2f s, %.0f saves/s; writers failed: %d\n",
              writers, saves, seconds, writers * saves / seconds, failed);
  const int checked = Check(tex, writers, saves);
  return failed != 0 ? 1 : checked;
}

int Cost(const std::string& dir, int saves) {
  double rate[2] = {0, 0};
  const storage::OpenMode modes[2] = {storage::OpenMode::kNormal, storage::OpenMode::kShared};
  // Each mode gets a fresh database and the same SaveLoop. The close is included in the timed
  // span.
  for (int m = 0; m < 2; ++m) {
    std::string tex;
    if (!MakeDatabase(dir, &tex)) return 2;
    storage::Database db;
    if (!Open(&db, tex, modes[m])) return 2;
    const auto start = Clock::now();
    const bool ok = SaveLoop(&db, 0, saves) && storage::CloseDatabase(&db);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!ok) return 1;
    rate[m] = saves / seconds;
    std::printf("%-11s %d saves: %.2f s, %.0f saves/s\n", m == 0 ? "single-user" : "shared", saves,
                seconds, rate[m]);
  }
  // This is the single-user rate over the shared rate. For example, 2000 and 500 saves/s print
  // 4.0x.
  std::printf("shared mode costs %.1fx the time of single-user mode\n", rate[0] / rate[1]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // The definitions are installed before any database is opened: one field type, Title, and the
  // record type "Note Title". Forked children inherit them.
  definitions::DefinitionSet set;
  set.FieldTypes = {TitleType()};
  set.RecordTypes = {"Note Title"};
  definitions::GlobalDefinitions() = set;
  if (args.size() == 4 && args[0] == "soak") {
    // atoi turns a count that is not a number into 0.
    return Soak(args[1], std::atoi(args[2].c_str()), std::atoi(args[3].c_str()));
  }
  if (args.size() == 3 && args[0] == "cost") return Cost(args[1], std::atoi(args[2].c_str()));
  std::fprintf(stderr, "usage: shared_soak soak DIR WRITERS SAVES | cost DIR SAVES\n");
  return 2;
}
