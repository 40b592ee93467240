/*
 * Tests the record file header: version numbers read from the stamp, the header image encoded and
 * decoded byte for byte, Macintosh byte order, reading and classifying files, when the checksum is
 * stored, where records start, and password scrambling. MakeHeaderBytes builds each image from
 * NewHeader with a chosen magic, stamp and checksum, and the read cases write that image out cut
 * to a chosen size.
 */
#include "storage/header.h"

#include <cstring>

#include "platform/file.h"
#include "storage/checksum.h"
#include "storage/file_kind.h"
#include "storage/password.h"
#include "storage/version.h"
#include "storage_test_support.h"

namespace storage {
namespace {

using storage_test::StorageTest;

struct VersionCase {
  std::string_view Stamp;
  std::uint32_t Number;
};
// The number is year times 100 plus month, and years below 90 count 100 more, so "Jan00" gives
// 10001 and "Jan89" gives 18901. A month name that does not match counts as 0, so "Jul95" gives
// 9500.
constexpr VersionCase kVersionCases[] = {
    {"Jan95", 9501}, {"Jan99", 9901}, {"Dec99", 9912}, {"Jan00", 10001},  // 00 is 2000
    {"Jly95", 9507}, {"Jul95", 9500},  // July is spelled "Jly"; "Jul" no month
    {"Jun94", 9406}, {"May94", 9405}, {"Apr93", 9304}, {"Jan89", 18901},  // 89 is 2089
    {"Jan90", 9001}, {"jan95", 9500},  // month names match in letter case
    {"", 10000},     {"Jan", 10001},   // no year digits: year 0
};

TEST(VersionNumber, Cases) {
  for (const VersionCase& c : kVersionCases) {
    SCOPED_TRACE(c.Stamp);
    EXPECT_EQ(c.Number, VersionNumber(c.Stamp));
  }
  // The running system's own stamp reads as 9901.
  EXPECT_EQ(9901u, SystemVersionNumber());
}

// A header image with the given magic and stamp, its checksum right or wrong.
HeaderBytes MakeHeaderBytes(std::string_view magic, std::string_view stamp, bool good_checksum) {
  // The seed 0x12345678 is what the read cases expect in Random after a successful read.
  TexHeader h = NewHeader(1252, 0x12345678);
  h.AppName = {};
  // At most six magic bytes are copied and the rest stay zero, so a five-byte view ending in \0
  // places its zero byte on purpose.
  std::memcpy(h.AppName.data(), magic.data(), std::min<std::size_t>(magic.size(), 6));
  h.TexVersion = {};
  std::memcpy(h.TexVersion.data(), stamp.data(), stamp.size());
  // FirstRecordOffset adds this 17 for 9304 stamps.
  h.StopCrc = 17;
  // The checksum is taken after every other field is set; adding 1 spoils it for the bad-checksum
  // cases.
  h.AltStopCrc = HeaderChecksum(h) + (good_checksum ? 0 : 1);
  return EncodeHeader(h);
}

TEST(Header, NewHeaderBytes) {
  TexHeader h = NewHeader(1252, 0xA1B2C3D4);
  h.Password = ScramblePassword("ab");
  h.ChildX = -2;
  h.ChildState = 3;
  const HeaderBytes b = EncodeHeader(h);
  const std::uint8_t expected_start[] = {'q', 'W', 'i', 'n', 0,   0, 0xE4, 0x04,  // 1252
                                         'J', 'a', 'n', '9', '5', 0, 85,   0};
  EXPECT_EQ(0, std::memcmp(expected_start, b.data(), sizeof expected_start));
  // Random sits at bytes 26 to 29, low byte first.
  EXPECT_EQ(0xD4, b[26]);  // Random, little-endian
  EXPECT_EQ(0xA1, b[29]);
  // Each password character is XORed with 9 plus its position, so 'a' at byte 34 uses 9 and 'b' at
  // byte 35 uses 10; a zero byte ends it.
  EXPECT_EQ('a' ^ 9, b[34]);
  EXPECT_EQ('b' ^ 10, b[35]);
  EXPECT_EQ(0, b[36]);
  EXPECT_EQ(0xFE, b[50]);  // Child X -2
  EXPECT_EQ(0xFF, b[51]);
  EXPECT_EQ(3, b[58]);
}

TEST(Header, DecodeEncodeKeepsEveryByte) {
  // Both this system's magic and the Macintosh magic are tried, with filler bytes i*37+5 so that a
  // lost or moved byte would show in the round trip.
  for (std::string_view magic : {std::string_view("qWin\0\x7f", 6), std::string_view("QRTX\1\2")}) {
    HeaderBytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 5);
    std::memcpy(bytes.data(), magic.data(), 6);
    EXPECT_EQ(bytes, EncodeHeader(DecodeHeader(bytes)));
  }
}

TEST(Header, MacintoshNumbersAreBigEndian) {
  HeaderBytes bytes{};
  std::memcpy(bytes.data(), "QRTX", 4);
  // The bytes 0x04 0xE4 read big-endian give code page 1252, and 0x10 in the last byte of 46..49
  // gives StopCrc 16.
  bytes[6] = 0x04;
  bytes[7] = 0xE4;
  bytes[46] = 0x00;
  bytes[49] = 0x10;
  const TexHeader h = DecodeHeader(bytes);
  EXPECT_TRUE(IsMacintoshHeader(h));
  EXPECT_EQ(1252, h.CodePage);
  EXPECT_EQ(16u, h.StopCrc);
}

struct ReadCase {
  const char* Name;
  std::string_view Magic;
  std::string_view Stamp;
  bool GoodChecksum;
  std::size_t Size;  // bytes of the file
  bool Reads;        // ReadHeader
  FileKind Kind;     // ClassifyFile
};
// Only stamps from 9406 on have their checksum checked. An upper-case magic still reads but is not
// a database, a magic without its zero byte fails, and 63 bytes are too short.
const ReadCase kReadCases[] = {
    {"current", std::string_view("qWin\0", 5), "Jan95", true, 64, true, FileKind::kThisSystem},
    {"bad checksum", std::string_view("qWin\0", 5), "Jan95", false, 64, false,
     FileKind::kThisSystem},
    {"9405 unchecked", std::string_view("qWin\0", 5), "May94", false, 64, true,
     FileKind::kThisSystem},
    {"9406 checked", std::string_view("qWin\0", 5), "Jun94", false, 64, false,
     FileKind::kThisSystem},
    {"9406 good", std::string_view("qWin\0", 5), "Jun94", true, 64, true, FileKind::kThisSystem},
    {"upper case", std::string_view("QWIN\0", 5), "Jan95", true, 64, true, FileKind::kNotDatabase},
    {"no zero byte", "qWinX", "Jan95", true, 64, false, FileKind::kNotDatabase},
    {"macintosh", "QRTX", "Jan95", true, 64, true, FileKind::kMacintoshGeneration},
    {"short", std::string_view("qWin\0", 5), "Jan95", true, 63, false, FileKind::kNotDatabase},
    {"other", "ABCD", "Jan95", true, 64, false, FileKind::kNotDatabase},
};

using HeaderFile = StorageTest;

TEST_F(HeaderFile, ReadHeaderAndClassifyFile) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.Name);
    const HeaderBytes bytes = MakeHeaderBytes(c.Magic, c.Stamp, c.GoodChecksum);
    const std::string path = Path("h.tex");
    storage_test::WriteFileBytes(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), c.Size));
    platform::File file;
    ASSERT_TRUE(platform::OpenFile(path, platform::Access::kRead, platform::Share::kAll, &file));
    TexHeader header;
    // Random is preset so the test can show that a failed read leaves the header untouched.
    header.Random = 99;
    app::LogClear();
    EXPECT_EQ(c.Reads, ReadHeader(file, &header));
    EXPECT_EQ(c.Reads ? 0x12345678u : 99u, header.Random);  // unchanged on failure
    // Message 83 is logged exactly when the read fails.
    EXPECT_EQ(!c.Reads, Logged(83));
    EXPECT_EQ(c.Kind, ClassifyFile(path));
  }
}

