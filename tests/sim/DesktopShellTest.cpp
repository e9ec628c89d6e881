// What the simulated desktop does for the program's shell: volume display names, opening URLs and
// revealing files, the program's own bundle, the status items in the menu bar, reopening, URLs
// opened with the program and a refused event tap.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "host/events/EventTap.h"
#include "host/fs/FileSystem.h"
#include "host/gfx/Bitmap.h"
#include "host/ui/Application.h"
#include "host/ui/ScreenRendering.h"
#include "host/ui/StatusBar.h"
#include "host/workspace/Bundle.h"
#include "host/workspace/Workspace.h"
#include "sim/StatusImage.h"
#include "sim/WorkspaceRequests.h"
#include "support/DesktopFixture.h"
#include "support/TemporaryFolder.h"

namespace desktop_shell_test {

namespace {

using host::fs::URL;
using Request = sim::WorkspaceRequests::Request;

// Dereferences the parse result unchecked, so it is only for texts that are known to parse as
// URLs.
URL url(const std::string& text) { return *URL::fromString(text); }

// The first half asks opens(), which takes existence as an argument and so needs no files. The
// second half goes through open() and reveal() and compares what they recorded.
TEST(WorkspaceRequests, OpensExistingFilesAndThreeSchemesUnlessAFaultSaysOtherwise) {
  sim::WorkspaceRequests workspace;
  struct Case {
    URL url;
    bool exists;
    bool opens;
  };
  // Existence decides only for file URLs: the web and settings rows pass false and still open.
  // Schemes match whatever their case, so "HTTP" and "X-Apple.SystemPreferences" open as well,
  // while "ftp" and "mailto" do not.
  const std::vector<Case> cases{
      {URL::fileURL("/Applications"), true, true},
      {URL::fileURL("/Missing"), false, false},
      {url("https://example.com"), false, true},
      {url("HTTP://example.com/a"), false, true},
      {url("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"), false, true},
      {url("X-Apple.SystemPreferences:other"), false, true},
      {url("ftp://example.com/file"), false, false},
      {url("mailto:alex@example.com"), false, false},
  };
  for (const auto& c : cases) EXPECT_EQ(workspace.opens(c.url, c.exists), c.opens) << c.url.absoluteString();

  // A fault needs only part of the text. This one catches
  // "com.apple.settings.PrivacySecurity.extension" but leaves "com.apple.preference.security"
  // working, and "/Appl" catches "/Applications". File URLs are matched and recorded by path,
  // without a scheme.
  workspace.failOpening("x-apple.systempreferences:com.apple.settings");
  workspace.failOpening("/Appl");
  EXPECT_FALSE(workspace.open(url("x-apple.systempreferences:com.apple.settings.PrivacySecurity.extension"), false));
  EXPECT_TRUE(workspace.open(url("x-apple.systempreferences:com.apple.preference.security"), false));
  EXPECT_FALSE(workspace.open(URL::fileURL("/Applications"), true));
  // One call with two URLs leaves two entries in the record, one for each URL in the order given.
  workspace.reveal({URL::fileURL("/Applications/Velmora.app"), URL::fileURL("/Users")});
  // Withdraws the fault, so the folder that failed to open three lines above opens now.
  workspace.openWorks();
  EXPECT_TRUE(workspace.open(URL::fileURL("/Applications"), true));
  const std::vector<Request> expected{
      {Request::Kind::open, "x-apple.systempreferences:com.apple.settings.PrivacySecurity.extension", true},
      {Request::Kind::open, "x-apple.systempreferences:com.apple.preference.security", false},
      {Request::Kind::open, "/Applications", true},
      {Request::Kind::reveal, "/Applications/Velmora.app", false},
      {Request::Kind::reveal, "/Users", false},
      {Request::Kind::open, "/Applications", false},
  };
  // Taking the record also empties it, which the last line of the test checks. The size is
  // asserted first because the loop indexes both lists with the same number.
  const auto record = workspace.takeRecord();
  ASSERT_EQ(record.size(), expected.size());
  for (std::size_t i = 0; i < record.size(); ++i) {
    EXPECT_EQ(record[i].kind, expected[i].kind) << i;
    EXPECT_EQ(record[i].text, expected[i].text) << i;
    EXPECT_EQ(record[i].failed, expected[i].failed) << i;
  }
  EXPECT_TRUE(workspace.takeRecord().empty());
}

class DesktopShellTest : public testing_support::DesktopTest {
 protected:
  // The volume's name "USB" differs from its folder "USB 1", so a test can tell a display name
  // from a path component. The null for CFBundleName takes that key out of the program's
  // information instead of storing an empty value.
  std::string fixtureJSON() const override {
    return R"({"volumes": [{"name": "USB", "device": "disk4s1", "mountPoint": "/Volumes/USB 1", "format": "ExFAT",
                            "size": 5}],
               "files": [{"path": "/Users/alex/Notes.txt", "text": "x", "hideExtension": true},
                         {"path": "/Users/alex/a:b", "dir": true}],
               "velmora": {"info": {"CFBundleShortVersionString": "2.0", "LSUIElement": true,
                                    "CFBundleName": null}}})";
  }
};

