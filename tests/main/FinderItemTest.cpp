#include <gtest/gtest.h>

#include "host/ax/Accessibility.h"
#include "host/fs/FileSystem.h"
#include "main/accessibility/AXReaders.h"
#include "main/accessibility/FinderElementURLs.h"
#include "main/accessibility/FinderItemUnderPointer.h"
#include "sim/AccessibilityServer.h"
#include "support/ProgramHarness.h"

namespace finder_item_test {

using host::fs::URL;
using testing_support::ProgramHarness;
using namespace velmora;

namespace {

// One Finder window at [100, 100, 800, 500] on ~/Documents: the sidebar spans x 100-250 and the
// view x 250-900 from y 168. Listed by name: "Report.pdf" (its extension hidden), "a.txt",
// "b.txt", "c.txt". The desktop holds one file.
std::string fixture(const std::string& view, const std::string& extra = "") {
  return R"({"files": [
      {"path": "/Users/alex/Documents/Report.pdf", "text": "r", "hideExtension": true},
      {"path": "/Users/alex/Documents/a.txt", "text": "a"},
      {"path": "/Users/alex/Documents/b.txt", "text": "b"},
      {"path": "/Users/alex/Documents/c.txt", "text": "c"},
      {"path": "/Users/alex/Desktop/Notes.txt", "text": "n"}],
    "apps": [{"kind": "finder", "frontmost": true, "windows": [{"title": "Documents", "frame": [100, 100, 800, 500],
      "folder": "/Users/alex/Documents", "view": ")" +
         view + "\"" + extra + "}]}]}";
}

URL doc(const std::string& name) { return URL::fileURL("/Users/alex/Documents/" + name); }

struct Probe {
  std::int32_t finder;
  FinderSelection at(double x, double y) const { return finderSelectionAtPoint(finder, x, y); }
  bool needs(double x, double y) const { return finderItemNeedsSelection(finder, x, y); }
};

Probe probe(ProgramHarness& h) { return {h.desktop->appOfKind(sim::AppKind::finder)->pid}; }

// Where item `i` lies in each view.
host::gfx::Point itemPoint(const std::string& view, int i) {
  if (view == "icon") return {310.0 + 100 * i, 214};  // on the icon image
  if (view == "list") return {300, 202.0 + 20 * i};   // on the name
  return {290, 178.0 + 20 * i};                       // column: on the name
}

class FinderViewsTest : public ::testing::TestWithParam<std::string> {};

TEST_P(FinderViewsTest, ItemAloneOutsideTheSelectionAndTheWholeSelectionInside) {
  const auto view = GetParam();
  ProgramHarness h(fixture(view, R"(, "selection": ["a.txt", "b.txt", "c.txt"])"));
  const auto p = probe(h);
  // Over one of three selected files: all three, in the selection's order.
  auto inside = p.at(itemPoint(view, 2).x, itemPoint(view, 2).y);
  ASSERT_TRUE(inside.urls) << view;
  EXPECT_EQ(*inside.urls, (std::vector<URL>{doc("a.txt"), doc("b.txt"), doc("c.txt")}));
  EXPECT_EQ(inside.itemURL, doc("b.txt"));
  EXPECT_FALSE(inside.overEmptySpace);
  EXPECT_FALSE(p.needs(itemPoint(view, 2).x, itemPoint(view, 2).y));
  // Over a file outside it: that file alone, and it must be selected first.
  auto outside = p.at(itemPoint(view, 0).x, itemPoint(view, 0).y);
  EXPECT_EQ(outside.urls, std::vector<URL>{doc("Report.pdf")});
  EXPECT_TRUE(p.needs(itemPoint(view, 0).x, itemPoint(view, 0).y));
}

TEST_P(FinderViewsTest, EmptyBackgroundSidebarAndToolbar) {
  ProgramHarness h(fixture(GetParam()));
  const auto p = probe(h);
  auto empty = p.at(850, 560);  // below every item, inside the view
  EXPECT_FALSE(empty.urls);
  EXPECT_TRUE(empty.overEmptySpace);
  EXPECT_FALSE(empty.itemURL);  // the window's folder is not taken for a selection
  auto sidebar = p.at(150, 500);
  EXPECT_FALSE(sidebar.urls || sidebar.overEmptySpace || sidebar.itemURL);
  auto toolbar = p.at(190, 140);  // the Back button
  EXPECT_FALSE(toolbar.urls || toolbar.overEmptySpace || toolbar.itemURL);
  EXPECT_FALSE(p.needs(850, 560));
}

TEST_P(FinderViewsTest, NameBeingEditedAnswersNothing) {
  const auto view = GetParam();
  ProgramHarness h(fixture(view, R"(, "editing": "a.txt")"));
  const auto p = probe(h);
  const auto point = view == "icon" ? host::gfx::Point{310 + 100, 260} : itemPoint(view, 1);
  auto editing = p.at(point.x, point.y);
  EXPECT_FALSE(editing.urls || editing.overEmptySpace || editing.itemURL);
  EXPECT_FALSE(p.needs(point.x, point.y));
}

INSTANTIATE_TEST_SUITE_P(EveryView, FinderViewsTest, ::testing::Values("icon", "list", "column"));

TEST(FinderItems, RowsWithoutURLsAreFoundByTheirShownName) {
  ProgramHarness h(fixture("list", R"(, "axURLs": false)"));
  const auto p = probe(h);
  // "Report" is shown for Report.pdf: only the folder listing can find it.
  EXPECT_EQ(p.at(300, 202).urls, std::vector<URL>{doc("Report.pdf")});
  EXPECT_EQ(p.at(700, 222).urls, std::vector<URL>{doc("a.txt")});  // the date cell of the row
}

TEST(FinderItems, ARowWhoseShownNameTwoFilesShareIsNoItem) {
  // Listed by name: "Today", "a", "a.txt" (shown as "a"). The row of a.txt must not become the file
  // a, nor the file its date cell "Today" names.
  ProgramHarness h(R"({"files": [{"path": "/Users/alex/Documents/Today", "text": ""},
      {"path": "/Users/alex/Documents/a", "text": ""},
      {"path": "/Users/alex/Documents/a.txt", "text": "", "hideExtension": true}],
    "apps": [{"kind": "finder", "frontmost": true, "windows": [{"title": "Documents", "frame": [100, 100, 800, 500],
      "folder": "/Users/alex/Documents", "view": "list", "axURLs": false}]}]})");
  const auto p = probe(h);
  for (const double x : {300.0, 700.0}) {
    const auto row = p.at(x, 242);
    EXPECT_FALSE(row.urls || row.itemURL || row.overEmptySpace) << x;
    EXPECT_FALSE(p.needs(x, 242)) << x;
  }
  EXPECT_EQ(p.at(300, 202).urls, std::vector<URL>{doc("Today")});
}

TEST(FinderItems, DesktopIconsAndEmptyDesktop) {
  ProgramHarness h(fixture("icon"));
  const auto p = probe(h);
  auto empty = p.at(700, 700);
  EXPECT_FALSE(empty.urls);
  EXPECT_TRUE(empty.overEmptySpace);
  EXPECT_FALSE(p.needs(700, 700));
  EXPECT_EQ(p.at(1380, 80).urls, std::vector<URL>{URL::fileURL("/Users/alex/Desktop/Notes.txt")});
  EXPECT_TRUE(p.needs(1380, 80));
}

TEST(FinderItems, OtherApplicationsAnswerNothing) {
  ProgramHarness h(fixture("icon"));
  auto other = finderSelectionAtPoint(h.desktop->appOfKind(sim::AppKind::dock)->pid, 310, 214);
  EXPECT_FALSE(other.urls || other.overEmptySpace || other.itemURL);
}

TEST(FinderColumns, RowTargetsAndTheirClickPoints) {
  ProgramHarness h(fixture("column"));
  auto chainAt = [](double x, double y) { return axAncestorChain(axElementAtPoint(x, y)->first, std::nullopt); };
  // On the name: the pointer is the click point.
  auto onName = findFinderColumnTarget(chainAt(290, 198), 290, 198);
  ASSERT_TRUE(onName);
  EXPECT_EQ(onName->url.filePathURL(), doc("a.txt"));
  EXPECT_EQ(onName->clickPoint, (host::gfx::Point{290, 198}));
  // In the gap between icon and name: the icon's centre.
  auto inGap = findFinderColumnTarget(chainAt(274, 198), 274, 198);
  ASSERT_TRUE(inGap);
  EXPECT_EQ(inGap->clickPoint, (host::gfx::Point{264, 198}));
  // Right of the name but inside the row: no target, and no item.
  EXPECT_FALSE(findFinderColumnTarget(chainAt(400, 198), 400, 198));
  EXPECT_FALSE(finderItemURLUnderPoint(chainAt(400, 198), 400, 198));
  // The Adjust gate: over a row with a target, yes; over the column's background, no.
  EXPECT_TRUE(mayAdjustClickFinderView(chainAt(290, 198), onName));
  EXPECT_FALSE(mayAdjustClickFinderView(chainAt(300, 500), std::nullopt));
  EXPECT_FALSE(mayAdjustClickFinderView(chainAt(190, 140), std::nullopt));  // a toolbar button
}

TEST(FinderColumns, OnlyTheFirst96RowsAreLookedAt) {
  std::string files;
  for (int i = 0; i < 100; ++i) files += R"({"path": "/Users/alex/Many/f)" + std::to_string(100 + i) + R"(.txt"},)";
  ProgramHarness h(R"({"screens": [{"frame": [0, 0, 1440, 3000]}], "files": [)" + files +
                   R"({"path": "/Users/alex/Many/zz", "dir": true}], "apps": [{"kind": "finder", "windows": [
                   {"frame": [100, 100, 800, 2500], "folder": "/Users/alex/Many", "view": "column"}]}]})");
  const auto list = axElementAtPoint(300, 2300)->first;  // below the last row: the column itself
  ASSERT_EQ(axStringAttribute(list, "AXRole"), "AXList");
  const auto chain = axAncestorChain(list, std::nullopt);                // no row on it: the rows are searched
  EXPECT_TRUE(findFinderColumnTarget(chain, 290, 168 + 20 * 95 + 10));   // row 96
  EXPECT_FALSE(findFinderColumnTarget(chain, 290, 168 + 20 * 97 + 10));  // row 98
}

