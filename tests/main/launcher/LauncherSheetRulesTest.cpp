// The decisions behind the contents window's sheets: the address a paste offers, what a display-name
// answer does to the alias, the sort pop-up's modes and the category-order table's moves.
#include <gtest/gtest.h>

#include "main/launcher/LauncherCategoryOrderTable.h"
#include "main/launcher/LauncherSheetRules.h"

namespace velmora {
namespace launcher_sheet_rules_test {

using host::fs::URL;
using Kind = LauncherItemKind;

// Unwraps the parsed URL without a check, so it may be used only with text that is known to parse.
URL url(const std::string& text) { return *URL::fromString(text); }

// The URL objects are tried first, then the url text, then the plain text. A source that yields no
// website passes the choice on to the next one, and the result is empty when all three fail.
TEST(LauncherPasteWebsite, ChoosesTheAddressInOrderOfTrust) {
  struct Case {
    const char* name;
    std::vector<URL> objects;
    std::optional<std::string> publicURL;
    std::optional<std::string> plain;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"an http object as it stands", {url("HTTP://Example.COM/")}, std::nullopt, "other.org", "HTTP://Example.COM/"},
      {"objects other than websites skipped",
       {url("mailto:a@b.c"), URL::fileURL("/tmp/x"), url("https://b.org/p")},
       "c.org",
       std::nullopt,
       "https://b.org/p"},
      {"only unusable objects fall to the url text",
       {url("ftp://a.org")},
       " d.org/page ",
       "e.org",
       "https://d.org/page"},
      {"url text that is no address falls to the plain text", {}, "not an address", "e.org", "https://e.org"},
      {"a single word becomes its https address", {}, std::nullopt, "example", "https://example"},
      {"plain text with a scheme kept", {}, std::nullopt, "\nhttp://f.org/a?b=1\t", "http://f.org/a?b=1"},
      {"other schemes in text refused", {}, "ftp://g.org", "file:///etc/hosts", std::nullopt},
      {"blank text refused", {}, "  ", "\n", std::nullopt},
      {"nothing at all", {}, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto found = websiteURLFromPasteboardContents({c.objects, c.publicURL, c.plain});
    // This has to be an ASSERT, because the comparison below unwraps the expected value whenever
    // an address was found.
    ASSERT_EQ(found.has_value(), c.expected.has_value());
    if (found) {
      EXPECT_EQ(found->absoluteString(), *c.expected);
    }
  }
}

// The answer and the typed text together give an action, which can be checked here without a
// window or a store. The alias text is filled in only for storeAlias and stays empty for the other
// actions.
TEST(LauncherDisplayName, AnswersDecideTheAlias) {
  using Action = DisplayNameChange::Action;
  struct Case {
    const char* name;
    int response;
    // A view with its own length lets one case carry a NUL in the middle; built from a plain
    // literal it would stop at "A".
    std::string_view text;
    DisplayNameChange expected;
  };
  // The text is trimmed before it is compared with the default name, and the comparison respects
  // case: "  Report.txt  " removes the alias, while "report.txt" is stored as one. Spaces inside a
  // name are kept.
  const Case cases[] = {
      {"save stores the trimmed name", 1000, "  Work notes\n", {Action::storeAlias, "Work notes"}},
      {"save keeps inner spaces", 1000, "A  B", {Action::storeAlias, "A  B"}},
      {"save of a blank name removes", 1000, " \t\n", {Action::removeAlias, ""}},
      {"save of the default name removes", 1000, "Report.txt", {Action::removeAlias, ""}},
      {"save of the default name in spaces removes", 1000, "  Report.txt  ", {Action::removeAlias, ""}},
      {"the default name in another case is an alias", 1000, "report.txt", {Action::storeAlias, "report.txt"}},
      {"save of a name holding a NUL is refused", 1000, std::string_view("A\0B", 3), {Action::refuse, ""}},
      {"use original name removes an edited name", 1001, "Edited", {Action::removeAlias, ""}},
      {"cancel changes nothing", 1002, "Edited", {Action::nothing, ""}},
      {"an unknown answer changes nothing", 0, "Edited", {Action::nothing, ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(displayNameChangeForResponse(c.response, c.text, "Report.txt"), c.expected);
  }
}

// The sheet turns positions into modes and back, so the two functions must undo each other for
// each mode, and the titles must stand in the same order.
TEST(LauncherSortSheet, PopUpPositionsAreTheModesInOrder) {
  const LauncherSortMode modes[] = {LauncherSortMode::manual, LauncherSortMode::nameAscending,
                                    LauncherSortMode::nameDescending, LauncherSortMode::newestFirst,
                                    LauncherSortMode::oldestFirst};
  for (int index = 0; index < 5; ++index) {
    EXPECT_EQ(launcherSortModeAtIndex(index), modes[index]);
    EXPECT_EQ(popUpIndexOfLauncherSortMode(modes[index]), index);
  }
  // The nearest positions outside the list on both sides give no mode instead of being held to the
  // first or last one.
  EXPECT_EQ(launcherSortModeAtIndex(-1), std::nullopt);
  EXPECT_EQ(launcherSortModeAtIndex(5), std::nullopt);
  EXPECT_STREQ(launcherSortModeTitles[1], "Name A–Z");
}

// A payload is one optional sign followed by digits and nothing else, and its value must be a row
// of the table.
TEST(LauncherCategoryOrder, PayloadsAreWholeDecimalRowIndexes) {
  struct Case {
    std::optional<std::string> payload;
    std::optional<std::size_t> row;
  };
  // The table has four rows here. "-0" and "002" pass because only the value counts, "4" parses
  // but is one past the last row, and the twenty nines do not fit a 64-bit integer, so they give
  // nothing instead of a wrapped number.
  const Case cases[] = {
      {"0", 0},
      {"3", 3},
      {"+2", 2},
      {"-0", 0},
      {"002", 2},
      {"4", std::nullopt},
      {"-1", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"1 ", std::nullopt},
      {" 1", std::nullopt},
      {"1.0", std::nullopt},
      {"0x1", std::nullopt},
      {"+-1", std::nullopt},
      {"++1", std::nullopt},
      {"--1", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payload.value_or("(none)"));
    EXPECT_EQ(categoryOrderSourceRow(c.payload, 4), c.row);
  }
  // The parser alone accepts negative numbers; keeping to the range of rows is the work of
  // categoryOrderSourceRow.
  EXPECT_EQ(parseCategoryOrderIndex("-12"), -12);
  EXPECT_EQ(parseCategoryOrderIndex("+12"), 12);
}

// A drop row is a boundary between rows, so four rows have five of them, 0 to 4. A valid boundary
// is not enough: the payload has to name a row as well.
TEST(LauncherCategoryOrder, DropsAreAllowedOnlyAtTheBoundaries) {
  EXPECT_TRUE(categoryOrderDropAllowed(0, "3", 4));
  EXPECT_TRUE(categoryOrderDropAllowed(4, "0", 4));
  EXPECT_FALSE(categoryOrderDropAllowed(-1, "0", 4));
  EXPECT_FALSE(categoryOrderDropAllowed(5, "0", 4));
  EXPECT_FALSE(categoryOrderDropAllowed(2, "x", 4));
  EXPECT_FALSE(categoryOrderDropAllowed(2, std::nullopt, 4));
}

// The proposed row is counted before the item is taken out. Moving down therefore lands one lower
// in number: source 0 at boundary 2 ends at index 1. Boundaries 1 and 2 both leave source 1 where
// it is.
TEST(LauncherCategoryOrder, MovesLandAboveTheProposedRow) {
  const std::vector<Kind> start = {Kind::application, Kind::folder, Kind::file, Kind::website};
  struct Case {
    const char* name;
    std::size_t source;
    int row;
    std::vector<Kind> expected;
    std::size_t destination;
  };
  const Case cases[] = {
      {"first below the last", 0, 4, {Kind::folder, Kind::file, Kind::website, Kind::application}, 3},
      {"last to the top", 3, 0, {Kind::website, Kind::application, Kind::folder, Kind::file}, 0},
      {"onto its own boundary", 1, 1, start, 1},
      {"just below itself", 1, 2, start, 1},
      {"down past one", 0, 2, {Kind::folder, Kind::application, Kind::file, Kind::website}, 1},
      {"up past one", 2, 1, {Kind::application, Kind::file, Kind::folder, Kind::website}, 1},
      {"a row past the end is held to the end", 1, 9, {Kind::application, Kind::file, Kind::website, Kind::folder}, 3},
      {"a row above the top is held to the top",
       2,
       -3,
       {Kind::file, Kind::application, Kind::folder, Kind::website},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The move works in place, so each case needs its own copy of the starting order.
    auto order = start;
    EXPECT_EQ(moveLauncherCategory(order, c.source, c.row), c.destination);
    EXPECT_EQ(order, c.expected);
  }
  auto order = start;
  // A source past the end gives no destination, and the order must stay untouched.
  EXPECT_EQ(moveLauncherCategory(order, 4, 0), std::nullopt);
  EXPECT_EQ(order, start);
}

}  // namespace launcher_sheet_rules_test
}  // namespace velmora
