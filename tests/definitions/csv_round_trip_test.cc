// Comma and tab separated files as Python's csv module writes and reads them (the form of
// spreadsheets and most other programs): a file it writes imports field for field, and an export
// in the standard form reads back in it field for field. Python runs as a real process.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/export_driver.h"
#include "definitions/export_settings.h"
#include "import_test_fixture.h"
#include "platform/codepage.h"

namespace definitions {
namespace {

using definitions_testing::ImportTest;
using Rows = std::vector<std::vector<std::string>>;

// Rows travel to and from Python as lines of tab-separated hexadecimal UTF-8, which neither side
// can misread.
constexpr std::string_view kScript = R"(import csv, sys
mode, delimiter, rows_path, csv_path = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
delimiter = '\t' if delimiter == 'tab' else ','
def unhex(line):
    return [bytes.fromhex(f).decode('utf-8') for f in line.rstrip('\n').split('\t')]
if mode == 'write':
    with open(rows_path, encoding='ascii') as f:
        rows = [unhex(line) for line in f if line.strip()]
    with open(csv_path, 'w', encoding='utf-8', newline='') as f:
        csv.writer(f, delimiter=delimiter).writerows(rows)
else:
    with open(csv_path, encoding='utf-8', newline='') as f:
        rows = list(csv.reader(f, delimiter=delimiter, strict=True))
    with open(rows_path, 'w', encoding='ascii') as f:
        for row in rows:
            f.write('\t'.join(v.encode('utf-8').hex() for v in row) + '\n')
)";

std::string Hex(std::string_view text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : text) {
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}

std::string Unhex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

// Three books with what the standard form has to carry: quotation marks, both separators, line
// breaks inside values and letters beyond ASCII.
const Rows kBooks = {
    {"He said \"hi\"", "Smith, John", "line one\r\nline two"},
    {"Caf\xC3\xA9 cr\xC3\xA8me", "Zo\xC3\xAB\tTab", "\"quoted\" all, through"},
    {"Three\r\n\r\nparagraphs, \"each\"\r\nend", "\xE2\x82\xAC 12", "\"\""},
};

class CsvRoundTripTest : public ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
    script_ = Write("csv_io.py", kScript);
  }

  // Runs the script; false with its output in *output when it failed.
  bool RunPython(std::string_view mode, char separator, const std::string& rows_path,
                 const std::string& csv_path, std::string* output) {
    const std::string command = "python3 '" + script_ + "' " + std::string(mode) + " " +
                                (separator == '\t' ? "tab" : "comma") + " '" + rows_path +
                                "' '" + csv_path + "' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return false;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) *output += buffer;
    return pclose(pipe) == 0;
  }

  void RoundTrip(char separator);

  std::string script_;
};

void CsvRoundTripTest::RoundTrip(char separator) {
  {
    // Python writes the file.
    std::string hex;
    for (const std::vector<std::string>& row : kBooks) {
      for (std::size_t i = 0; i < row.size(); ++i) hex += (i > 0 ? "\t" : "") + Hex(row[i]);
      hex += "\n";
    }
    const std::string rows_in = Write("rows_in.txt", hex);
    const std::string csv_in = Dir.File("books_in.csv");
    std::string output;
    ASSERT_TRUE(RunPython("write", separator, rows_in, csv_in, &output)) << output;

    // It imports as three records, each value whole in its field.
    const auto method =
        separator == ',' ? ImportMethod::kCommaSeparated : ImportMethod::kTabSeparated;
    EXPECT_EQ(3, Import(method, csv_in, "Book"));
    Rows expected;
    for (const std::vector<std::string>& row : kBooks) {
      const unsigned code_page = platform::SystemCodePage();
      expected.push_back({"Title=" + platform::Utf8ToCodePage(row[0], code_page),
                          "Author=" + platform::Utf8ToCodePage(row[1], code_page),
                          "Notes=" + platform::Utf8ToCodePage(row[2], code_page)});
    }
    EXPECT_EQ(expected, AllFields());

    // Exported in the standard form, Python reads back exactly what it wrote.
    ExportSettings settings;
    settings.What = ExportWhat::kAllRecords;
    settings.Method =
        separator == ',' ? ExportMethod::kCommaSeparated : ExportMethod::kTabSeparated;
    settings.OutputPath = Dir.File(separator == ',' ? "out.csv" : "out.txt");
    settings.Flags = kExportStandardSeparated;
    ASSERT_TRUE(RunExport(&db_, settings, ExportHooks{}));
    const std::string rows_out = Dir.File("rows_out.txt");
    output.clear();
    ASSERT_TRUE(RunPython("read", separator, rows_out, settings.OutputPath, &output)) << output;
    Rows read_back;
    const std::string hex_out = Read(rows_out);
    for (std::string_view rest = hex_out; !rest.empty();) {
      const std::size_t end = rest.find('\n');
      std::string_view line = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      std::vector<std::string> row;
      for (std::size_t pos = 0;;) {
        const std::size_t tab = line.find('\t', pos);
        row.push_back(Unhex(line.substr(pos, tab - pos)));
        if (tab == std::string_view::npos) break;
        pos = tab + 1;
      }
      read_back.push_back(std::move(row));
    }
    EXPECT_EQ(kBooks, read_back);
  }
}

TEST_F(CsvRoundTripTest, CommaSeparatedFromPythonAndBack) { RoundTrip(','); }

TEST_F(CsvRoundTripTest, TabSeparatedFromPythonAndBack) { RoundTrip('\t'); }

}  // namespace
}  // namespace definitions
