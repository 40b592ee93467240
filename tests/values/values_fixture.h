// A known state for tests of typed values: default international settings, no view flags, and a
// character table in which letters, digits and "_" make words.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/settings.h"
#include "values/char_value_table.h"
#include "values/intl_settings.h"

namespace values_testing {

// Letters and digits get their own sort values, upper and lower case alike; every other byte is
// a separator. Enough to tell word characters from punctuation.
inline values::CharValueTable WordTable() {
  values::CharValueTable table;
  table.Values.fill(values::kSeparator);
  table.Values['_'] = 0;
  for (int c = '0'; c <= '9'; ++c)
    table.Values[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(4 + c - '0');
  for (int c = 'a'; c <= 'z'; ++c) {
    const auto v = static_cast<std::uint8_t>(20 + c - 'a');
    table.Values[static_cast<std::size_t>(c)] = v;
    table.Values[static_cast<std::size_t>(c - 'a' + 'A')] = v;
  }
  table.Values[0xE9] = 24;  // e acute folds onto e
  table.Values[0xC9] = 24;
  return table;
}

class ValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_intl_ = values::Intl();
    saved_flags_ = app::Settings().ViewFlags;
    values::Intl() = values::IntlSettings{};
    app::Settings().ViewFlags = 0;
  }
  void TearDown() override {
    values::Intl() = saved_intl_;
    app::Settings().ViewFlags = saved_flags_;
  }
  static void SetFlags(std::uint32_t flags) { app::Settings().ViewFlags = flags; }
  static values::IntlSettings& Intl() { return values::Intl(); }

  values::CharValueTable table_ = WordTable();

 private:
  values::IntlSettings saved_intl_;
  std::uint32_t saved_flags_ = 0;
};

}  // namespace values_testing
