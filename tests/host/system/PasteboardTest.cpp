// Pasteboard items, a drag's own pasteboard, and the general pasteboard holding URL objects, a
// "public.url" string and plain text at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/system/Pasteboard.h"
#include "support/DesktopFixture.h"

namespace pasteboard_test {

using host::fs::URL;
using host::system::Pasteboard;
using host::system::PasteboardItem;
namespace PasteboardType = host::system::PasteboardType;

namespace {

// Keeps the order of the URLs, so comparing the result checks order as well as content.
std::vector<std::string> texts(const std::vector<URL>& urls) {
  std::vector<std::string> out;
  for (const auto& url : urls) out.push_back(url.absoluteString());
  return out;
}

TEST(PasteboardItemTest, StringsKeepTheirTypesAndURLObjectsOfferTheirs) {
  PasteboardItem item;
  // An empty type is refused, and leaves no entry in the types listed below.
  EXPECT_FALSE(item.setString("x", ""));
  EXPECT_TRUE(item.setString("first", "local.test.a"));
  EXPECT_TRUE(item.setString("two", PasteboardType::string));
  // Setting a type again replaces its string but keeps its place: "local.test.a" still comes
  // before the plain string type.
  EXPECT_TRUE(item.setString("second", "local.test.a"));
  EXPECT_EQ(item.stringForType("local.test.a"), "second");
  // A type the item lacks gives nullopt, which stays distinct from an empty string.
  EXPECT_EQ(item.stringForType("local.test.b"), std::nullopt);
  EXPECT_EQ(item.types(), (std::vector<std::string>{"local.test.a", PasteboardType::string}));

  // The item's type follows from the URL itself: a file URL is offered as fileURL, a web address
  // as URL.
  const auto file = PasteboardItem::withURL(URL::fileURL("/Users/alex/a.txt"));
  const auto web = PasteboardItem::withURL(*URL::fromString("https://example.com/"));
  EXPECT_EQ(file.types(), std::vector<std::string>{PasteboardType::fileURL});
  EXPECT_EQ(web.types(), std::vector<std::string>{PasteboardType::URL});
  // A URL object is no string.
  EXPECT_EQ(web.stringForType(PasteboardType::URL), std::nullopt);
}

TEST(PasteboardItemTest, ADragsPasteboardAnswersFromItsFirstItemHoldingAType) {
  // Two items share "local.test.a" with different strings, so the answer shows which item is asked
  // first.
  const Pasteboard pasteboard({PasteboardItem::withURL(URL::fileURL("/Applications/Tool.app")),
                               PasteboardItem::withString("one", "local.test.a"),
                               PasteboardItem::withURL(*URL::fromString("http://Example.com")),
                               PasteboardItem::withString("two", "local.test.a")});
  EXPECT_EQ(pasteboard.stringForType("local.test.a"), "one");
  // No item holds the plain string type, and strings of other types do not stand in for it.
  EXPECT_EQ(pasteboard.string(), std::nullopt);
  // URLs come in item order with the string items passed over, and the address keeps its spelling:
  // the capital E stays and no slash is added.
  EXPECT_EQ(texts(pasteboard.readURLs()),
            (std::vector<std::string>{"file:///Applications/Tool.app", "http://Example.com"}));
  EXPECT_EQ(texts(pasteboard.fileURLs()), std::vector<std::string>{"file:///Applications/Tool.app"});
  // Four items give three types, each listed once at the place where it first appears.
  EXPECT_EQ(pasteboard.types(),
            (std::vector<std::string>{PasteboardType::fileURL, "local.test.a", PasteboardType::URL}));
  // Items given at construction do not count as a change.
  EXPECT_EQ(pasteboard.changeCount(), 0);
}

class GeneralPasteboardTest : public testing_support::DesktopTest {};

// Writes through the desktop's clipboard and reads through Pasteboard::general(), so it also
// checks that both work on the same contents.
TEST_F(GeneralPasteboardTest, HoldsURLObjectsAWebAddressStringAndTextAtOnce) {
  auto& general = Pasteboard::general();
  // Later counts are compared with this one, so the test does not depend on what the count was at
  // its start.
  const auto before = general.changeCount();
  desktop->clipboard.write("plain words", {"/Users/alex/notes.txt"}, {"https://example.com/a", "not a url"},
                           "example.org");
  // Text, file, URL texts and address string arrive in one write and count as one change.
  EXPECT_EQ(general.changeCount(), before + 1);
  // URL texts that do not parse are no URL objects.
  EXPECT_EQ(texts(general.readURLs()),
            (std::vector<std::string>{"file:///Users/alex/notes.txt", "https://example.com/a"}));
  EXPECT_EQ(texts(general.fileURLs()), std::vector<std::string>{"file:///Users/alex/notes.txt"});
  EXPECT_EQ(general.stringForType(PasteboardType::URL), "example.org");
  EXPECT_EQ(general.stringForType(PasteboardType::string), "plain words");
  EXPECT_EQ(general.string(), "plain words");
  // The URL type is listed once although both a URL object and a string carry it.
  EXPECT_EQ(general.types(),
            (std::vector<std::string>{PasteboardType::fileURL, PasteboardType::URL, PasteboardType::string}));

  // The program's plain text replaces everything.
  EXPECT_TRUE(general.setString("mine"));
  EXPECT_TRUE(general.readURLs().empty());
  EXPECT_EQ(general.stringForType(PasteboardType::URL), std::nullopt);
  // The file, the web address and the address string are gone together, leaving a single item; the
  // replacement counts as one more change.
  EXPECT_EQ(general.pasteboardItems().size(), 1u);
  EXPECT_EQ(general.changeCount(), before + 2);
}

}  // namespace

}  // namespace pasteboard_test