TEST(FinderAdjustGate, OtherViewsBackgroundIsClickable) {
  ProgramHarness h(fixture("list"));
  const auto chain = axAncestorChain(axElementAtPoint(850, 560)->first, std::nullopt);
  EXPECT_TRUE(mayAdjustClickFinderView(chain, std::nullopt));
}

TEST(FinderURLs, ValuesAsFileURLs) {
  using host::ax::Value;
  EXPECT_EQ(axValueToFileURL(Value("/Users/a/b.txt")), URL::fileURL("/Users/a/b.txt"));
  EXPECT_EQ(axValueToFileURL(Value("file:///Users/a/b%20c.txt")), URL::fileURL("/Users/a/b c.txt"));
  EXPECT_EQ(axValueToFileURL(Value("~/b.txt")), std::nullopt);
  EXPECT_EQ(axValueToFileURL(Value("b.txt")), std::nullopt);
  EXPECT_EQ(axValueToFileURL(Value("https://example.com/b.txt")), std::nullopt);
  EXPECT_EQ(axValueToFileURL(Value(*URL::fromString("https://example.com"))), std::nullopt);
  EXPECT_EQ(axValueToFileURL(Value(true)), std::nullopt);
  EXPECT_EQ(axValueToFileURL(std::nullopt), std::nullopt);
  EXPECT_EQ(standardizedFilePath(URL::fileURL("/Users/a/../b/./c")), standardizedFilePath(URL::fileURL("/Users/b/c")));
  EXPECT_EQ(standardizedFilePath(URL::fileReferenceURL("/Users/b/c")), "/Users/b/c");
  EXPECT_TRUE(canonicallyEqual("/Users/Caf\u00e9", "/Users/Cafe\u0301"));
}