TEST_F(DesktopShellTest, MountPointsShowTheirVolumesNames) {
  // Only the mount point itself takes the volume's name, however its path is spelled: a trailing
  // slash or a ".." step changes nothing, but "inside" keeps its own name. A colon in a file name
  // is shown as a slash. Notes.txt loses its extension because the fixture hides it, and
  // Missing.txt keeps its own because no file is there to hide it.
  const std::pair<const char*, const char*> cases[] = {
      {"/", "Macintosh HD"},
      {"/Volumes/USB 1", "USB"},
      {"/Volumes/USB 1/", "USB"},
      {"/Volumes/../Volumes/USB 1", "USB"},
      {"/Volumes/USB 1/inside", "inside"},
      {"/Users/alex/Notes.txt", "Notes"},
      {"/Users/alex/a:b", "a/b"},
      {"/Users/alex/Missing.txt", "Missing.txt"},
      {"/Volumes", "Volumes"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(host::fs::displayName(URL::fileURL(path)), name) << path;
}

// DisplayNames reads a whole folder in one go, and displayName answers for one path. The test
// builds both lists for the same folders and requires them to be equal, over entries chosen to be
// awkward: links, a dot file, an unreadable file and a folder with an extension.
TEST_F(DesktopShellTest, AFolderNamedAtOnceShowsWhatEachOfItsEntriesShowsAlone) {
  namespace fs = std::filesystem;
  // The target is a path on the simulated desktop, while the link is made at the matching host
  // path. The link's own extension is never hidden, yet "Link" is expected below, so the setting
  // of Notes.txt counts through the link.
  fs::create_symlink("/Users/alex/Notes.txt", desktop->hostPath("/Users/alex/Link.txt"));
  fs::create_symlink("/Users/alex/Nowhere.txt", desktop->hostPath("/Users/alex/Dangling.txt"));
  // A link to itself never resolves to a file, so its name has to be found without a target.
  fs::create_symlink("Loop.txt", desktop->hostPath("/Users/alex/Loop.txt"));
  ASSERT_TRUE(host::fs::createDirectory(URL::fileURL("/Users/alex/Pics.app"), 0755));
  for (const char* file : {"/Users/alex/.Secret.txt", "/Users/alex/Plain", "/Users/alex/Locked.txt"})
    ASSERT_TRUE(host::fs::createFile(URL::fileURL(file), "", 0644)) << file;
  // "Plain" has no extension to take away and ".Secret.txt" starts with a dot, so hiding the
  // extension must not damage either name.
  for (const char* item :
       {"/Users/alex/.Secret.txt", "/Users/alex/Plain", "/Users/alex/Locked.txt", "/Users/alex/Pics.app"})
    ASSERT_TRUE(host::fs::setExtensionHidden(URL::fileURL(item), true)) << item;
  // Done last, so that no step of the setup needs access to a file that can no longer be opened.
  fs::permissions(desktop->hostPath("/Users/alex/Locked.txt"), fs::perms::none);
  using Named = std::vector<std::pair<std::string, std::string>>;
  const auto namedAtOnce = [](const char* folder, bool skipsHidden) {
    Named named;
    const auto entries = host::fs::DisplayNames().contentsOfDirectory(URL::fileURL(folder), skipsHidden);
    // A failed listing becomes an empty list here. It still fails the comparison below, because
    // the folders compared have entries.
    for (const auto& entry : entries.value_or(std::vector<host::fs::DisplayNames::Entry>{}))
      named.emplace_back(entry.file, entry.name);
    return named;
  };
  // "/Volumes" holds a mount point among its entries, and the spellings with a trailing slash or
  // ".." must give the same names as the plain ones.
  for (const char* folder : {"/", "/Volumes", "/Volumes/", "/Users/alex", "/Users/../Users/alex"})
    for (const bool skipsHidden : {false, true}) {
      SCOPED_TRACE(std::string(folder) + (skipsHidden ? " without hidden files" : ""));
      Named alone;
      // The expected list is put together one path at a time, with hidden names filtered here
      // rather than by the code under test. Comparing the vectors checks the order of the entries
      // too.
      const auto entries = host::fs::contentsOfDirectory(URL::fileURL(folder));
      ASSERT_TRUE(entries);
      for (const auto& entry : *entries)
        if (!skipsHidden || !host::fs::isHiddenName(entry.lastPathComponent()))
          alone.emplace_back(entry.lastPathComponent(), host::fs::displayName(entry));
      EXPECT_EQ(namedAtOnce(folder, skipsHidden), alone);
    }
  // Fixed answers as well, since the comparison above would also hold if both ways were wrong
  // alike.
  const std::pair<const char*, std::pair<std::string, std::string>> expected[] = {
      {"/Volumes", {"USB 1", "USB"}},      {"/Users/alex", {"Link.txt", "Link"}}, {"/Users/alex", {"Pics.app", "Pics"}},
      {"/Users/alex", {"Plain", "Plain"}}, {"/Users/alex", {"a:b", "a/b"}},
  };
  for (const auto& [folder, named] : expected) {
    const auto shown = namedAtOnce(folder, false);
    EXPECT_NE(std::find(shown.begin(), shown.end(), named), shown.end()) << named.first;
  }
  // A file or a missing folder gives no value at all, which callers can tell from an empty folder.
  for (const char* unlistable : {"/Users/alex/Notes.txt", "/Users/alex/Missing"})
    EXPECT_FALSE(host::fs::DisplayNames().contentsOfDirectory(URL::fileURL(unlistable), false)) << unlistable;
}

TEST_F(DesktopShellTest, TheWorkspaceOpensAndRevealsThroughTheDesktop) {
  EXPECT_TRUE(host::workspace::openURL(URL::fileURL("/Users/alex/Notes.txt")));
  EXPECT_FALSE(host::workspace::openURL(URL::fileURL("/Users/alex/Gone.txt")));
  EXPECT_TRUE(host::workspace::openURL(url("https://example.com")));
  host::workspace::activateFileViewerSelectingURLs({URL::fileURL("/Applications/Velmora.app")});
  // Four requests give four entries, at 0 to 3 in the order made. The open that failed is recorded
  // too, marked as failed, so index 1 is Gone.txt and index 3 is the reveal.
  const auto record = desktop->workspaceRequests.takeRecord();
  ASSERT_EQ(record.size(), 4u);
  EXPECT_EQ(record[1].text, "/Users/alex/Gone.txt");
  EXPECT_TRUE(record[1].failed);
  EXPECT_EQ(record[3].kind, Request::Kind::reveal);
}

// The fixture's entries are laid over the bundle's standard information: two keys are set, one is
// removed by null, and the identifier, which the fixture does not mention, keeps its standard
// value.
TEST_F(DesktopShellTest, TheProgramsBundleTakesTheFixturesEntriesAndItsStatusImage) {
  auto bundle = host::workspace::Bundle::main();
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->infoValue("CFBundleShortVersionString"), host::defaults::Value("2.0"));
  EXPECT_EQ(bundle->infoValue("LSUIElement"), host::defaults::Value(true));
  EXPECT_FALSE(bundle->infoValue("CFBundleName"));
  EXPECT_EQ(bundle->bundleIdentifier(), sim::Desktop::kProgramBundleID);

  auto image = bundle->imageForResource("MenuBarTemplate");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->name, "MenuBarTemplate");
  EXPECT_EQ(image->size, (host::gfx::Size{18, 18}));
  ASSERT_TRUE(image->bitmap);
  // The "V": ink at the foot of its strokes, nothing in the corners.
  EXPECT_GT(image->bitmap->pixel(9, 14).alpha, 200);
  // Rows run from 0 to 17 downwards, so this is the bottom left corner of the 18 by 18 picture.
  EXPECT_EQ(image->bitmap->pixel(0, 17).alpha, 0);
  // A name without such a resource gives nothing, and so does one that steps up out of the
  // resources folder.
  EXPECT_FALSE(bundle->imageForResource("Missing"));
  EXPECT_FALSE(bundle->imageForResource("../Info"));
  EXPECT_EQ(bundle->urlForResource("MenuBarTemplate", "png"),
            URL::fileURL("/Applications/Velmora.app/Contents/Resources/MenuBarTemplate.png"));
}

