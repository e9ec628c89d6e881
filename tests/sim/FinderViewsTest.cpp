// Finder's views over real folders: the items under a point, found without making every item, and
// listings kept between calls that still follow every change of their folder at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "host/ax/Accessibility.h"
#include "host/fs/FileSystem.h"
#include "main/accessibility/AXReaders.h"
#include "sim/AccessibilityServer.h"
#include "sim/FinderViews.h"
#include "support/DesktopFixture.h"

namespace finder_views_test {

namespace {

using host::gfx::Point;
using host::gfx::Rect;

// Takes a path on the host's disk, not one of the simulated desktop's, and leaves an empty file
// there. An existing file keeps its content, because the open does not truncate.
void makeFile(const std::string& hostPath) {
  const int fd = ::open(hostPath.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0) << hostPath;
  ::close(fd);
}

// Searches depth first and returns the first node whose items are made on demand, or null when the
// tree has none. The pointer leads into the tree passed in, so that tree must outlive its use.
const sim::GenNode* madeNode(const sim::GenNode& node) {
  if (node.made) return &node;
  for (const auto& child : node.children)
    if (auto found = madeNode(child)) return found;
  return nullptr;
}

// Every point of a grid over `area` (every edge of the layouts below lies on it) finds the item that
// a walk through all the items finds first.
void expectSameAsAWalk(const sim::GenNode& root, const Rect& area, const std::string& what) {
  const auto* node = madeNode(root);
  ASSERT_TRUE(node) << what;
  std::vector<Rect> frames;
  // Making all the items is the slow way that indexAt avoids, and here it supplies the answers to
  // compare with. Each item must have a frame.
  for (std::size_t i = 0; i < node->made->count; ++i) frames.push_back(*node->made->make(i).frame);
  int found = 0;
  // The grid starts 10 points outside the area and ends 10 beyond it, so points that hit nothing
  // are compared too.
  for (double x = area.minX() - 10; x <= area.maxX() + 10; x += 5)
    for (double y = area.minY() - 10; y <= area.maxY() + 10; y += 2) {
      // Stays empty when no frame holds the point. Where frames overlap, the lowest index wins,
      // and indexAt must make the same choice.
      std::optional<std::size_t> walked;
      for (std::size_t i = 0; i < frames.size() && !walked; ++i)
        if (frames[i].contains({x, y})) walked = i;
      ASSERT_EQ(node->made->indexAt({x, y}), walked) << what << " at " << x << "," << y;
      found += walked.has_value();
    }
  // If the area missed the items altogether, both sides would agree on "nothing" everywhere; this
  // keeps such a run from passing.
  EXPECT_GT(found, 0) << what;
}

class FinderViewsTest : public testing_support::DesktopTest {
 protected:
  // The window shows a folder that the fixture does not list, so each test that uses it makes the
  // folder and its files itself.
  std::string fixtureJSON() const override {
    return R"({"apps": [{"kind": "finder", "frontmost": true, "windows": [
        {"title": "Many", "folder": "/Users/alex/Many", "frame": [100, 100, 800, 500]}]}]})";
  }
  // A reference into the live model: setting `view` through it changes what the desktop shows
  // next.
  sim::WindowModel& window() { return desktop->appOfKind(sim::AppKind::finder)->windows.front(); }
};

TEST_F(FinderViewsTest, TheItemUnderAPointIsTheOneAWalkFindsFirst) {
  std::filesystem::create_directories(desktop->hostPath("/Users/alex/Many"));
  // Starting from 1000 gives all the names the same length, so their order as text is also their
  // order as numbers.
  for (int i = 0; i < 120; ++i) makeFile(desktop->hostPath("/Users/alex/Many/" + std::to_string(1000 + i) + ".txt"));
  for (int i = 0; i < 60; ++i) makeFile(desktop->hostPath("/Users/alex/Desktop/" + std::to_string(1000 + i) + ".txt"));
  // Shared by the three window views and the desktop, which is what makes the count of reads at
  // the end meaningful.
  sim::FolderListings listings;
  for (const char* view : {"icon", "list", "column"}) {
    window().view = view;
    sim::GenNode root;
    root.children = sim::finderWindowChildren(*desktop, window(), listings);
    // The area reaches down to y = 2768 while the window ends at y = 600, so points far below its
    // bottom edge are compared as well.
    expectSameAsAWalk(root, Rect{{250, 168}, {650, 2600}}, view);
  }
  expectSameAsAWalk(sim::finderDesktop(*desktop, listings), Rect{{600, 0}, {840, 900}}, "desktop");
  // Listed once, however many views were made over it.
  EXPECT_EQ(listings.reads(), 2u);
}