TEST_F(HeaderFile, ClassifyFileKinds) {
  // A 64-byte file with 'i' at byte 0, 'f' at byte 12 and 16 at byte 13 classifies as the DOS
  // generation, with no message shown.
  std::string dos(64, '\0');
  dos[0] = 'i';
  dos[12] = 'f';
  dos[13] = 16;
  storage_test::WriteFileBytes(Path("dos.tex"), dos);
  EXPECT_EQ(FileKind::kDosGeneration, ClassifyFile(Path("dos.tex")));
  EXPECT_TRUE(Shown().empty());
  // A missing file is not a database, and the failed open is shown as a message.
  EXPECT_EQ(FileKind::kNotDatabase, ClassifyFile(Path("missing.tex")));
  ASSERT_EQ(1u, Shown().size());
  EXPECT_EQ("Cannot open '" + Path("missing.tex") + "'.", Shown()[0]);
}

TEST_F(HeaderFile, WriteHeaderStoresChecksumFrom9406) {
  for (std::string_view stamp : {"Jan95", "May94"}) {
    SCOPED_TRACE(stamp);
    const HeaderBytes bytes = MakeHeaderBytes(std::string_view("qWin\0", 5), stamp, false);
    TexHeader h = DecodeHeader(bytes);
    const std::uint32_t before = h.AltStopCrc;
    platform::File file;
    ASSERT_TRUE(platform::CreateFile(Path("w.tex"), platform::Share::kAll, &file));
    ASSERT_TRUE(WriteHeader(file, &h));
    // From 9406 on, WriteHeader stores the header checksum in AltStopCrc; a May94 header keeps its
    // old value.
    if (stamp == "Jan95") {
      EXPECT_EQ(HeaderChecksum(h), h.AltStopCrc);
    } else {
      EXPECT_EQ(before, h.AltStopCrc);  // before 9406 the field is the stopwords' checksum
    }
    TexHeader back;
    ASSERT_TRUE(ReadHeader(file, &back));
    // Reading the file back gives the same bytes that were written.
    EXPECT_EQ(EncodeHeader(h), EncodeHeader(back));
  }
}