TEST(DesktopShellFixture, TheStatusImageCanBeLeftOutAndBadShapesAreRefused) {
  // A root kept from a run with the image loses it.
  testing_support::TemporaryFolder folder;
  std::string error;
  auto earlier = sim::Desktop::plain();
  earlier->useRootFolder(folder.path());
  ASSERT_TRUE(earlier->install(&error)) << error;
  ASSERT_TRUE(host::workspace::Bundle::main()->imageForResource("MenuBarTemplate"));
  // The first desktop has to be gone and the host reset before another is installed in the same
  // process. The folder outlives both, so the second desktop finds the image that the first one
  // left.
  earlier.reset();
  sim::resetHost();
  auto desktop = sim::Desktop::fromFixture(nlohmann::json::parse(R"({"velmora": {"statusImage": false}})"), &error);
  ASSERT_TRUE(desktop) << error;
  desktop->useRootFolder(folder.path());
  ASSERT_TRUE(desktop->install(&error)) << error;
  auto bundle = host::workspace::Bundle::main();
  ASSERT_TRUE(bundle);
  EXPECT_FALSE(bundle->imageForResource("MenuBarTemplate"));
  // Without an "info" object the bundle keeps its standard version.
  EXPECT_EQ(bundle->infoValue("CFBundleShortVersionString"), host::defaults::Value("1.6"));
  desktop.reset();
  sim::resetHost();

  // Messages name the offending key by its path in the fixture, and are compared in full, so
  // rewording one means changing its row here.
  const std::pair<const char*, const char*> bad[] = {
      {R"({"velmora": 1})", "\"velmora\" must be an object"},
      {R"({"velmora": {"info": []}})", "velmora.info must be an object"},
      {R"({"velmora": {"statusImage": "no"}})", "velmora.statusImage must be true or false"},
      {R"({"velmora": {"icon": true}})", "unknown fixture key \"velmora.icon\""},
  };
  for (const auto& [fixture, message] : bad) {
    EXPECT_FALSE(sim::Desktop::fromFixture(nlohmann::json::parse(fixture), &error)) << fixture;
    EXPECT_EQ(error, message);
  }
}

