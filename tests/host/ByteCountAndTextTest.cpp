// The byte-count formatter and the text checks that names go through.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "host/coding/ByteCount.h"
#include "host/coding/Text.h"
#include "host/gfx/Text.h"

namespace byte_count_and_text_test {

namespace {

TEST(ByteCount, WritesDecimalUnitsWithTheirFractionDigits) {
  struct Case {
    std::int64_t bytes;
    const char* text;
  };
  const Case cases[] = {
      {0, "Zero KB"},
      {1, "1 byte"},
      {999, "999 bytes"},
      {1000, "1 KB"},
      {1499, "1 KB"},
      {1500, "2 KB"},
      {999'499, "999 KB"},
      {999'500, "1 MB"},  // rounds up into the next unit
      {1'250'000, "1.3 MB"},
      {2'000'000, "2 MB"},
      {16'000'000'000, "16 GB"},
      {32'010'000'000, "32.01 GB"},
      {32'005'000'000, "32.01 GB"},
      {32'004'999'999, "32 GB"},
      {1'500'000'000'000, "1.5 TB"},
      {999'995'000'000'000, "1 PB"},
      {std::numeric_limits<std::int64_t>::max(), "9.22 EB"},
      {-1500, "-2 KB"},
      {std::numeric_limits<std::int64_t>::min(), "-9.22 EB"},
  };
  for (const auto& c : cases) EXPECT_EQ(host::coding::stringFromByteCount(c.bytes), c.text) << c.bytes;
}

TEST(NameText, LineBreaksAndUserPerceivedCharacters) {
  for (const char* text : {"a\nb", "a\rb", "a\vb", "a\fb", "a\xc2\x85", "\xe2\x80\xa8", "\xe2\x80\xa9x"})
    EXPECT_TRUE(host::coding::containsLineBreak(text)) << text;
  for (const char* text : {"", "a b\tc", "a\xc2\xa0", "\xe2\x80\x8b"})
    EXPECT_FALSE(host::coding::containsLineBreak(text)) << text;

  EXPECT_EQ(host::gfx::countOfCharacters(""), 0u);
  EXPECT_EQ(host::gfx::countOfCharacters("USB"), 3u);
  // A letter with its accent, a flag and a family emoji joined by zero-width joiners are one each.
  EXPECT_EQ(host::gfx::countOfCharacters("e\xcc\x81"), 1u);
  EXPECT_EQ(host::gfx::countOfCharacters("\xf0\x9f\x87\xac\xf0\x9f\x87\xa7"), 1u);
  EXPECT_EQ(host::gfx::countOfCharacters("\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7x"),
            2u);
  EXPECT_EQ(host::gfx::countOfCharacters("\r\n"), 1u);

  const std::string accented =
      "e\xcc\x81"
      "e\xcc\x81"
      "e\xcc\x81";
  struct Case {
    std::string text;
    std::size_t count;
    std::string prefix;
  } cases[] = {
      {"abc", 5, "abc"},
      {"abcde", 5, "abcde"},
      {"abcdef", 5, "abcde"},
      // Nine bytes, three characters.
      {accented, 4, accented},
      {accented, 2, accented.substr(0, 6)},
      // A malformed byte is kept while the text is whole, and is a replacement character in a prefix.
      {"a\xff", 3, "a\xff"},
      {"a\xff"
       "b",
       2, "a\xef\xbf\xbd"},
  };
  for (const auto& c : cases) EXPECT_EQ(host::gfx::prefixOfCharacters(c.text, c.count), c.prefix) << c.text;
}

}  // namespace

}  // namespace byte_count_and_text_test