TEST_F(FinderViewsTest, AListingIsKeptUntilItsFolderChangesAndFollowsEveryChangeAtOnce) {
  namespace fs = std::filesystem;
  // std::filesystem needs the real path on disk, while host::fs and the targets of symbolic links
  // take the desktop's own paths. The cases below mix both kinds.
  const auto at = [&](const std::string& path) { return desktop->hostPath(path); };
  fs::create_directories(at("/Users/alex/Many"));
  fs::create_directories(at("/Users/alex/Other"));
  for (const char* name : {"a.txt", "b.txt"}) makeFile(at(std::string("/Users/alex/Many/") + name));
  makeFile(at("/Users/alex/Other/t.pdf"));
  makeFile(at("/Users/alex/Other/h.pdf"));
  window().view = "list";
  const auto pid = desktop->appOfKind(sim::AppKind::finder)->pid;
  // The element is looked up once and kept, so the later readings also show that it still follows
  // the folder after its content has changed.
  const auto outline = desktop->accessibility().element(pid, "w:" + std::to_string(window().number) + "/1/1/0");
  // A reference to the server's own listings, not a copy, so the count read below moves as the
  // rows are read.
  const auto& listings = desktop->accessibility().folderListings();
  // The names the rows show, read as the program reads them.
  const auto shown = [&] {
    std::vector<std::string> names;
    for (const auto& row : velmora::axChildren(outline)) {
      // The name is the value of the second child in a row's first cell; `at` throws if a row is
      // built differently.
      const auto cell = velmora::axChildren(row).at(0);
      names.push_back(velmora::axStringAttribute(velmora::axChildren(cell).at(1), "AXValue").value_or("?"));
    }
    return names;
  };
  using host::fs::URL;
  // The cases run in order on the same folder, each starting from what the one before left behind,
  // so they cannot be reordered or dropped alone.
  struct Case {
    const char* change;
    std::function<void()> apply;
    std::vector<std::string> names;
    // Zero means the kept listing was brought up to date entry by entry. One means the first
    // reading listed the folder afresh and the second reused that. With the folder gone nothing
    // can be kept, so both readings count.
    std::uint64_t reads;  // whole folders read over both readings
  };
  // What the folder shows once 300 files named n100 to n399 join it: 303 names. The dot files made
  // or renamed earlier are in the folder too but stay out of the list.
  std::vector<std::string> many{"c", "l", "m"};
  for (int i = 0; i < 300; ++i) many.push_back("n" + std::to_string(100 + i));
  const Case cases[] = {
      {"nothing", [] {}, {"a.txt", "b.txt"}, 0},
      {"a new file", [&] { makeFile(at("/Users/alex/Many/c.txt")); }, {"a.txt", "b.txt", "c.txt"}, 0},
      {"a rename",
       [&] { fs::rename(at("/Users/alex/Many/b.txt"), at("/Users/alex/Many/d.txt")); },
       {"a.txt", "c.txt", "d.txt"},
       0},
      {"a removal", [&] { fs::remove(at("/Users/alex/Many/a.txt")); }, {"c.txt", "d.txt"}, 0},
      {"an extension hidden",
       [&] { host::fs::setExtensionHidden(URL::fileURL("/Users/alex/Many/c.txt"), true); },
       {"c", "d.txt"},
       0},
      {"a hidden file", [&] { makeFile(at("/Users/alex/Many/.hidden")); }, {"c", "d.txt"}, 0},
      {"a link to a file elsewhere",
       [&] { fs::create_symlink("/Users/alex/Other/t.pdf", at("/Users/alex/Many/l.pdf")); },
       {"c", "d.txt", "l.pdf"},
       0},
      {"the linked file's extension hidden",
       [&] { host::fs::setExtensionHidden(URL::fileURL("/Users/alex/Other/t.pdf"), true); },
       {"c", "d.txt", "l"},
       0},
      {"a hard link to a file elsewhere",
       [&] { fs::create_hard_link(at("/Users/alex/Other/h.pdf"), at("/Users/alex/Many/m.pdf")); },
       {"c", "d.txt", "l", "m.pdf"},
       0},
      {"its extension hidden through its other name",
       [&] { host::fs::setExtensionHidden(URL::fileURL("/Users/alex/Other/h.pdf"), true); },
       {"c", "d.txt", "l", "m"},
       0},
      {"renamed to a hidden name",
       [&] { fs::rename(at("/Users/alex/Many/d.txt"), at("/Users/alex/Many/.d.txt")); },
       {"c", "l", "m"},
       0},
      {"more new entries at once than are looked at one by one",
       [&] {
         for (int i = 0; i < 300; ++i) makeFile(at("/Users/alex/Many/n" + std::to_string(100 + i)));
       },
       many, 1},
      {"the folder replaced by another",
       [&] {
         // The path stays the same but now leads to a different folder, so a listing kept by path
         // alone would go on showing the old names.
         fs::rename(at("/Users/alex/Many"), at("/Users/alex/Old"));
         fs::create_directories(at("/Users/alex/Many"));
         makeFile(at("/Users/alex/Many/z.txt"));
       },
       {"z.txt"},
       1},
      {"the folder replaced by a link to another",
       [&] {
         // Old is the first folder, moved away by the case before, so following the new link
         // brings its 303 names back.
         fs::rename(at("/Users/alex/Many"), at("/Users/alex/Old2"));
         fs::create_directory_symlink("/Users/alex/Old", at("/Users/alex/Many"));
       },
       many, 1},
      {"the folder gone", [&] { fs::remove(at("/Users/alex/Many")); }, {}, 2},
  };
  // A first reading fills the kept listing; without it the "nothing" case would count a read.
  shown();
  for (const auto& c : cases) {
    c.apply();
    // Taken after the change and before both readings, so only what they read is counted.
    const auto before = listings.reads();
    EXPECT_EQ(shown(), c.names) << c.change;
    // Read again, the folder is not listed again, unless there is nothing to keep.
    EXPECT_EQ(shown(), c.names) << c.change;
    EXPECT_EQ(listings.reads() - before, c.reads) << c.change;
  }
}