TEST(StatusImage, IsAnEighteenPointPNG) {
  auto png = sim::statusImagePNG();
  ASSERT_TRUE(png);
  auto bitmap = host::gfx::Bitmap::fromPNGData(*png);
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->width(), 18);
  EXPECT_EQ(bitmap->height(), 18);
  // Not a PNG, cut short, or claiming a picture too large to decode.
  EXPECT_FALSE(host::gfx::Bitmap::fromPNGData("not a picture"));
  EXPECT_FALSE(host::gfx::Bitmap::fromPNGData(png->substr(0, png->size() / 2)));
  std::string huge = *png;
  // Byte 16 is the highest byte of the width: 8 bytes of signature, 4 of chunk length and 4 of
  // chunk type come before it. With 0x7f there, the width reads 0x7f000012, over two thousand
  // million pixels.
  huge[16] = '\x7f';
  EXPECT_FALSE(host::gfx::Bitmap::fromPNGData(huge));
}

TEST_F(DesktopShellTest, StatusItemsLieLeftOfTheSystemsExtrasAndAreDrawn) {
  auto& bar = host::ui::StatusBar::system();
  auto first = bar.statusItem(host::ui::StatusItem::variableLength);
  first->button().image =
      std::make_shared<host::gfx::Image>(*host::workspace::Bundle::main()->imageForResource("MenuBarTemplate"));
  // As a template the image gives only its shape, and the colour comes from the label.
  first->button().image->isTemplate = true;
  first->button().imagePosition = host::ui::ImagePosition::imageOnly;
  auto second = bar.statusItem(40);
  // Control Centre begins at 1320; the first item is 28 points wide, the newer one lies left of it.
  EXPECT_EQ(first->frame(), host::ui::frameworkRectFromEventRect({{1292, 0}, {28, 24}}));
  EXPECT_EQ(second->frame(), host::ui::frameworkRectFromEventRect({{1252, 0}, {40, 24}}));
  EXPECT_EQ(desktop->menuExtraFrames().front().minX(), 1320);

  const auto screen = host::ui::Screen::main()->frame;
  // The 18 point image sits 5 points in from the item's left edge (28 - 18 = 10, halved) and 3
  // from the top (24 - 18 = 6, halved). Its pixel (9, 14), which the bundle test finds inked,
  // therefore lands at (1306, 17).
  auto picture = host::ui::renderScreen(screen, 1);
  // The template's ink is drawn in the label colour where the "V" meets its foot.
  EXPECT_LT(picture.pixel(1292 + 5 + 9, 3 + 14).red, 60);
  bar.removeStatusItem(first);
  // A rendered picture does not change afterwards, so the screen is drawn again to see the item
  // gone.
  picture = host::ui::renderScreen(screen, 1);
  EXPECT_GT(picture.pixel(1292 + 5 + 9, 3 + 14).red, 60);
}

