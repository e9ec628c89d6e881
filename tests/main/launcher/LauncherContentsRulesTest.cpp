// The item table's rules of the "Launcher Contents" window: where a reordered row goes, what a
// pasteboard offers for adding, and keeping a sorted category's shown order when it is reordered.
#include <gtest/gtest.h>

#include <map>

#include "host/fs/FileSystem.h"
#include "main/launcher/LauncherContentsRules.h"
#include "main/launcher/LauncherStore.h"
#include "support/DesktopFixture.h"

namespace launcher_contents_rules_test {

using namespace velmora;
using host::defaults::List;
using host::fs::URL;

namespace {

using Kind = LauncherItemKind;
using Row = LauncherDisplayRow;

// The optional is dereferenced unchecked, so the text must parse as a URL.
URL web(const std::string& text) { return *URL::fromString(text); }

TEST(LauncherContentsRules, ReorderDestinationsStayInsideTheDraggedItemsCategory) {
  // 0 Applications, 1 Folders, 2 /f1, 3 /f2, 4 /f3, 5 Files, 6 /x1, 7 Websites, 8 a.com
  const std::vector<Row> rows = {
      Row::header(Kind::application), Row::header(Kind::folder),      Row::item(URL::fileURL("/f1")),
      Row::item(URL::fileURL("/f2")), Row::item(URL::fileURL("/f3")), Row::header(Kind::file),
      Row::item(URL::fileURL("/x1")), Row::header(Kind::website),     Row::item(web("https://a.com"))};
  // Websites are tested first, so path()[1] is read only for file URLs, whose paths here have at
  // least two characters: "/f1" gives a folder, "/x1" a file.
  auto kindOf = [](const URL& url) {
    if (isLauncherWebsite(url)) return Kind::website;
    return url.path()[1] == 'f' ? Kind::folder : Kind::file;
  };
  using Destination = std::optional<LauncherReorderDestination>;
  // A destination without a URL means the end of the category. It is still a value, unlike
  // std::nullopt, which means the drop has no place at all.
  const Destination end = LauncherReorderDestination{};
  auto before = [](const char* path) { return Destination(LauncherReorderDestination{URL::fileURL(path)}); };
  struct Case {
    Kind kind;
    int row;
    Destination expected;
  } cases[] = {
      {Kind::folder, 1, before("/f1")},  // onto the header: the top of the category
      {Kind::folder, 2, before("/f1")},
      {Kind::folder, 4, before("/f3")},
      {Kind::folder, 5, end},           // just below the last item: the end
      {Kind::folder, 0, std::nullopt},  // above the header
      {Kind::folder, 6, std::nullopt},  // inside another category
      {Kind::file, 5, before("/x1")},
      {Kind::file, 7, end},
      {Kind::file, 8, std::nullopt},
      {Kind::website, 9, end},
      {Kind::website, 7, LauncherReorderDestination{web("https://a.com")}},
      {Kind::application, 1, std::nullopt},  // a category without items has no destination
      {Kind::folder, -1, std::nullopt},
  };
  // A row here is a gap to drop into, so 9, one past the last index, is valid. Row 5 suits two
  // kinds: for a folder it is the end of its category, for a file it is the header above "/x1".
  for (const auto& c : cases) {
    EXPECT_EQ(launcherReorderDestination(rows, c.row, c.kind, kindOf), c.expected)
        << toString(c.kind) << " at row " << c.row;
  }
}

// Text without a scheme is taken whole as a path, even "not a url"; no input here is refused. The
// two spellings of "/Users/alex/B" must give one URL, or the same row would look like two.
TEST(LauncherContentsRules, ReorderPayloadsAreURLsWithASchemeElsePaths) {
  EXPECT_EQ(launcherReorderURL("https://a.com/x"), web("https://a.com/x"));
  EXPECT_EQ(launcherReorderURL("file:///Users/alex/B"), URL::fileURL("/Users/alex/B"));
  EXPECT_EQ(launcherReorderURL("/Users/alex/B"), URL::fileURL("/Users/alex/B"));
  EXPECT_EQ(launcherReorderURL("not a url"), URL::fileURL("not a url"));
}

TEST(LauncherContentsRules, PasteboardOffersGiveFilesFirstAndEachItemOnce) {
  struct Case {
    const char* name;
    LauncherPasteboardOffer offer;
    std::vector<URL> expected;
  } cases[] = {
      {"a website object skips both texts",
       {{web("http://b.com"), URL::fileURL("/a/b")}, "c.com", "d.com"},
       {URL::fileURL("/a/b"), web("http://b.com")}},
      {"websites differing in case and a bare slash are one",
       {{web("HTTPS://Example.COM/"), web("https://example.com")}, std::nullopt, std::nullopt},
       {web("HTTPS://Example.COM/")}},
      {"the same file twice is one",
       {{URL::fileURL("/a/./b"), URL::fileURL("/a/b/")}, {}, {}},
       {URL::fileURL("/a/./b")}},
      {"other schemes are dropped and the public.url text is typed text",
       {{web("ftp://host/p"), web("mailto:x@y.z")}, "  example.org ", "ignored.com"},
       {web("https://example.org")}},
      {"an unusable public.url falls to the plain text",
       {{}, "ftp://nope", "plain.net/page"},
       {web("https://plain.net/page")}},
      {"nothing usable", {{}, "", "two words"}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(launcherURLsFromOffer(c.offer), c.expected) << c.name;
}

// Places flagged in inKind are refilled and the others stay put. In the second case places 0, 2
// and 4 take A, B and C, while x and y keep 1 and 3. In the third, B and A come first, Z matches
// nothing, and the unused C and second A follow in stored order.
TEST(LauncherContentsRules, ShownOrderFillsTheCategorysOwnPlaces) {
  struct Case {
    std::vector<std::string> stored;
    std::vector<bool> inKind;
    std::vector<std::string> shown;
    std::vector<std::string> expected;
  } cases[] = {
      {{"C", "A", "B"}, {true, true, true}, {"A", "B", "C"}, {"A", "B", "C"}},
      {{"C", "x", "A", "y", "B"}, {true, false, true, false, true}, {"A", "B", "C"}, {"A", "x", "B", "y", "C"}},
      // Unknown shown keys are ignored; entries not shown keep their order after the shown ones.
      {{"C", "A", "B", "A"}, {true, true, true, true}, {"B", "Z", "A"}, {"B", "A", "C", "A"}},
      {{"x"}, {false}, {}, {"x"}},
  };
  for (const auto& c : cases) EXPECT_EQ(launcherEntriesInShownOrder(c.stored, c.inKind, c.shown), c.expected);
}

TEST(LauncherContentsRules, SelectedItemURLsSkipHeadersAndStrayIndexes) {
  const std::vector<Row> rows = {Row::header(Kind::folder), Row::item(URL::fileURL("/a")), Row::header(Kind::file),
                                 Row::item(URL::fileURL("/b"))};
  // The result is in row order, whatever the order of the indexes. Row 0 is a header, and 9 and -1
  // fall outside the four rows.
  EXPECT_EQ(launcherSelectedItemURLs(rows, {3, 0, 1, 9, -1}),
            (std::vector<URL>{URL::fileURL("/a"), URL::fileURL("/b")}));
  EXPECT_TRUE(launcherSelectedItemURLs(rows, {0, 2}).empty());
}

// The values fit the visible height less 40, held between 500 and 760: 700 gives 660, 520 would
// give 480 and is raised to 500, and 900 would give 860 and is cut to 760. An unknown height takes
// the upper limit.
TEST(LauncherContentsRules, PanelHeightFollowsTheVisibleFrame) {
  EXPECT_EQ(launcherContentsPanelHeight(520), 500);
  EXPECT_EQ(launcherContentsPanelHeight(900), 760);
  EXPECT_EQ(launcherContentsPanelHeight(700), 660);
  EXPECT_EQ(launcherContentsPanelHeight(300), 500);
  EXPECT_EQ(launcherContentsPanelHeight(std::nullopt), 760);
}

// Real folders under a simulated root, for the reorder of a sorted category.
class LauncherShownOrder : public testing_support::DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    home = host::fs::homeDirectory();
    for (const char* folder : {"A", "B", "C"}) ASSERT_TRUE(host::fs::createDirectory(at(folder)));
    ASSERT_TRUE(host::fs::createFile(at("n.txt"), "x", 0644));
  }
  URL at(const std::string& name) const { return URL::fileURL(home + "/" + name); }
  std::vector<std::string> storedPaths() const {
    return store.defaults->stringArrayForKey("LauncherCustomPaths").value_or(std::vector<std::string>{"<none>"});
  }
  std::string p(const std::string& name) const { return home + "/" + name; }

  std::string home;
  LauncherStore store{host::defaults::Defaults::inMemory(), nullptr};
};

TEST_F(LauncherShownOrder, StoringTheShownOrderKeepsOtherKindsInPlace) {
  // Files and folders share this list. The folders hold places 0, 2 and 3, which take A, B and C,
  // and "n.txt" stays at 1. Storing the order leaves the sort mode as it was.
  store.defaults->set("LauncherCustomPaths", List{p("C"), p("n.txt"), p("A"), p("B")});
  store.setSortMode(LauncherSortMode::nameAscending, Kind::folder);
  store.storeShownOrder(Kind::folder);
  EXPECT_EQ(storedPaths(), (std::vector<std::string>{p("A"), p("n.txt"), p("B"), p("C")}));
  EXPECT_EQ(store.sortMode(Kind::folder), LauncherSortMode::nameAscending);

  store.defaults->set("LauncherCustomWebsites", List{"https://c.com", "https://a.com", "https://b.com"});
  store.setSortMode(LauncherSortMode::nameDescending, Kind::website);
  store.storeShownOrder(Kind::website);
  EXPECT_EQ(store.defaults->stringArrayForKey("LauncherCustomWebsites"),
            (std::vector<std::string>{"https://c.com", "https://b.com", "https://a.com"}));
}

}  // namespace

}  // namespace launcher_contents_rules_test