TEST_F(FinderViewsTest, AMountPointShowsTheVolumeMountedWhenItsListingIsMadeOrUpdated) {
  // Lives through the whole test and has to be updated, while `fresh` below starts empty on each
  // call. Both must agree after every step.
  sim::FolderListings kept;
  // What a kept listing and one made afresh show for the folder's entry "Stick 2".
  const auto shown = [&] {
    std::vector<std::string> names;
    sim::FolderListings fresh;
    for (auto* listings : {&kept, &fresh}) {
      const auto items = listings->items("/Volumes");
      // The lookup goes by the name of the entry in the folder, and the name shown can differ: the
      // entry "Stick 2" shows as "Stick" while that volume is mounted.
      const auto index = items->indexOf("Stick 2");
      names.push_back(index ? items->items[*index].name : "-");
    }
    return names;
  };
  using Names = std::vector<std::string>;
  // Also makes the kept listing while nothing is mounted, so the next check needs a real update.
  EXPECT_EQ(shown(), (Names{"-", "-"}));
  std::string error;
  ASSERT_TRUE(desktop->plugDisk(nlohmann::json::parse(R"({"device": "disk8", "partitions": [
      {"device": "disk8s1", "name": "Stick", "mountPoint": "/Volumes/Stick 2"}]})"),
                                &error))
      << error;
  EXPECT_EQ(shown(), (Names{"Stick", "Stick"}));
  // Unplugging takes the mount point's folder away as well, so the entry is gone rather than
  // renamed.
  ASSERT_TRUE(desktop->unplugDisk("disk8", &error)) << error;
  EXPECT_EQ(shown(), (Names{"-", "-"}));
  // A folder left where the volume was is only a folder.
  std::filesystem::create_directories(desktop->hostPath("/Volumes/Stick 2"));
  EXPECT_EQ(shown(), (Names{"Stick 2", "Stick 2"}));
}

TEST_F(FinderViewsTest, ListingsHandedOutNeverChangeUnderTheirHolders) {
  std::filesystem::create_directories(desktop->hostPath("/Users/alex/Many"));
  makeFile(desktop->hostPath("/Users/alex/Many/a.txt"));
  sim::FolderListings listings;
  // The holder keeps this listing while the folder changes under it; the next call must hand out
  // another instead of editing this one.
  const auto held = listings.items("/Users/alex/Many");
  makeFile(desktop->hostPath("/Users/alex/Many/b.txt"));
  std::filesystem::remove(desktop->hostPath("/Users/alex/Many/a.txt"));
  const auto now = listings.items("/Users/alex/Many");
  ASSERT_EQ(held->items.size(), 1u);
  EXPECT_EQ(held->items[0].file, "a.txt");
  ASSERT_EQ(now->items.size(), 1u);
  EXPECT_EQ(now->items[0].file, "b.txt");
  // The second listing came from updating the first, not from reading the folder again.
  EXPECT_EQ(listings.reads(), 1u);
}

}  // namespace

}  // namespace finder_views_test