TEST(Header, FirstRecordOffset) {
  TexHeader h = DecodeHeader(MakeHeaderBytes(std::string_view("qWin\0", 5), "Apr93", true));
  EXPECT_EQ(64u + 17u, FirstRecordOffset(h));  // 9304: the stopword text comes first
  h = DecodeHeader(MakeHeaderBytes(std::string_view("qWin\0", 5), "Mar93", true));
  // Before 9304 the records start right after the 64-byte header; a magic that is not recognised
  // gives kNoOffset.
  EXPECT_EQ(64u, FirstRecordOffset(h));
  h = DecodeHeader(MakeHeaderBytes("xWin", "Jan95", true));
  EXPECT_EQ(kNoOffset, FirstRecordOffset(h));
}

TEST(Password, ScrambleCompareAndCut) {
  const StoredPassword stored = ScramblePassword("Secret");
  EXPECT_EQ('S' ^ 9, stored[0]);
  EXPECT_EQ('t' ^ 14, stored[5]);
  EXPECT_EQ(0, stored[6]);
  EXPECT_EQ("Secret", UnscramblePassword(stored));
  EXPECT_TRUE(PasswordMatches(stored, "sECRET"));
  EXPECT_FALSE(PasswordMatches(stored, "Secre"));
  EXPECT_FALSE(HasPassword(ScramblePassword("")));
  // At most 11 characters are kept, so a 14-character password is cut to 11.
  EXPECT_EQ("abcdefghijk", UnscramblePassword(ScramblePassword("abcdefghijklmn")));
  StoredPassword damaged;
  damaged.fill(0x41);  // no terminator: read stops at 11 characters
  EXPECT_EQ(11u, UnscramblePassword(damaged).size());
}

}  // namespace
}  // namespace storage
