// A fresh database for the import tests, with a few field and record types, a verb to run an
// import and verbs to read back what was saved (in record number order) and the hit list.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/settings.h"
#include "definition_test_support.h"
#include "definitions/data_type.h"
#include "definitions/definition_set.h"
#include "definitions/field_type.h"
#include "definitions/import_engine.h"
#include "search/hit_list.h"
#include "storage/database.h"
#include "storage/database_open.h"
#include "storage/offset_table.h"
#include "storage/record_buffer.h"
#include "storage/record_codec.h"
#include "storage/record_io.h"
#include "values/intl_settings.h"

namespace definitions_testing {

inline definitions::FieldType ImportType(std::string_view name, std::string_view data_type) {
  definitions::FieldType type = definitions::InitialFieldType();
  type.Name = std::string(name);
  type.Code = definitions::FieldTypeCode(name);
  type.Type = definitions::DataTypeByName(data_type);
  return type;
}

class ImportTest : public DefinitionFilesTest {
 protected:
  void SetUp() override {
    DefinitionFilesTest::SetUp();
    values::Intl() = values::IntlSettings{};
    app::Settings().LogFlags = 0xFFFFFFFFu;  // every category, so that tests can read the log
    saved_globals_ = definitions::GlobalDefinitions();
    definitions::DefinitionSet set;
    set.FieldTypes = {ImportType("Text", "Text"),           ImportType("Title", "Text"),
                      ImportType("Author", "Line of text"), ImportType("Notes", "Wrapped text"),
                      ImportType("Score", "Number"),        ImportType("Born", "Date"),
                      ImportType("Memo", "Notepad")};
    set.RecordTypes = {"Book Title Author Notes", "Person Author Score Born", "Plain Text"};
    definitions::GlobalDefinitions() = set;
    app::Settings().Stopwords = Write("stopword.lst", "the\n");
    ASSERT_TRUE(storage::CreateDatabase(&db_, Dir.File("books.tex")));
    db_.Hits = search::HitList{};
    for (const std::string& t : Shown()) ADD_FAILURE() << t;
  }
  void TearDown() override {
    (void)storage::CloseDatabase(&db_);
    definitions::GlobalDefinitions() = saved_globals_;
    DefinitionFilesTest::TearDown();
  }

  // Runs an import with the method and options given; the number of records saved, or -1 when
  // the import did not start. Succeeded() tells whether it reported success.
  long Import(definitions::ImportMethod method, std::string_view source,
              std::string_view record_type = "", std::uint32_t flags = 0,
              std::string_view ignore = "") {
    definitions::ImportRequest request;
    request.Method = static_cast<unsigned>(method);
    request.Source = std::string(source);
    request.RecordType = std::string(record_type);
    request.Flags = flags;
    request.Ignore = std::string(ignore);
    long count = -1;  // RunImport leaves it alone when nothing started
    succeeded_ = definitions::RunImport(&db_, request, &count);
    return count;
  }
  bool Succeeded() const { return succeeded_; }

  // Every live record as stored, in record number order.
  std::vector<storage::StoredRecord> Records() {
    std::vector<storage::StoredRecord> out;
    for (std::uint32_t n : storage::ListRecordNumbers(db_)) {
      storage::RecordBuffer buffer;
      storage::StoredRecord record;
      const std::uint32_t offset = storage::LookupRecordOffset(db_, n);
      EXPECT_TRUE(storage::ReadRecordAt(db_.Tex, offset, &buffer));
      EXPECT_TRUE(storage::DecodeRecord(storage::RecordBytes(buffer), {}, &record));
      out.push_back(std::move(record));
    }
    return out;
  }
  // The texts of a record's fields, "Type=text" each.
  static std::vector<std::string> Fields(const storage::StoredRecord& record) {
    std::vector<std::string> out;
    for (const storage::StoredField& field : record.Fields) {
      const definitions::FieldType* type =
          definitions::FindFieldType(definitions::GlobalDefinitions(), field.TypeCode);
      out.push_back((type != nullptr ? type->Name : std::string("?")) + "=" + field.Text);
    }
    return out;
  }
  std::vector<std::vector<std::string>> AllFields() {
    std::vector<std::vector<std::string>> out;
    for (const storage::StoredRecord& record : Records()) out.push_back(Fields(record));
    return out;
  }

  storage::Database db_;
  definitions::DefinitionSet saved_globals_;
  bool succeeded_ = false;
};

}  // namespace definitions_testing
