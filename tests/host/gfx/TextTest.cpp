#include <gtest/gtest.h>

#include <string>

#include "host/gfx/Text.h"

namespace text_test {

using host::gfx::fittedText;
using host::gfx::Font;
using host::gfx::LineBreakMode;

namespace {

// In the 10-point system font "a" and "b" are 5.56 points wide and the ellipsis 10.
TEST(FittedText, ShortensOnlyWhatDoesNotFit) {
  const auto font = Font::systemFont(10);
  struct Case {
    const char* text;
    double width;
    LineBreakMode mode;
    const char* expected;
  };
  const Case cases[] = {
      {"abab", 22.24, LineBreakMode::truncatingMiddle, "abab"},
      {"aaaabbbb", 30, LineBreakMode::truncatingMiddle, "aa\u2026b"},
      {"aaaabbbb", 36, LineBreakMode::truncatingMiddle, "aa\u2026bb"},
      {"aaaabbbb", 36, LineBreakMode::truncatingTail, "aaaa\u2026"},
      {"aaaabbbb", 10, LineBreakMode::clipping, "aaaabbbb"},
      {"aaaabbbb", 10, LineBreakMode::truncatingMiddle, "\u2026"},
      {"aaaabbbb", 9, LineBreakMode::truncatingMiddle, ""},
      // A letter with its combining accent is never split.
      {"e\u0301e\u0301e\u0301e\u0301e\u0301", 25, LineBreakMode::truncatingMiddle, "e\u0301\u2026e\u0301"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fittedText(c.text, font, c.width, c.mode), c.expected);
  }
}

}  // namespace

}  // namespace text_test
