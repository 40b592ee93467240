/*
 * Checks the packed record-number format both ways. PackRecordNumbers and PackedListSize must give
 * exact expected bytes, and UnpackRecordNumbers and AppendUnpackedNumbers must give back the list.
 * Lists that cannot be packed and damaged bytes must be refused with outputs untouched, and
 * AppendToPackedList must match repacking the longer list. The expected bytes show the layout: a
 * four-byte big-endian first number, then steps of 1 as the byte 1 plus a run count up to 255,
 * other steps below 128 as one byte, steps up to 32767 as two bytes with the top bit set, and
 * larger gaps as a zero byte and three bytes of the number.
 */
#include "search/packed_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace search {
namespace {

// One expected encoding: Numbers packs to exactly Bytes, and Bytes unpacks back to Numbers.
struct PackCase {
  const char* Name;
  std::vector<std::uint32_t> Numbers;
  std::vector<std::uint8_t> Bytes;
};

// Gives count consecutive numbers from `from`, e.g. Range(10, 3) is 10, 11, 12, so it builds runs
// of steps of 1.
std::vector<std::uint32_t> Range(std::uint32_t from, std::uint32_t count) {
  std::vector<std::uint32_t> numbers;
  for (std::uint32_t i = 0; i < count; ++i) numbers.push_back(from + i);
  return numbers;
}

// Worked example: 5 is 0,0,0,5; 6, 7, 8 are three steps of 1, written 1,3; the step 200-8=192 is
// over 127, so two bytes 0x80C0. Range(10, 256) has 255 steps, one pair; Range(10, 257) needs a
// second pair 1,1.
const PackCase kPackCases[] = {
    {"worked example", {5, 6, 7, 8, 200}, {0, 0, 0, 5, 1, 3, 0x80, 0xC0}},
    {"empty", {}, {}},
    {"one number", {0x123456}, {0x00, 0x12, 0x34, 0x56}},
    {"largest one-byte step", {0, 127}, {0, 0, 0, 0, 127}},
    {"smallest two-byte step", {0, 128}, {0, 0, 0, 0, 0x80, 0x80}},
    {"largest two-byte step", {0, 32767}, {0, 0, 0, 0, 0xFF, 0xFF}},
    {"absolute above two bytes", {0, 32768}, {0, 0, 0, 0, 0x00, 0x00, 0x80, 0x00}},
    {"run of 255 in one pair", Range(10, 256), {0, 0, 0, 10, 1, 255}},
    {"run of 256 continues", Range(10, 257), {0, 0, 0, 10, 1, 255, 1, 1}},
    {"step of 2 is not a run", {1, 3, 4}, {0, 0, 0, 1, 2, 1, 1}},
};

TEST(PackedList, PacksAndUnpacksCases) {
  for (const PackCase& c : kPackCases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(PackRecordNumbers(c.Numbers, &bytes));
    EXPECT_EQ(c.Bytes, bytes);
    EXPECT_EQ(c.Bytes.size(), PackedListSize(c.Numbers));
    // Seeded with 99 to show that unpacking replaces what the vector held.
    std::vector<std::uint32_t> back = {99};
    ASSERT_TRUE(UnpackRecordNumbers(bytes, &back));
    EXPECT_EQ(c.Numbers, back);
    // Appended after what the list held, which stays.
    std::vector<std::uint32_t> appended = {99};
    ASSERT_TRUE(AppendUnpackedNumbers(bytes, &appended));
    // back now equals Numbers, so 99 in front is what appending to {99} must give.
    back.insert(back.begin(), 99);
    EXPECT_EQ(back, appended);
  }
}

TEST(PackedList, RefusesListsItCannotWrite) {
  const std::vector<std::uint32_t> kBad[] = {
      {5, 5},                   // repeat
      {6, 5},                   // descending
      {1, kPackedNumberLimit},  // a later number needs its top byte
  };
  for (const auto& numbers : kBad) {
    // The 7 must survive a refusal, since no partial bytes may be left behind.
    std::vector<std::uint8_t> bytes = {7};
    EXPECT_FALSE(PackRecordNumbers(numbers, &bytes));
    EXPECT_EQ(std::vector<std::uint8_t>{7}, bytes);
    EXPECT_EQ(0u, PackedListSize(numbers));
  }
}

TEST(PackedList, RejectsDamagedBytes) {
  struct Bad {
    const char* Name;
    std::vector<std::uint8_t> Bytes;
  };
  // Each case is cut mid-item, fails to rise or passes 32 bits; the last decodes 5, 7, 10, a run
  // to 210 and 214 before a cut two-byte step.
  const Bad kBad[] = {
      {"short first number", {0, 0, 5}},
      {"run without count", {0, 0, 0, 5, 1}},
      {"two-byte step cut", {0, 0, 0, 5, 0x81}},
      {"absolute cut", {0, 0, 0, 5, 0, 0, 9}},
      {"absolute not ascending", {0, 0, 0, 5, 0, 0, 0, 4}},
      {"run past 32 bits", {0xFF, 0xFF, 0xFF, 0xFF, 1, 1}},
      {"one-byte step past 32 bits", {0xFF, 0xFF, 0xFF, 0xFF, 2}},
      {"two-byte step of 0", {0, 0, 0, 5, 0x80, 0}},
      {"damage after many numbers", {0, 0, 0, 5, 2, 3, 1, 200, 4, 0x85}},
  };
  for (const Bad& c : kBad) {
    SCOPED_TRACE(c.Name);
    std::vector<std::uint32_t> numbers = {42};
    EXPECT_FALSE(UnpackRecordNumbers(c.Bytes, &numbers));
    EXPECT_EQ(std::vector<std::uint32_t>{42}, numbers);
    EXPECT_FALSE(AppendUnpackedNumbers(c.Bytes, &numbers));
    EXPECT_EQ(std::vector<std::uint32_t>{42}, numbers);
  }
}

TEST(PackedList, RoundTripsMixedSteps) {
  std::vector<std::uint32_t> numbers;
  std::uint32_t n = 3;
  std::uint32_t seed = 12345;
  // Stops early so the largest step, under 60000, keeps every number below kPackedNumberLimit.
  for (int i = 0; i < 5000 && n < kPackedNumberLimit - 70000; ++i) {
    seed = seed * 1103515245u + 12345u;
    // Kinds 0 to 3 give a step of 1, a one-byte step, a two-byte step and an absolute number.
    const std::uint32_t kind = (seed >> 16) % 4;
    n += kind == 0   ? 1
         : kind == 1 ? 2 + (seed >> 20) % 126
         : kind == 2 ? 128 + (seed >> 8) % 32640
                     : 40000 + (seed >> 8) % 20000;
    numbers.push_back(n);
  }
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(PackRecordNumbers(numbers, &bytes));
  std::vector<std::uint32_t> back;
  ASSERT_TRUE(UnpackRecordNumbers(bytes, &back));
  EXPECT_EQ(numbers, back);
}

// Appending without unpacking gives the bytes a full packing of the longer list gives.
TEST(PackedList, AppendingMatchesPackingTheLongerList) {
  struct Case {
    const char* Name;
    std::vector<std::uint32_t> Numbers;
    std::uint32_t Added;
  };
  // Covers each kind of final item: a run to lengthen, a full run of 255, and numbers reached by
  // one-byte, two-byte and absolute items.
  const Case kCases[] = {
      {"extends a run", {5, 6, 7}, 8},
      {"starts a run", {5, 7}, 8},
      {"full run starts another", Range(1, 256), 257},
      {"one-byte step", {5}, 100},
      {"two-byte step", {5, 6}, 5000},
      {"absolute", {5, 6}, 900000},
      {"after absolute", {5, 900000}, 900001},
      {"after two-byte step", {5, 5000}, 5001},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(PackRecordNumbers(c.Numbers, &bytes));
    std::vector<std::uint8_t> appended;
    ASSERT_TRUE(AppendToPackedList(bytes, c.Added, &appended));
    std::vector<std::uint32_t> longer = c.Numbers;
    longer.push_back(c.Added);
    std::vector<std::uint8_t> expected;
    ASSERT_TRUE(PackRecordNumbers(longer, &expected));
    EXPECT_EQ(expected, appended);
  }
  // Holds 5, 6, 7, so adding 7 is not ascending.
  std::vector<std::uint8_t> bytes = {0, 0, 0, 5, 1, 2};
  std::vector<std::uint8_t> out = {9};
  EXPECT_FALSE(AppendToPackedList(bytes, 7, &out));  // not above the last number
  // A cut two-byte step; out must still be {9} after both refusals.
  EXPECT_FALSE(AppendToPackedList(std::vector<std::uint8_t>{0, 0, 0, 5, 0x81}, 9, &out));
  EXPECT_EQ(std::vector<std::uint8_t>{9}, out);
}

}  // namespace
}  // namespace search
