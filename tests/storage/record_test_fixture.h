// A database with a word index, a hit list and a small definition set, for the tests of the
// current record and the record operations: verbs to create, edit, save and reload records, and
// a check that the index holds exactly the terms of the live records.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/definition_set.h"
#include "definitions/field_type.h"
#include "search/hit_list.h"
#include "search/index_cursor.h"
#include "search/index_files.h"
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
#include "storage/record_seams.h"
#include "storage_test_support.h"
#include "values/intl_settings.h"

namespace storage_test {

inline definitions::FieldType MakeType(std::string_view name, std::string_view data_type,
                                       std::uint16_t flags = 0,
                                       std::string_view default_text = "") {
  definitions::FieldType type = definitions::InitialFieldType();
  type.Name = std::string(name);
  type.Code = definitions::FieldTypeCode(name);
  type.Type = definitions::DataTypeByName(data_type);
  type.Flags = flags;
  type.Default = std::string(default_text);
  return type;
}

// Paper: Title Notes Score Created RecNo Secret Total (calculated); Note: Title.
inline definitions::DefinitionSet RecordDefinitions() {
  definitions::DefinitionSet set;
  set.FieldTypes = {
      MakeType("Text", "Text"),
      MakeType("Title", "Text"),
      MakeType("Notes", "Wrapped text", 0, "none yet"),
      MakeType("Score", "Number"),
      MakeType("Created", "Date"),
      MakeType("RecNo", "Integer"),
      MakeType("Secret", "Text", definitions::kFlagEncrypted),
      MakeType("Total", "Calculated", 0, "Score * 2"),
      MakeType("Hidden", "Text", definitions::kFlagUnindexed),
  };
  set.RecordTypes = {"Paper Title Notes Score Created RecNo Secret Total", "Note Title"};
  return set;
}

class RecordTest : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    values::Intl() = values::IntlSettings{};
    app::Settings().RecordFlags = 0;
    definitions::GlobalDefinitions() = RecordDefinitions();
    tex_ = MakeDatabase("records", "the\nand\n");
    OpenAll();
  }
  void TearDown() override {
    CloseAll();
    definitions::GlobalDefinitions() = definitions::DefinitionSet{};
    StorageTest::TearDown();
  }

  // Opens the database (and with it its word index) with a hit list of every record, showing
  // the first.
  void OpenAll() {
    ASSERT_TRUE(storage::OpenDatabase(&db_, tex_, storage::OpenMode::kNormal));
    ASSERT_TRUE(search::IsIndexOpen(db_.Index));
    db_.Hits = search::HitList{};
    db_.Hits.Entries = storage::ListRecordNumbers(db_);
    ASSERT_TRUE(storage::LoadRecord(&db_));
    open_ = true;
  }
  void CloseAll() {
    if (!open_) return;
    open_ = false;
    EXPECT_TRUE(storage::SaveRecord(&db_, false));
    EXPECT_TRUE(storage::CloseDatabase(&db_));
  }
  void Reopen() {
    CloseAll();
    OpenAll();
  }

  // Creates a record and returns its number (kNone on failure).
  std::uint32_t Create(std::string_view type) {
    if (!storage::CreateRecord(&db_, type)) return storage::kNone;
    return db_.Record.Number;
  }
  std::size_t Field(std::string_view name, std::size_t n = 1) {
    return storage::FindField(db_, definitions::FieldTypeCode(name), n);
  }
  // Types over a field's whole text, as the user would.
  void Edit(std::string_view name, std::string_view text) {
    const std::size_t index = Field(name);
    ASSERT_NE(storage::kNoField, index) << name;
    storage::EditorState& editor = *db_.Record.Fields[index].Editor;
    editor.Text = std::string(text);
    editor.Modified = true;
  }
  std::string Text(std::string_view name, std::size_t n = 1) {
    const std::size_t index = Field(name, n);
    return index == storage::kNoField ? "<none>" : storage::ShownText(db_.Record.Fields[index]);
  }
  // Saves the shown record and shows it again.
  void SaveAndReload() {
    ASSERT_TRUE(storage::SaveRecord(&db_, true));
    ASSERT_TRUE(storage::LoadRecord(&db_));
  }
  std::string TexBytes() const { return ReadFileBytes(tex_); }

  // The data of each field entry of record `number` as stored (scrambled data left scrambled).
  std::vector<std::string> StoredEntries(std::uint32_t number) {
    std::vector<std::string> out;
    const std::uint32_t offset = storage::LookupRecordOffset(db_, number);
    storage::RecordBuffer& buffer = storage::SharedRecordBuffer();
    if (offset == storage::kNone || !storage::ReadRecordAt(db_.Tex, offset, &buffer)) return out;
    const auto bytes = storage::RecordBytes(buffer);
    std::size_t pos = 8;
    const std::size_t entries = bytes[6] | (bytes[7] << 8);
    for (std::size_t e = 0; e + 1 < entries && pos + 6 <= bytes.size(); ++e) {
      const std::size_t length = bytes[pos + 4] | (bytes[pos + 5] << 8);
      out.emplace_back(reinterpret_cast<const char*>(bytes.data() + pos + 6), length);
      pos += 6 + length;
    }
    return out;
  }

  // The records the open index lists under a word of their titles, in ascending order.
  std::vector<std::uint32_t> FindTitleWord(std::string_view word) {
    search::TermSet terms = search::CreateTermSet(db_.CharValues, 16);
    EXPECT_TRUE(search::AddFieldTerms(db_.CharValues, db_.Stopwords,
                                      definitions::FieldTypeCode("Title"), 0, word, &terms));
    std::vector<std::uint32_t> found;
    search::ForEachTerm(terms, [&](std::string_view typed_key) {
      std::string stored(typed_key);
      if (!search::RemoveIndexType(&stored)) return;
      search::IndexEntry entry;
      if (search::SeekExact(&db_.Index, 0, stored, &entry) != search::kIndexFound) return;
      EXPECT_TRUE(search::ReadOccurrences(db_.Index.Occurrences, entry.Value, &found));
    });
    std::sort(found.begin(), found.end());
    return found;
  }

  // Walks every table of the index and checks it against the terms of the live records as read
  // back from the record file: each entry's records hold its term, and each term of each record
  // has an entry listing the record.
  void ExpectIndexMatchesLiveRecords() {
    const std::vector<std::uint32_t> live = storage::ListRecordNumbers(db_);
    std::vector<search::TermSet> terms;
    for (const std::uint32_t number : live) {
      storage::StoredRecord record;
      const std::uint32_t offset = storage::LookupRecordOffset(db_, number);
      storage::RecordBuffer& buffer = storage::SharedRecordBuffer();
      ASSERT_TRUE(storage::ReadRecordAt(db_.Tex, offset, &buffer));
      ASSERT_TRUE(storage::DecodeRecord(storage::RecordBytes(buffer), {}, &record));
      terms.push_back(storage::StoredRecordTerms(db_, record));
    }
    std::size_t entries = 0;
    for (int table = 0; table < db_.Index.TableCount; ++table) {
      search::IndexEntry entry;
      for (int r = search::First(&db_.Index, table, &entry); r == search::kIndexFound;
           r = search::Next(&db_.Index, table, &entry)) {
        ++entries;
        std::vector<std::uint32_t> numbers;
        ASSERT_TRUE(search::ReadOccurrences(db_.Index.Occurrences, entry.Value, &numbers));
        EXPECT_FALSE(numbers.empty());
        std::string typed = entry.Key;
        ASSERT_TRUE(search::AddIndexType(table, &typed));
        for (const std::uint32_t number : numbers) {
          const auto at = std::find(live.begin(), live.end(), number);
          ASSERT_NE(live.end(), at) << "index names deleted record " << number;
          EXPECT_TRUE(
              search::ContainsTerm(terms[static_cast<std::size_t>(at - live.begin())], typed))
              << "record " << number << " lacks the indexed term " << entry.Key.substr(1);
        }
      }
    }
    std::size_t expected = 0;
    for (std::size_t i = 0; i < live.size(); ++i) {
      search::ForEachTerm(terms[i], [&](std::string_view typed_key) {
        ++expected;
        search::TermKeyParts parts;
        ASSERT_TRUE(search::SplitTermKey(typed_key, true, &parts));
        std::string stored(typed_key);
        ASSERT_TRUE(search::RemoveIndexType(&stored));
        search::IndexEntry entry;
        ASSERT_EQ(search::kIndexFound,
                  search::SeekExact(&db_.Index, parts.IndexType, stored, &entry))
            << "no index entry for " << parts.Body << " of record " << live[i];
        std::vector<std::uint32_t> numbers;
        ASSERT_TRUE(search::ReadOccurrences(db_.Index.Occurrences, entry.Value, &numbers));
        EXPECT_NE(numbers.end(), std::find(numbers.begin(), numbers.end(), live[i]))
            << parts.Body << " does not list record " << live[i];
      });
    }
    if (live.empty()) {
      EXPECT_EQ(0u, entries);
    } else {
      EXPECT_GT(expected, 0u);
    }
  }

  std::string tex_;
  storage::Database db_;
  search::Index& index_ = db_.Index;
  search::HitList& hits_ = db_.Hits;
  bool open_ = false;
};

}  // namespace storage_test
