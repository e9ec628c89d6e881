/*
 * Splits lines of text into words and menu-like title paths into steps, and checks the results and
 * the exact error messages against tables. Words separate at white space, and a word that begins
 * with a quotation mark is read as a JSON string. Paths separate at " > " and use the same quoting
 * for a title that holds the separator itself. A second path reader also takes a number after a
 * step, which picks one of several items with the same title. Each reader reports failure through
 * its result and puts the reason in the error string passed to it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/runner/CommandLine.h"

namespace command_line_test {

namespace {

using Words = std::vector<std::string>;

// A quotation mark has a meaning only at the start of a word. In the case of a"b c" the first word
// begins with a letter, so the blank still separates and both marks stay in the words.
TEST(CommandLine, QuotedWordsAreJSONStrings) {
  const std::pair<const char*, Words> cases[] = {
      {R"(fault hang com.example.Editor)", {"fault", "hang", "com.example.Editor"}},
      {"  a\t b  ", {"a", "b"}},
      {R"(answer alert "Don't Save")", {"answer", "alert", "Don't Save"}},
      {R"("" x)", {"", "x"}},
      {R"("\" \\ \/ \b \f \n \r \t")", {"\" \\ / \b \f \n \r \t"}},
      {R"("\u00e9\u4e2d")", {"\u00e9\u4e2d"}},
      {R"("\ud83d\ude00")", {"\U0001F600"}},  // a surrogate pair is one character
      {R"(a"b c")", {"a\"b", "c\""}},         // quotes inside a bare word are the word's own
      {R"(x\"y)", {"x\\\"y"}},
  };
  for (const auto& [line, words] : cases) {
    std::string error;
    auto split = sim::splitCommandLine(line, &error);
    // The assertion stops the test before the result is dereferenced, and prints the reader's own
    // reason.
    ASSERT_TRUE(split) << line << ": " << error;
    EXPECT_EQ(*split, words) << line;
  }
}

// In the second case the backslash escapes the last quotation mark, so that mark is part of the
// string and nothing closes it. The messages are compared whole, quoted argument included, so a
// change of wording breaks these cases.
TEST(CommandLine, BadQuotingIsAnError) {
  const std::pair<const char*, const char*> cases[] = {
      {R"(fill "abc)", "unterminated quotation"},
      {R"(fill "abc\")", "unterminated quotation"},
      {R"(fill "a\qb")", R"(bad quoted argument "a\qb": forbidden character after backslash)"},
      {R"(fill "\u12")", R"(bad quoted argument "\u12": '\u' must be followed by 4 hex digits)"},
      {R"(fill "\ud83d")",
       R"(bad quoted argument "\ud83d": surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF)"},
      {R"(fill "\ude00")", R"(bad quoted argument "\ude00": surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF)"},
      {"fill \"a\tb\"",
       "bad quoted argument \"a\tb\": control character U+0009 (HT) must be escaped to \\u0009 or \\t"},
      {"fill \"\xff\"", "bad quoted argument \"\xff\": ill-formed UTF-8 byte"},
      {R"(fill "a"b)", "a quoted argument must end at white space"},
  };
  for (const auto& [line, message] : cases) {
    std::string error;
    EXPECT_FALSE(sim::splitCommandLine(line, &error)) << line;
    EXPECT_EQ(error, message) << line;
  }
}

TEST(CommandLine, TheRestOfTheLineIsTakenAsWritten) {
  sim::CommandLineReader reader(R"(defaults  write "My Key"   ["a ", "b"]  )");
  std::string error;
  EXPECT_EQ(reader.word(&error), "defaults");
  EXPECT_EQ(reader.word(&error), "write");
  EXPECT_EQ(reader.word(&error), "My Key");
  // The blanks before the rest are dropped, but the two at its end, the quotation marks and the
  // inner blank in "a " all stay. A value with a syntax of its own can therefore follow the words
  // unchanged.
  EXPECT_EQ(reader.rest(), R"(["a ", "b"]  )");
  EXPECT_TRUE(error.empty());
}

// The separator is the sign with a blank on both sides: "A>B > C" has two steps and "A >" only
// one. In "A >  > B" the second separator begins right where the first one ends, which leaves an
// empty step between them.
TEST(TitlePath, StepsSplitAtTheSeparatorAndQuotedStepsStayWhole) {
  const std::pair<const char*, Words> cases[] = {
      {"Copy", {"Copy"}},
      {"Edit > Find > Find…", {"Edit", "Find", "Find…"}},
      {"Two  Spaces", {"Two  Spaces"}},
      {"A>B > C", {"A>B", "C"}},
      {"A >", {"A >"}},
      {R"("A > B")", {"A > B"}},
      {R"(Share > "Mail > Inbox" > Now)", {"Share", "Mail > Inbox", "Now"}},
      {R"("Say \"hi\"\nthere")", {"Say \"hi\"\nthere"}},
      {R"(Say "hi")", {"Say \"hi\""}},  // a quote inside a bare step is the title's own
      {"A >  > B", {"A", "", "B"}},
  };
  for (const auto& [text, steps] : cases) {
    std::string error;
    auto path = sim::splitTitlePath(text, &error);
    ASSERT_TRUE(path) << text << ": " << error;
    EXPECT_EQ(*path, steps) << text;
  }
  // A quoted step may be followed only by the end or by a separator. Bad escapes inside it give
  // the same message as in a command line.
  const std::pair<const char*, const char*> bad[] = {
      {R"("A > B)", "unterminated quotation"},
      {R"("A" B)", R"(a quoted title must end the path or come before " > ")"},
      {R"(A > "B\x")", R"(bad quoted argument "B\x": forbidden character after backslash)"},
  };
  for (const auto& [text, message] : bad) {
    std::string error;
    EXPECT_FALSE(sim::splitTitlePath(text, &error)) << text;
    EXPECT_EQ(error, message) << text;
  }
}

}  // namespace

namespace {

// A step without a number counts as the first. Only the last number is taken off, so "A #2 #3" is
// the third item titled "A #2". The number needs exactly one blank before it: "A  #2" keeps the
// other blank in its title, and "#2" with none is a title as a whole.
TEST(TitlePath, ANumberedStepNamesTheNthItemWithItsTitle) {
  using Steps = std::vector<sim::TitleStep>;
  const std::pair<const char*, Steps> cases[] = {
      {"Report.txt #2", {{"Report.txt", 2}}},
      {"File > Open Recent > Report.txt #2", {{"File", 1}, {"Open Recent", 1}, {"Report.txt", 2}}},
      {"A #1 > B #10", {{"A", 1}, {"B", 10}}},
      {"A #2 #3", {{"A #2", 3}}},
      {"Issue #", {{"Issue #", 1}}},  // not a number: the title's own
      {"Issue #x2", {{"Issue #x2", 1}}},
      {"#2", {{"#2", 1}}},
      {"A  #2", {{"A ", 2}}},
      {R"("A #2")", {{"A #2", 1}}},  // a quoted step is its title exactly
      {R"("A #2" #3 > B)", {{"A #2", 3}, {"B", 1}}},
      {R"("A > B" #2)", {{"A > B", 2}}},
  };
  for (const auto& [text, steps] : cases) {
    std::string error;
    auto path = sim::splitTitleSteps(text, &error);
    ASSERT_TRUE(path) << text << ": " << error;
    EXPECT_EQ(*path, steps) << text;
  }
  // A number too long for an integer type is refused with the same message as 0 or 1000001, so it
  // neither wraps round nor turns into part of the title. After a quoted title the form is
  // stricter than after a bare one: a second blank before the number is an error.
  const std::pair<const char*, const char*> bad[] = {
      {"A #0", "a step's number counts from 1 to 1000000"},
      {"A #1000001", "a step's number counts from 1 to 1000000"},
      {"A #99999999999999999999999999", "a step's number counts from 1 to 1000000"},
      {R"("A" #0)", "a step's number counts from 1 to 1000000"},
      {R"("A" #2x)", R"(a quoted title must end the path or come before " > ")"},
      {R"("A"  #2)", R"(a quoted title must end the path or come before " > ")"},
  };
  for (const auto& [text, message] : bad) {
    std::string error;
    EXPECT_FALSE(sim::splitTitleSteps(text, &error)) << text;
    EXPECT_EQ(error, message) << text;
  }
  // The plain reader keeps such steps as written.
  std::string error;
  // The two readers differ on purpose: here the number stays in the title, so callers that need
  // the count have to use the other one.
  EXPECT_EQ(sim::splitTitlePath("A #2", &error), (std::vector<std::string>{"A #2"}));
}

}  // namespace

}  // namespace command_line_test
