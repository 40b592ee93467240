/*
 * Tests TextSource, which turns a file's bytes into lines one ReadLine at a time and is closed
 * with CloseTextSource. OpenTextSource reads a file whole, while OpenTextStream reads it in pieces
 * of a given size. One test checks that both give the same lines, cut flags and Replaced list.
 * Other tests build Write and Word documents and SZDD streams by hand to check that their text is
 * extracted or expanded. Unknown binary files and missing files must be refused with a shown
 * message.
 */
#include "definitions/text_source.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/settings.h"
#include "definitions/szdd.h"
#include "definitions_fixture.h"
#include "platform/file.h"
#include "support/temp_dir.h"

namespace definitions {
namespace {

using definitions_testing::DefinitionsTest;

class TextSourceTest : public DefinitionsTest {
 protected:
  testing_support::TempDir dir_;
  // Writes the bytes unchanged into the temporary directory and returns the path; reusing a name
  // overwrites the earlier file.
  std::string Write(std::string_view name, std::string_view bytes) {
    const std::string path = dir_.File(name);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
    return path;
  }
  // Every line of the file, or one entry "<refused>".
  std::vector<std::string> Lines(const std::string& path) {
    TextSource source;
    if (!OpenTextSource(path, &source)) return {"<refused>"};
    std::vector<std::string> lines;
    while (ReadLine(&source)) lines.push_back(source.Line);
    CloseTextSource(&source);
    return lines;
  }
};

struct SplitCase {
  std::string_view Name;
  std::string_view Bytes;
  std::vector<std::string> Lines;
};

TEST_F(TextSourceTest, LinesEndAtEveryBreak) {
  // LF, CR, CR LF and LF CR each end a line, with a pair counting as one break. Two breaks that do
  // not form a pair leave an empty line, a vertical tab also breaks, and a final break adds no
  // empty line.
  const SplitCase cases[] = {
      {"lf", "a\nb\n", {"a", "b"}},
      {"crlf and lfcr pairs", "a\r\nb\n\rc", {"a", "b", "c"}},
      {"two breaks make an empty line", "a\n\nb", {"a", "", "b"}},
      {"cr cr", "a\r\rb", {"a", "", "b"}},
      {"vertical tab",
       "a\x0B"
       "b",
       {"a", "b"}},
      {"no final break", "last", {"last"}},
      {"empty", "", {}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Lines, Lines(Write("t.txt", c.Bytes)));
  }
}

TEST_F(TextSourceTest, LongLinesComeInPiecesOfMaxLineLessOne) {
  // With MaxLine 5 a line holds at most 4 bytes: "abcdefghij" comes out as abcd, efgh and ij,
  // while "abcd" fits in one line.
  app::Settings().MaxLine = 5;
  EXPECT_EQ((std::vector<std::string>{"abcd", "efgh", "ij", "abcd", "x"}),
            Lines(Write("long.txt", "abcdefghij\nabcd\nx")));
}

TEST_F(TextSourceTest, CountsLinesAndLogsOpenAndClose) {
  const std::string path = Write("n.txt", "one\ntwo\n");
  TextSource source;
  ASSERT_TRUE(OpenTextSource(path, &source));
  // The logged size is that of the whole file, 8 bytes for "one\ntwo\n".
  EXPECT_TRUE(Logged("'" + path + "' opened, 8 bytes"));
  ASSERT_TRUE(ReadLine(&source));
  ASSERT_TRUE(ReadLine(&source));
  EXPECT_EQ(2, source.LineNumber);
  // Once the lines run out ReadLine returns false, and the count stays at 2.
  EXPECT_FALSE(ReadLine(&source));
  CloseTextSource(&source);
  EXPECT_TRUE(Logged("'" + path + "' closed"));
}

TEST_F(TextSourceTest, Utf8IsDecodedAndCodePageBytesKept) {
  // A file that is valid UTF-8 has each sequence decoded to a single byte, while a file that is
  // not keeps its bytes as they are.
  EXPECT_EQ(std::vector<std::string>{"caf\xE9"}, Lines(Write("u.txt", "caf\xC3\xA9")));
  EXPECT_EQ(std::vector<std::string>{"caf\xE9"}, Lines(Write("c.txt", "caf\xE9")));
}

// Everything one full read yields: each line, whether it was cut at MaxLine, and the source's
// Replaced list at the end, compared as one value.
struct ReadLines {
  std::vector<std::string> Lines;
  std::vector<bool> Cut;
  std::vector<std::size_t> Replaced;
  bool operator==(const ReadLines&) const = default;
};

ReadLines ReadAll(TextSource* source) {
  ReadLines read;
  while (ReadLine(source)) {
    read.Lines.push_back(source->Line);
    read.Cut.push_back(source->Cut);
  }
  read.Replaced = source->Replaced;
  CloseTextSource(source);
  return read;
}

// Read in small pieces, a file gives the lines it gives read whole: breaks, pairs and UTF-8
// sequences cut between pieces, long lines cut at MaxLine, and the rule that decodes UTF-8 only
// when the whole file is valid UTF-8.
TEST_F(TextSourceTest, StreamedFilesReadAsWholeFiles) {
  // MaxLine 6 cuts the long lines of these cases into pieces of 5 bytes.
  app::Settings().MaxLine = 6;
  const SplitCase cases[] = {
      {"pairs", "ab\r\ncd\n\ref\r\rgh\n", {}},
      {"utf-8 across pieces", "caf\xC3\xA9\n\xE2\x82\xAC x\n\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", {}},
      {"long lines", "abcdefghijklmnop\r\nqrstuv\nw", {}},
      {"code-page bytes: one invalid sequence keeps them all", "caf\xC3\xA9\nna\xEFve\n", {}},
      {"an unfinished sequence at the end", "caf\xC3\xA9\n\xE2\x82", {}},
      {"a character the code page lacks is read whole", "a\n\xE4\xB8\xAD\nb\xC3\xA9\n", {}},
      {"vertical tab", "a\x0B" "b\rc", {}},
      {"empty", "", {}},
  };
  for (const SplitCase& c : cases) {
    const std::string path = Write("s.txt", c.Bytes);
    TextSource whole;
    ASSERT_TRUE(OpenTextSource(path, &whole)) << c.Name;
    const ReadLines expected = ReadAll(&whole);
    // Piece size 1 splits every pair and multibyte sequence, while 64 holds most of these files in
    // one piece.
    for (const std::size_t piece : {1, 2, 3, 5, 64}) {
      SCOPED_TRACE(std::string(c.Name) + ", pieces of " + std::to_string(piece));
      TextSource streamed;
      ASSERT_TRUE(OpenTextStream(path, &streamed, piece));
      EXPECT_EQ(expected, ReadAll(&streamed));
    }
  }
}

TEST_F(TextSourceTest, StreamedSourceReturnsToWhatItKeeps) {
  const std::string path = Write("k.txt", "one\ntwo\nthree\nfour\nfive");
  TextSource source;
  ASSERT_TRUE(OpenTextStream(path, &source, 3));
  ASSERT_TRUE(ReadLine(&source));
  // Keep marks a position whose bytes the stream must hold while 3-byte pieces are read far past
  // it. Setting Pos back to Keep replays from the second line, and kKeepNothing releases the hold.
  source.Keep = source.Pos;
  std::vector<std::string> first;
  while (ReadLine(&source)) first.push_back(source.Line);
  source.Pos = source.Keep;
  source.Keep = kKeepNothing;
  std::vector<std::string> again;
  while (ReadLine(&source)) again.push_back(source.Line);
  EXPECT_EQ((std::vector<std::string>{"two", "three", "four", "five"}), first);
  EXPECT_EQ(first, again);
  CloseTextSource(&source);
}

// Builds a Write document: a 128-byte header starting with eight given bytes, the text from offset
// 128, and zero padding to 600 bytes. The text's end is stored as a little-endian 32-bit value at
// offsets 14 to 17; for "Hello\r\nworld" it is 128 + 12 = 140.
std::string WriteDocument(std::string_view text) {
  std::string bytes(128, '\0');
  bytes.replace(0, 8, std::string_view("\x31\xBE\0\0\0\xAB\0\0", 8));
  bytes += text;
  const auto end = static_cast<std::uint32_t>(bytes.size());
  for (int i = 0; i < 4; ++i) bytes[14 + i] = static_cast<char>((end >> (8 * i)) & 0xFF);
  bytes.resize(600, '\0');  // formatting pages follow the text
  return bytes;
}

// Builds a Word document: two given leading bytes, the text at offset 340, and its begin and end
// stored little-endian at offsets 24 and 28. For "Word\rtext" these are 340 and 349, and 20 zero
// bytes follow the end.
std::string WordDocument(std::string_view text) {
  std::string bytes(400, '\0');
  bytes[0] = '\xDB';
  bytes[1] = '\xA5';
  const std::uint32_t begin = 340;
  const auto end = static_cast<std::uint32_t>(begin + text.size());
  bytes.resize(end + 20, '\0');
  bytes.replace(begin, text.size(), text);
  for (int i = 0; i < 4; ++i) {
    bytes[24 + i] = static_cast<char>((begin >> (8 * i)) & 0xFF);
    bytes[28 + i] = static_cast<char>((end >> (8 * i)) & 0xFF);
  }
  return bytes;
}

TEST_F(TextSourceTest, DocumentsGiveTheirTextAndBinaryFilesAreRefused) {
  EXPECT_EQ((std::vector<std::string>{"Hello", "world"}),
            Lines(Write("a.wri", WriteDocument("Hello\r\nworld"))));
  EXPECT_EQ((std::vector<std::string>{"Word", "text"}),
            Lines(Write("a.doc", WordDocument("Word\rtext"))));
  // An executable header padded with zero bytes matches no known document, so it is refused as an
  // unknown format.
  std::string binary =
      "\x7F"
      "ELF";
  binary.append(600, '\0');
  const std::string path = Write("a.bin", binary);
  EXPECT_EQ(std::vector<std::string>{"<refused>"}, Lines(path));
  ASSERT_FALSE(Shown().empty());
  EXPECT_EQ("File '" + path + "' is in an unknown format.", Shown().back());
  // A Write header whose text end lies past the file is refused, never read past its end.
  std::string cut = WriteDocument("abc");
  // Byte 16 is the third byte of the end value, so 0x7F there puts the end near 0x7F0000, far past
  // the 600-byte file.
  cut[16] = '\x7F';
  EXPECT_EQ(std::vector<std::string>{"<refused>"}, Lines(Write("cut.wri", cut)));
}

TEST_F(TextSourceTest, MissingFileShowsCannotOpen) {
  const std::string path = dir_.File("absent.txt");
  EXPECT_EQ(std::vector<std::string>{"<refused>"}, Lines(path));
  ASSERT_FALSE(Shown().empty());
  EXPECT_EQ("Cannot open '" + path + "'.", Shown().back());
}

// A hand-made SZDD stream: literals, a back reference into the text and one into the initial
// window of spaces; the stream stops at the announced length.
TEST_F(TextSourceTest, SzddExpandsLiteralsAndReferences) {
  // The header is the magic, the byte 'A', a zero byte and the expanded length, 12, in four
  // little-endian bytes.
  std::string bytes(kSzddMagic);
  bytes += 'A';
  bytes += '\0';
  const std::string expected = "abcabcab   Z";
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((expected.size() >> (8 * i)) & 0xFF);
  // Window position of the first byte is 4080 (0xFF0): "abc" is at 0xFF0..0xFF2.
  bytes += '\x27';  // three literals, two pairs, a literal
  bytes += "abc";
  // Copying 5 bytes from 0xFF0 while writing from 0xFF3 reads back bytes just written, giving
  // abcab after abc.
  bytes += '\xF0';  // offset 0xFF0, length 5
  bytes += '\xF2';
  // The window starts filled with spaces, so three bytes from offset 0 are three spaces before Z.
  bytes += '\x00';  // offset 0x000 (spaces), length 3
  bytes += '\x00';
  bytes += 'Z';
  std::string out;
  ASSERT_TRUE(ExpandSzdd(bytes, &out));
  EXPECT_EQ(expected, out);
  EXPECT_EQ(std::vector<std::string>{expected}, Lines(Write("t.tx_", bytes)));
  std::string not_szdd = "plain";
  // Text without the magic is refused, and so is the stream cut to its first 12 bytes.
  EXPECT_FALSE(ExpandSzdd(not_szdd, &out));
  EXPECT_FALSE(ExpandSzdd(bytes.substr(0, 12), &out));
}

TEST_F(TextSourceTest, SzddFromMscompressReadsLikeItsOriginal) {
  // Runs only where the mscompress tool is found by the shell, and compares a really compressed
  // file with its plain source.
  if (std::system("command -v mscompress >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "mscompress is not installed";
  }
  std::string text;
  // 300 lines drawn from 17 repeated forms give the compressor back references to use.
  for (int i = 0; i < 300; ++i) text += "Line " + std::to_string(i % 17) + " of the same words\n";
  const std::string plain = Write("orig.txt", text);
  // The tool writes the compressed copy beside the original, its name ending in "_".
  const std::string command = "mscompress '" + plain + "' 2>/dev/null";
  ASSERT_EQ(0, std::system(command.c_str()));
  const std::string packed = plain + "_";
  std::string bytes;
  ASSERT_TRUE(platform::ReadWholeFile(packed, &bytes));
  ASSERT_TRUE(IsSzdd(bytes));
  const std::vector<std::string> original = Lines(plain);
  // Opening the packed file expands it, so it reads as the same 300 lines as the plain file.
  EXPECT_EQ(original, Lines(packed));
  EXPECT_EQ(300u, original.size());
}

}  // namespace
}  // namespace definitions