TEST(FinderURLs, NamesInsideAFolder) {
  ProgramHarness h(R"({"files": [{"path": "/Users/alex/F/Report.pdf", "text": "", "hideExtension": true},
                                  {"path": "/Users/alex/F/a:b.txt", "text": ""},
                                  {"path": "/Users/alex/F/Caf\u00e9.txt", "text": ""},
                                  {"path": "/Users/alex/secret.txt", "text": ""},
                                  {"path": "/Users/alex/G/a", "text": ""},
                                  {"path": "/Users/alex/G/a.txt", "text": "", "hideExtension": true},
                                  {"path": "/Users/alex/G/Caf\u00e9", "text": ""},
                                  {"path": "/Users/alex/G/Cafe\u0301", "text": ""}]})");
  const auto folder = URL::fileURL("/Users/alex/F");
  EXPECT_EQ(childURLByDisplayName(" Report\n", folder), URL::fileURL("/Users/alex/F/Report.pdf"));
  EXPECT_EQ(childURLByDisplayName("Report.pdf", folder), URL::fileURL("/Users/alex/F/Report.pdf"));
  EXPECT_EQ(childURLByDisplayName("a/b.txt", folder), URL::fileURL("/Users/alex/F/a:b.txt"));
  EXPECT_EQ(childURLByDisplayName("Cafe\u0301.txt", folder), URL::fileURL("/Users/alex/F/Caf\u00e9.txt"));
  // A name never reaches outside the folder.
  EXPECT_EQ(childURLByDisplayName("../secret.txt", folder), std::nullopt);
  EXPECT_EQ(childURLByDisplayName("..", folder), std::nullopt);
  EXPECT_EQ(childURLByDisplayName("  \n", folder), std::nullopt);
  EXPECT_EQ(childURLByDisplayName(std::nullopt, folder), std::nullopt);
  EXPECT_EQ(childURLByDisplayName("x", URL::fileURL("/Users/alex/missing")), std::nullopt);
  // A name two entries show is no answer: the file a and a.txt with its extension hidden both show
  // "a", and the two forms of an accented name are the same name.
  const auto pair = URL::fileURL("/Users/alex/G");
  EXPECT_EQ(childURLByDisplayName("a", pair), std::nullopt);
  EXPECT_EQ(childURLByDisplayName("a.txt", pair), URL::fileURL("/Users/alex/G/a.txt"));
  EXPECT_EQ(childURLByDisplayName("Caf\u00e9", pair), std::nullopt);
}

