/*
 * Exercises a file system confined to a root folder, where no "..", link or odd name may lead an
 * operation outside. Each RootTest case runs once per way of resolving paths, on a fresh root with
 * a second folder beside it whose snapshot must match when the test ends. Failures come back as
 * values holding errno codes, so the tests name the exact error they expect. The last two tests
 * cover the refusal of the machine's own root and the program-wide functions, which work in
 * whatever root setRoot has chosen.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "host/fs/FileSystem.h"
#include "host/fs/Root.h"
#include "support/TemporaryFolder.h"

namespace file_system_test {

using host::fs::Error;
using host::fs::Resolution;
using host::fs::Root;
using host::fs::Status;
using testing_support::TemporaryFolder;

namespace {

// Success becomes 0, which no errno code uses, so one comparison covers both success and the exact
// failure.
int codeOf(const Status& status) { return status ? 0 : status.error().code(); }
template <typename T>
int codeOf(const host::fs::Result<T>& result) {
  return result ? 0 : result.error().code();
}

// Reads by the machine's path, without the root's own resolution, so a test can see where the
// bytes really landed.
std::string bytesOf(const std::string& hostPath) {
  std::ifstream file(hostPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// A root folder, and beside it a folder outside the root that nothing may reach: the same cases
// run with the kernel's resolution and with the component-wise walk.
class RootTest : public ::testing::TestWithParam<Resolution> {
 protected:
  void SetUp() override {
    std::ofstream(outside / "f") << "untouched";
    std::filesystem::create_directory(outside / "d");
    auto opened = Root::open(folder.path(), GetParam());
    // A fatal failure in SetUp keeps the test body from running, so tests may use root without
    // checking it.
    ASSERT_TRUE(opened) << opened.error().description();
    root.emplace(*opened);
    // Taken once the outside folder is filled. A test that changes that folder on purpose has to
    // take the snapshot again before it ends.
    before = outside.snapshot();
  }
  void TearDown() override { EXPECT_EQ(outside.snapshot(), before) << "something outside the root changed"; }

  void link(const std::string& path, const std::string& target) {
    // A failed assertion here leaves this helper only; the calling test carries on without the
    // link.
    ASSERT_EQ(codeOf(root->createSymbolicLink(path, target)), 0) << path;
  }
  // The outside folder's path as a path of the tree, from its root.
  std::string outsideFromRoot() const { return outside.path().substr(1); }

  TemporaryFolder folder{"velmora-root"};
  TemporaryFolder outside{"velmora-outside"};
  // A Root comes from open, which can fail and needs the folder and the test's parameter, so this
  // stays empty until SetUp fills it.
  std::optional<Root> root;
  std::string before;
};

TEST_P(RootTest, NoPathOrLinkReachesOutsideTheRoot) {
  // An absolute target starts again at the root, so this link names the outside folder's path
  // below the root. Nothing is there yet, which is why the calls below expect ENOENT.
  link("/abs", outside.path());                                        // a link to a folder outside
  link("/rel", "../../../../../../../../../../" + outsideFromRoot());  // climbing with ".."
  link("/Library", "../" + outsideFromRoot());                         // in place of a folder the program writes
  for (int i = 0; i < 33; ++i)                                         // longer than the old 32-hop limit
    link("/chain" + std::to_string(i), i < 32 ? "/chain" + std::to_string(i + 1) : outside / "f");

  for (const std::string base : {"/abs", "/rel", "/Library"}) {
    SCOPED_TRACE(base);
    // Outside, x.txt does not exist and f does, so these two writes try both creating and
    // overwriting.
    EXPECT_EQ(codeOf(root->writeFile(base + "/x.txt", "x")), ENOENT);
    EXPECT_EQ(codeOf(root->writeFile(base + "/f", "x")), ENOENT);
    EXPECT_EQ(codeOf(root->readFile(base + "/f")), ENOENT);
    EXPECT_EQ(codeOf(root->replaceFile(base + "/f", "x")), ENOENT);
    EXPECT_EQ(codeOf(root->moveAside(base + "/f")), ENOENT);
    EXPECT_EQ(codeOf(root->removeItem(base + "/f")), ENOENT);
    EXPECT_EQ(codeOf(root->createDirectory(base + "/d/sub")), ENOENT);
    EXPECT_EQ(codeOf(root->createSymbolicLink(base + "/l", "/")), ENOENT);
    EXPECT_EQ(codeOf(root->contentsOfDirectory(base)), ENOENT);
    EXPECT_EQ(codeOf(root->setExtendedAttribute(base + "/f", "com.example", "x")), ENOENT);
    EXPECT_EQ(codeOf(root->removeExtendedAttribute(base + "/f", "com.example")), ENOENT);
    EXPECT_EQ(codeOf(root->setExtensionHidden(base + "/f", true)), ENOENT);
  }
  // ".." stops at the root.
  const std::string climbing = "/../../../../" + outsideFromRoot();
  EXPECT_EQ(codeOf(root->readFile(climbing + "/f")), ENOENT);
  EXPECT_EQ(codeOf(root->writeFile(climbing + "/f", "x")), ENOENT);
  EXPECT_EQ(codeOf(root->open(climbing + "/d/../f", O_RDONLY)), ENOENT);
  EXPECT_EQ(codeOf(root->setExtensionHidden("/chain0", true)), ENOENT);
  EXPECT_EQ(codeOf(root->status("/chain0")), ENOENT);
  // The same links lead inside the root once what they name is there.
  ASSERT_EQ(codeOf(root->createDirectory("/" + outsideFromRoot())), 0);
  // Now that the folder exists inside, the same link works. This shows that the earlier ENOENT
  // came from a missing target and not from a refusal to follow links.
  ASSERT_EQ(codeOf(root->writeFile("/rel/f", "inside")), 0);
  EXPECT_EQ(bytesOf(folder / (outsideFromRoot() + "/f")), "inside");
  // The chain has 33 links, /chain0 to /chain32, and the last one names f by its absolute path,
  // which is again looked up below the root.
  EXPECT_EQ(codeOf(root->setExtensionHidden("/chain0", true)), 0);
  // The outside path is used here as a path of the tree, so this is the inner f; TearDown compares
  // the outer folder.
  EXPECT_EQ(root->isExtensionHidden(outside.path() + "/f").optional(), true);
  EXPECT_EQ(root->resolvedPath("/chain0").optional(), outside.path() + "/f");
}

TEST_P(RootTest, MoreThanFortyLinksOrALoopFailWithTooManyLevels) {
  ASSERT_EQ(codeOf(root->writeFile("/target", "t")), 0);
  // Makes 41 links, /l0 to /l40, the last leading to target. Starting at /l1 follows 40 of them
  // and succeeds; starting at /l0 follows 41 and fails.
  for (int i = 0; i < 41; ++i) link("/l" + std::to_string(i), i < 40 ? "l" + std::to_string(i + 1) : "target");
  link("/loop-a", "/loop-b");
  // The trailing /x makes the remaining path longer on every round, so the same path never comes
  // up twice; counting links ends the walk.
  link("/loop-b", "loop-a/x");
  EXPECT_EQ(root->readFile("/l1").optional(), "t");  // 40 links
  for (const std::string path : {"/l0", "/loop-a", "/loop-a/y"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(codeOf(root->readFile(path)), ELOOP);
    EXPECT_EQ(codeOf(root->setExtensionHidden(path, true)), ELOOP);
    EXPECT_EQ(codeOf(root->resolvedPath(path)), ELOOP);
  }
  EXPECT_EQ(Error(ELOOP).description(), "Too many levels of symbolic links");
  // The links themselves can still be looked at and moved.
  EXPECT_EQ(codeOf(root->open("/loop-a", O_PATH | O_NOFOLLOW)), 0);
  // Moving acts on the entry itself, so the last link is not followed and its loop does not
  // matter.
  EXPECT_EQ(root->moveAside("/loop-a").optional(), "/loop-a.unreadable");
}

TEST_P(RootTest, AnOpenFolderReadsEachEntryAsItsPathReadsAndStaysInTheRoot) {
  // The file outside hides its extension; nothing read through the root may see that.
  std::string info(32, '\0');
  info[9] = 0x10;
  // The mark is set by a plain system call, because the root's own functions cannot reach this
  // file.
  ASSERT_EQ(::setxattr((outside / "f").c_str(), "user.com.apple.FinderInfo", info.data(), info.size(), 0), 0);
  // The snapshot from SetUp predates the attribute just set, so TearDown needs a new one to
  // compare with.
  before = outside.snapshot();
  ASSERT_EQ(codeOf(root->createDirectory("/dir/Pics.app")), 0);
  for (const char* file : {"/dir/shown.txt", "/dir/plain.txt"}) ASSERT_EQ(codeOf(root->writeFile(file, "x")), 0);
  for (const char* item : {"/dir/shown.txt", "/dir/Pics.app"})
    ASSERT_EQ(codeOf(root->setExtensionHidden(item, true)), 0);
  link("/dir/inside.txt", "/dir/shown.txt");
  link("/dir/absolute.txt", outside.path() + "/f");
  link("/dir/climbing.txt", "../../../../../../../../../../" + outsideFromRoot() + "/f");
  link("/dir/loop.txt", "loop.txt");
  auto opened = root->openFolder("/dir");
  ASSERT_TRUE(opened);
  host::fs::DirectoryListing entries;
  // Entries are handed over in batches, so they are gathered into one listing before being read by
  // index.
  ASSERT_TRUE(
      root->entriesOfDirectory("/dir", false, [&](host::fs::DirectoryListing batch) { entries.append(batch); }));
  // Turns any failure into an empty value. The two ways of reading must agree on success and on
  // the answer, but not on the error code.
  const auto value = [](const host::fs::Result<bool>& r) { return r ? std::optional<bool>(*r) : std::nullopt; };
  std::map<std::string, std::optional<bool>> hidden;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string name(entries.name(i));
    const auto byPath = root->isExtensionHidden("/dir/" + name);
    // With the listing's type the entry is read in the folder; without one, through its path.
    for (const mode_t type : {static_cast<mode_t>(entries.type(i)), mode_t{0}})
      EXPECT_EQ(value(opened->isExtensionHidden(name, type)), value(byPath)) << name << " " << type;
    hidden[name] = value(byPath);
  }
  EXPECT_EQ(hidden, (std::map<std::string, std::optional<bool>>{{"Pics.app", true},
                                                                {"absolute.txt", std::nullopt},
                                                                {"climbing.txt", std::nullopt},
                                                                {"inside.txt", true},
                                                                {"loop.txt", std::nullopt},
                                                                {"plain.txt", false},
                                                                {"shown.txt", true}}));
  // A name that would climb out of the folder on this machine is resolved in the root.
  auto top = root->openFolder("/");
  ASSERT_TRUE(top);
  // The name is passed with the type of a regular file, as if it were a plain entry of the folder.
  // The ".." parts must stop at the root, where the remaining path does not exist.
  EXPECT_EQ(codeOf(top->isExtensionHidden("../../../../../../../../../../" + outsideFromRoot() + "/f", S_IFREG)),
            ENOENT);
  EXPECT_EQ(codeOf(root->openFolder("/dir/plain.txt")), ENOTDIR);
}

TEST_P(RootTest, ResolvedPathsStayInTheTree) {
  ASSERT_EQ(codeOf(root->createDirectory("/Users/alex/Projects")), 0);
  ASSERT_EQ(codeOf(root->writeFile("/Users/alex/Projects/a.txt", "hello")), 0);
  link("/Users/alex/link", "/Users/alex/Projects");
  link("/Users/alex/relative", "Projects/../Projects");
  // Two steps up from /Users/alex already reach the root; the other four stay there, so the link
  // names /etc of the tree.
  link("/Users/alex/escape", "../../../../../../etc");
  // Resolving does not require the path to exist: "missing/.." cancels out although there is no
  // such folder, and a part below the plain file a.txt is kept as written.
  const std::pair<std::string, std::string> cases[] = {
      {"/Users/alex/link/a.txt", "/Users/alex/Projects/a.txt"},
      {"/Users/alex/relative/a.txt", "/Users/alex/Projects/a.txt"},
      {"/Users/alex/escape/passwd", "/etc/passwd"},
      {"/Users/alex/missing/../b", "/Users/alex/b"},
      {"/Users/alex/Projects/a.txt/more", "/Users/alex/Projects/a.txt/more"},
      {"/../..", "/"},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(root->resolvedPath(path).optional(), expected) << path;
  EXPECT_EQ(codeOf(root->readFile("/Users/alex/escape/passwd")), ENOENT);
  // Listing follows a link in the last place too, so the names are those of the folder it leads
  // to.
  EXPECT_EQ(root->contentsOfDirectory("/Users/alex/link").optional(), std::vector<std::string>{"a.txt"});
}

TEST_P(RootTest, CreatingThroughALinkToNothingMakesWhatItNamesInsideTheRoot) {
  link("/dangling", "/made.txt");
  // O_EXCL refuses any entry already at the name, and a link counts as one even when its target is
  // missing.
  EXPECT_EQ(codeOf(root->open("/dangling", O_WRONLY | O_CREAT | O_EXCL, 0644)), EEXIST);
  EXPECT_FALSE(std::filesystem::exists(folder / "made.txt"));
  // Without the demand for a new file the link is followed, and the missing target is created
  // below the root.
  ASSERT_EQ(codeOf(root->writeFile("/dangling", "x")), 0);
  EXPECT_EQ(bytesOf(folder / "made.txt"), "x");
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "dangling"));
}

TEST_P(RootTest, TheDurableReplacementReplacesWholeAndLeavesNothingBehind) {
  ASSERT_EQ(codeOf(root->createDirectory("/Data")), 0);
  ASSERT_EQ(codeOf(root->replaceFile("/Data/pins.json", "first")), 0);
  ASSERT_EQ(codeOf(root->replaceFile("/Data/pins.json", "second")), 0);
  EXPECT_EQ(root->readFile("/Data/pins.json").optional(), "second");
  // A link at the file is replaced, never written through.
  ASSERT_EQ(codeOf(root->writeFile("/Data/target.json", "target")), 0);
  link("/Data/linked.json", "/Data/target.json");
  ASSERT_EQ(codeOf(root->replaceFile("/Data/linked.json", "replaced")), 0);
  EXPECT_EQ(root->readFile("/Data/target.json").optional(), "target");
  EXPECT_EQ(std::filesystem::is_symlink(folder / "Data/linked.json"), false);
  // Failures are values, and leave no temporary file.
  ASSERT_EQ(codeOf(root->createDirectory("/Data/folder/inside")), 0);
  EXPECT_EQ(codeOf(root->replaceFile("/Data/folder", "x")), EISDIR);
  EXPECT_EQ(codeOf(root->replaceFile("/Missing/pins.json", "x")), ENOENT);
  // The root has no name in a parent folder that could be replaced, so it gets an error of its
  // own, unlike /Data/folder.
  EXPECT_EQ(codeOf(root->replaceFile("/", "x")), EBUSY);
  EXPECT_EQ(root->contentsOfDirectory("/Data").optional(),
            (std::vector<std::string>{"folder", "linked.json", "pins.json", "target.json"}));
}

TEST_P(RootTest, MovingAsideTakesTheNextFreeNameAndKeepsTheBytes) {
  for (const std::string expected :
       {"/Data/a.plist.unreadable", "/Data/a.plist.unreadable-2", "/Data/a.plist.unreadable-3"}) {
    // Runs again in each round, so creating a folder that already exists must count as success.
    ASSERT_EQ(codeOf(root->createDirectory("/Data")), 0);
    // Each round writes its own expected name as the content, so reading the moved file shows that
    // it holds this round's bytes and not an earlier one's.
    ASSERT_EQ(codeOf(root->writeFile("/Data/a.plist", expected)), 0);
    EXPECT_EQ(root->moveAside("/Data/a.plist").optional(), expected);
    EXPECT_EQ(root->readFile(expected).optional(), expected);
  }
  EXPECT_EQ(codeOf(root->moveAside("/Data/a.plist")), ENOENT);
  EXPECT_EQ(root->contentsOfDirectory("/Data").optional(),
            (std::vector<std::string>{"a.plist.unreadable", "a.plist.unreadable-2", "a.plist.unreadable-3"}));
}

// A NUL ends a path early where the system reads it: "/a\0b" must never reach "/a". Every way in
// refuses such a path, a link target or an attribute name with EINVAL and touches nothing.
TEST_P(RootTest, APathHoldingANulNamesNothing) {
  std::filesystem::create_directory(folder / "a");
  std::ofstream(folder / "a/f") << "kept";
  // The lengths are passed because a string built from the literal alone would end at the first
  // NUL, and the test would ask for a plain /a.
  const std::string cut("/a\0b", 4), inside("/a/f\0x", 7);
  EXPECT_EQ(codeOf(root->status(cut)), EINVAL);
  EXPECT_EQ(codeOf(root->linkStatus(inside)), EINVAL);
  EXPECT_EQ(codeOf(root->readFile(inside)), EINVAL);
  EXPECT_EQ(codeOf(root->resolvedPath(cut)), EINVAL);
  EXPECT_EQ(codeOf(root->contentsOfDirectory(cut)), EINVAL);
  EXPECT_EQ(codeOf(root->createDirectory(cut + "/c")), EINVAL);
  EXPECT_EQ(codeOf(root->writeFile(inside, "x")), EINVAL);
  EXPECT_EQ(codeOf(root->removeItem(inside)), EINVAL);
  EXPECT_EQ(codeOf(root->removeItemRecursively(cut)), EINVAL);
  // A move takes two paths, and the NUL is tried in each of them.
  EXPECT_EQ(codeOf(root->moveItem("/a/f", inside)), EINVAL);
  EXPECT_EQ(codeOf(root->moveItem(inside, "/a/g")), EINVAL);
  EXPECT_EQ(codeOf(root->createSymbolicLink("/l", std::string("/a\0/f", 6))), EINVAL);
  EXPECT_EQ(codeOf(root->setExtendedAttribute("/a/f", std::string("n\0m", 3), "v")), EINVAL);
  // Had a path been cut at its NUL, one of the calls above would have overwritten, removed or
  // moved /a/f. Its name and bytes show that none did.
  EXPECT_EQ(root->contentsOfDirectory("/a").optional(), (std::vector<std::string>{"f"}));
  EXPECT_EQ(bytesOf(folder / "a/f"), "kept");
  EXPECT_FALSE(std::filesystem::exists(folder / "l"));
}

TEST_P(RootTest, ReadingIsBoundedAndNeverBlocks) {
  {
    std::ofstream(folder / "big");
    // Only the length is set, so the file takes hardly any space on disk while being one byte over
    // the limit.
    std::filesystem::resize_file(folder / "big", Root::kMaximumFileSize + 1);  // sparse
  }
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0644), 0);
  EXPECT_EQ(codeOf(root->readFile("/big")), EFBIG);
  // Nobody writes to this pipe, so an ordinary open for reading would wait forever; the error has
  // to come back at once.
  EXPECT_EQ(codeOf(root->readFile("/pipe")), EINVAL);
  EXPECT_EQ(root->isExtensionHidden("/pipe").optional(), false);
  EXPECT_EQ(codeOf(root->readFile("/")), EISDIR);
  // A path must begin at the root; there is no current folder to complete a relative one.
  EXPECT_EQ(codeOf(root->readFile("relative")), EINVAL);
}

TEST_P(RootTest, MovesAndCopiesNeverReplaceAndTakeLinksAsLinks) {
  ASSERT_EQ(codeOf(root->createDirectory("/A/sub")), 0);
  ASSERT_EQ(codeOf(root->writeFile("/A/sub/f.txt", "bytes", 0640)), 0);
  ASSERT_EQ(codeOf(root->setExtendedAttribute("/A/sub/f.txt", "com.example.tag", "red")), 0);
  link("/A/link", "/" + outsideFromRoot());  // copied as the link it is, never followed
  ASSERT_EQ(::mkfifo((folder / "A/pipe").c_str(), 0644), 0);
  ASSERT_EQ(codeOf(root->writeFile("/taken", "kept")), 0);
  link("/dangling", "/nowhere");

  // Nothing is ever replaced, a link to nothing included.
  for (const std::string to : {"/taken", "/dangling"}) {
    EXPECT_EQ(codeOf(root->copyItem("/A", to)), EEXIST) << to;
    EXPECT_EQ(codeOf(root->moveItem("/A", to)), EEXIST) << to;
    // Here createFile differs from writeFile, which would overwrite /taken and create what
    // /dangling names.
    EXPECT_EQ(codeOf(root->createFile(to, "x")), EEXIST) << to;
  }
  EXPECT_EQ(root->readFile("/taken").optional(), "kept");
  EXPECT_FALSE(std::filesystem::exists(folder / "nowhere"));

  ASSERT_EQ(codeOf(root->copyItem("/A", "/B")), 0);
  EXPECT_EQ(root->readFile("/B/sub/f.txt").optional(), "bytes");
  // Mode 0640 passes a common umask of 022 unchanged, so seeing it here means the copy took over
  // the original's permissions.
  EXPECT_EQ(root->status("/B/sub/f.txt")->st_mode & 0777, 0640u);
  EXPECT_EQ(root->extendedAttribute("/B/sub/f.txt", "com.example.tag").optional(), "red");
  // Read straight from the machine to see the link's stored text, which the copy must not rewrite
  // or resolve.
  EXPECT_EQ(std::filesystem::read_symlink(folder / "B/link"), "/" + outsideFromRoot());
  // A pipe is left out of a copy; a move takes everything.
  EXPECT_EQ(root->contentsOfDirectory("/B").optional(), (std::vector<std::string>{"link", "sub"}));
  ASSERT_EQ(codeOf(root->moveItem("/A", "/C")), 0);
  EXPECT_EQ(root->contentsOfDirectory("/C").optional(), (std::vector<std::string>{"link", "pipe", "sub"}));
  EXPECT_EQ(codeOf(root->linkStatus("/A")), ENOENT);
  // A link moves itself.
  ASSERT_EQ(codeOf(root->moveItem("/dangling", "/moved")), 0);
  EXPECT_TRUE(S_ISLNK(root->linkStatus("/moved")->st_mode));
  // Nothing reaches outside the root, and a folder cannot go into itself.
  EXPECT_EQ(codeOf(root->moveItem("/C", "/C/sub/C")), EINVAL);
  // The link leads to a path that does not exist below the root, so it fails both as part of a
  // source and, further down, as the folder of a destination.
  EXPECT_EQ(codeOf(root->copyItem("/C/link/f", "/copied")), ENOENT);
  EXPECT_EQ(codeOf(root->moveItem("/C/link/f", "/moved-in")), ENOENT);
  EXPECT_EQ(codeOf(root->copyItem("/taken", "/C/link/taken")), ENOENT);
  // A folder copied into itself is copied as it was before the copy began.
  ASSERT_EQ(codeOf(root->copyItem("/C/sub", "/C/sub/again")), 0);
  // Only the file that was there at the start is listed. A copy that also took in its own output
  // would find "again" inside itself and could go on without end.
  EXPECT_EQ(root->contentsOfDirectory("/C/sub/again").optional(), std::vector<std::string>{"f.txt"});
  EXPECT_EQ(codeOf(root->createFile("/C/new.txt", "new")), 0);
  EXPECT_EQ(root->readFile("/C/new.txt").optional(), "new");
}

TEST_P(RootTest, ACopyTooDeepFailsAndLeavesNothing) {
  std::string deep = "Deep";
  // The loop includes the limit itself, so there are kMaximumCopyDepth + 1 folders below Deep.
  for (int level = 0; level <= Root::kMaximumCopyDepth; ++level) deep += "/d";
  ASSERT_TRUE(std::filesystem::create_directories(folder / deep));
  EXPECT_EQ(codeOf(root->copyItem("/Deep", "/Copy")), ELOOP);
  // The levels copied before the limit was met must be removed again. The link status is asked
  // for, so that an entry of any kind would be noticed.
  EXPECT_EQ(codeOf(root->linkStatus("/Copy")), ENOENT);
}

INSTANTIATE_TEST_SUITE_P(BothResolutions, RootTest, ::testing::Values(Resolution::kernel, Resolution::componentWise),
                         [](const auto& instance) {
                           // The names become part of each test's name, for which GoogleTest
                           // accepts only letters, digits and underscores.
                           return instance.param == Resolution::kernel ? "kernel" : "componentWise";
                         });

TEST(Root, IsNeverTheMachinesOwnRoot) {
  EXPECT_EQ(codeOf(Root::open("/")), EPERM);
  // A different spelling of the same folder, so the check has to look at where the path leads and
  // not at its text.
  EXPECT_EQ(codeOf(Root::open("/tmp/../")), EPERM);
  EXPECT_FALSE(host::fs::setRoot("/"));
  EXPECT_EQ(host::fs::root(), "");
  // With no root set nothing exists for the program, not even a file that the machine itself
  // usually has.
  EXPECT_FALSE(host::fs::fileExists(host::fs::URL::fileURL("/etc/passwd")));
}

TEST(FileSystem, TheProgramsCallsGoThroughTheRoot) {
  TemporaryFolder folder{"velmora-root"};
  ASSERT_TRUE(host::fs::setRoot(folder.path()));
  using host::fs::URL;
  const URL file = URL::fileURL("/Users/alex/Library/Preferences/x.plist");
  // Replacing a file does not create the folders above it, so they have to be made first.
  EXPECT_EQ(codeOf(host::fs::replaceFile(file, "x")), ENOENT);
  ASSERT_TRUE(host::fs::createDirectory(file.deletingLastPathComponent()));
  ASSERT_TRUE(host::fs::replaceFile(file, "x"));
  EXPECT_EQ(host::fs::readFile(file).optional(), "x");
  EXPECT_EQ(host::fs::moveAside(file).optional(), URL::fileURL("/Users/alex/Library/Preferences/x.plist.unreadable"));
  std::filesystem::create_symlink("/loop", folder / "loop");
  // A loop comes back as written, and every operation on it fails.
  EXPECT_EQ(host::fs::resolvingSymlinksInPath(URL::fileURL("/loop/./x")), URL::fileURL("/loop/x"));
  EXPECT_FALSE(host::fs::fileExists(URL::fileURL("/loop/x")));
  EXPECT_FALSE(host::fs::setExtensionHidden(URL::fileURL("/loop"), true));
  host::fs::setRoot("");
  // The file is still in the temporary folder at this point; it cannot be found because the root
  // has been cleared.
  EXPECT_EQ(codeOf(host::fs::readFile(URL::fileURL("/Users/alex/Library/Preferences/x.plist.unreadable"))), ENOENT);
}

}  // namespace

}  // namespace file_system_test