// Answers false to a reopen, because an application without a delegate answers true; the two cases
// can then be told apart by the result.
class RecordingDelegate : public host::ui::ApplicationDelegate {
 public:
  bool applicationShouldHandleReopen(bool hasVisibleWindows) override {
    reopens.push_back(hasVisibleWindows);
    return false;
  }
  void applicationOpenURLs(const std::vector<URL>& urls) override { opened.push_back(urls); }
  std::vector<bool> reopens;
  // One inner list for each call, so that URLs opened together can be told from URLs opened one by
  // one.
  std::vector<std::vector<URL>> opened;
};

TEST_F(DesktopShellTest, TheDesktopReopensAndOpensURLsThroughTheDelegate) {
  auto& application = host::ui::Application::shared();
  EXPECT_TRUE(application.reopen());  // no delegate
  auto delegate = std::make_shared<RecordingDelegate>();
  application.setDelegate(delegate);
  EXPECT_FALSE(application.reopen());
  auto window =
      std::make_shared<host::ui::Window>(host::gfx::Rect{{100, 100}, {200, 100}}, host::ui::WindowStyleMask::borderless,
                                         host::ui::BackingStoreType::buffered, false);
  // Creating the window does not make it visible. Only after this does the delegate hear true,
  // which gives the recorded pair false, true.
  window->orderFront();
  EXPECT_FALSE(application.reopen());
  window->orderOut();
  EXPECT_EQ(delegate->reopens, (std::vector<bool>{false, true}));
  application.openURLs({url("https://example.com"), URL::fileURL("/Users")});
  // Both URLs arrive in a single call, in the order given.
  ASSERT_EQ(delegate->opened.size(), 1u);
  EXPECT_EQ(delegate->opened[0][1], URL::fileURL("/Users"));
}

TEST_F(DesktopShellTest, ATapFaultRefusesTheTapOfATrustedProgram) {
  // Makes a new tap on every call, so each answer depends on the desktop's flags at that moment.
  // The mask ~0ull asks for every event type.
  auto make = [] {
    return host::events::EventTap::create(
        host::events::TapPlacement::headInsert, host::events::TapOptions::defaultTap, ~0ull,
        [](host::events::TapProxy, host::events::EventType, const std::shared_ptr<host::events::Event>& e, void*) {
          return e;
        },
        nullptr);
  };
  // The program is trusted from the start, so this refusal comes from the fault alone. The last
  // step turns it round: no fault, but no trust either, and the tap is refused again.
  desktop->tapsRefused = true;
  EXPECT_FALSE(make());
  desktop->tapsRefused = false;
  EXPECT_TRUE(make());
  desktop->trusted = false;
  EXPECT_FALSE(make());
}

}  // namespace

}  // namespace desktop_shell_test