// A window whose content is a chain of groups `depth` deep, the deepest carrying a URL.
std::vector<sim::GenNode> deepTree(int depth, std::optional<host::ax::Value> url) {
  sim::GenNode root = sim::genNode("AXGroup", host::gfx::Rect{{0, 0}, {10, 10}});
  sim::GenNode* at = &root;
  for (int i = 1; i <= depth; ++i) at = &at->add(sim::genNode("AXGroup", host::gfx::Rect{{0, 0}, {10, 10}}));
  if (url) at->attributes["AXURL"] = *url;
  return {root};
}

TEST(FinderURLs, WalksStopAtTheirDepthAndCount) {
  ProgramHarness h(
      R"({"apps": [{"bundleID": "com.example.Deep", "name": "Deep", "windows": [{"frame": [0, 0, 50, 50]}]}]})");
  auto& app = *h.desktop->appWithBundleID("com.example.Deep");
  const int window = app.windows[0].number;
  const auto root = h.desktop->accessibility().element(app.pid, "w:" + std::to_string(window) + "/0");
  const auto url = host::ax::Value(URL::fileURL("/x"));
  struct Case {
    int depth;
    bool bySubtree;
    bool byItem;
  };
  for (auto c : {Case{4, true, true}, Case{5, true, false}, Case{6, false, false}}) {
    h.desktop->customWindowContent[window] = [&, c] { return deepTree(c.depth, url); };
    EXPECT_EQ(findFileURLInAXSubtree(root).has_value(), c.bySubtree) << c.depth;
    EXPECT_EQ(finderItemURL(root, std::nullopt).has_value(), c.byItem) << c.depth;
  }
  // Breadth first and counted: the 64th element examined is found, the 65th is not.
  for (auto [children, found] : {std::pair{63, true}, std::pair{64, false}}) {
    h.desktop->customWindowContent[window] = [&, children = children] {
      sim::GenNode wide = sim::genNode("AXGroup", std::nullopt);
      for (int i = 0; i < children; ++i) wide.add(sim::genNode("AXGroup", std::nullopt));
      wide.children.back().attributes["AXURL"] = url;
      return std::vector<sim::GenNode>{wide};
    };
    EXPECT_EQ(findFileURLInAXSubtree(root).has_value(), found) << children;
  }
  // A chain of 17 levels never reaches its window, so no folder is found.
  h.desktop->customWindowContent[window] = [&] { return deepTree(16, std::nullopt); };
  auto deepest = root;
  for (int i = 0; i < 16; ++i) deepest = axChildren(deepest).at(0);
  EXPECT_EQ(axAncestorChain(deepest, std::nullopt).size(), 16u);
  EXPECT_EQ(windowDocumentFolder(axAncestorChain(deepest, std::nullopt)), std::nullopt);
}

TEST(FinderURLs, WindowFoldersInEveryForm) {
  for (const char* view : {"icon", "list", "column"}) {
    ProgramHarness h(fixture(view));
    const auto chain = axAncestorChain(axElementAtPoint(850, 560)->first, std::nullopt);
    EXPECT_EQ(windowDocumentFolder(chain), URL::fileURL("/Users/alex/Documents")) << view;
  }
}

}  // namespace

}  // namespace finder_item_test
