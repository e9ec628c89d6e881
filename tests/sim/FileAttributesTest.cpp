/*
 * Checks how extended attributes get onto files of the simulated desktop, first from the fixture's
 * JSON and then through the runner's xattr command. The first two tests build a desktop from JSON
 * with fromFixture, which rejects malformed entries, and then call install, which writes the files
 * and reports what the file system refuses. The command test feeds script lines to a Runner while
 * a watcher collects the attribute's value at each notice. Results are read back through the
 * attribute helper, and failures are compared by their error text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "host/coding/PropertyList.h"
#include "host/fs/FileSystem.h"
#include "host/fs/FileWatcher.h"
#include "host/fs/UbiquitousItems.h"
#include "sim/Desktop.h"
#include "sim/runner/Runner.h"
#include "support/TemporaryFolder.h"

namespace file_attributes_test {

namespace {

using host::fs::URL;

constexpr const char* kTags = "com.apple.metadata:_kMDItemUserTags";

// Empty optional when the attribute is missing, which differs from an attribute that is there with
// an empty value.
std::optional<std::string> attribute(const std::string& path, const std::string& name) {
  return host::fs::extendedAttribute(URL::fileURL(path), name);
}

TEST(FixtureAttributes, FilesTakeTheirAttributesInEachNotationAndPipesAreMade) {
  std::string error;
  auto desktop = sim::Desktop::fromFixture(nlohmann::json::parse(R"({"files": [
      {"path": "/Users/alex/Desktop/Plan.txt", "text": "plan", "xattrs": {
        "com.apple.metadata:_kMDItemUserTags": {"$bplist": ["Red\n6", "Urgent\n6"]},
        "com.apple.FinderInfo": {"$hex": "00000000000000000004000000000000"},
        "com.example.base64": {"$base64": "AAEC/w=="},
        "com.example.text": "héllo"}},
      {"path": "/Users/alex/Desktop/Folder", "dir": true, "xattrs": {"com.example.text": ""}},
      {"path": "/Users/alex/Desktop/Pipe", "fifo": true}]})"),
                                           &error);
  ASSERT_TRUE(desktop) << error;
  ASSERT_TRUE(desktop->install(&error)) << error;
  const auto tags = attribute("/Users/alex/Desktop/Plan.txt", kTags);
  ASSERT_TRUE(tags);
  // rfind with position 0 can match only at the start, so this is a prefix test: the value is
  // stored as a binary property list, not as JSON text.
  EXPECT_EQ(tags->rfind("bplist00", 0), 0u);
  EXPECT_EQ(host::coding::decodePropertyList(*tags),
            host::defaults::Value(host::defaults::List{"Red\n6", "Urgent\n6"}));
  // The length is given because the bytes include zeros, at which a plain C string would end. The
  // 32 hex digits of the fixture make these 16 bytes.
  EXPECT_EQ(attribute("/Users/alex/Desktop/Plan.txt", "com.apple.FinderInfo"),
            std::string("\0\0\0\0\0\0\0\0\0\x04\0\0\0\0\0\0", 16));
  EXPECT_EQ(attribute("/Users/alex/Desktop/Plan.txt", "com.example.base64"), std::string("\0\x01\x02\xff", 4));
  EXPECT_EQ(attribute("/Users/alex/Desktop/Plan.txt", "com.example.text"), "héllo");
  // An empty optional does not equal "", so this also proves that the empty attribute was written,
  // and on a folder.
  EXPECT_EQ(attribute("/Users/alex/Desktop/Folder", "com.example.text"), "");

  struct stat info {};
  // lstat looks at the entry without opening it; opening a pipe to read could block until a writer
  // comes.
  ASSERT_EQ(::lstat((host::fs::root() + "/Users/alex/Desktop/Pipe").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  // The iCloud Drive folder is there, and ubiquitous.
  bool isFolder = false;
  ASSERT_TRUE(host::fs::fileExists(*host::fs::iCloudDriveDirectory(), &isFolder));
  EXPECT_TRUE(isFolder);
  EXPECT_TRUE(*host::fs::isUbiquitousItem(*host::fs::iCloudDriveDirectory()));
  // The desktop is let go before the host is reset.
  desktop.reset();
  sim::resetHost();
}

TEST(FixtureAttributes, BadValuesAreErrorsNamingTheKey) {
  // Each pair is one file entry and the start of its expected error. Among them, "abc" has an odd
  // number of hex digits, "AAE" is not a multiple of four characters, "A=AA" has its padding in
  // the middle, and one value gives two notations at once.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"path": "/a", "xattrs": ["x"]})", "files[0].xattrs must be an object"},
      {R"({"path": "/a", "xattrs": {"n": 5}})", "files[0].xattrs.n: an attribute value is a text"},
      {R"({"path": "/a", "xattrs": {"n": {"$hex": "abc"}}})", "files[0].xattrs.n: \"$hex\" must be pairs"},
      {R"({"path": "/a", "xattrs": {"n": {"$hex": "zz"}}})", "files[0].xattrs.n: \"$hex\" must be pairs"},
      {R"({"path": "/a", "xattrs": {"n": {"$base64": "AAE"}}})", "files[0].xattrs.n: \"$base64\" must be base64"},
      {R"({"path": "/a", "xattrs": {"n": {"$base64": "A=AA"}}})", "files[0].xattrs.n: \"$base64\" must be base64"},
      {R"({"path": "/a", "xattrs": {"n": {"$bplist": [null]}}})", "files[0].xattrs.n: null is not a settings value"},
      {R"({"path": "/a", "xattrs": {"n": {"$hex": "00", "$base64": "AA=="}}})", "files[0].xattrs.n: an attribute"},
      {R"({"path": "/a", "xattrs": {"": "x"}})", "files[0].xattrs must name each attribute"},
      {R"({"path": "/a", "fifo": "yes"})", "files[0].fifo must be true or false"},
      {R"({"path": "/a", "fifo": true, "text": "x"})", "files[0] is one of a file"},
  };
  for (const auto& [file, message] : cases) {
    std::string error;
    // The entry becomes the sole element of "files", hence files[0] in the messages.
    auto fixture = nlohmann::json{{"files", nlohmann::json::array({nlohmann::json::parse(file)})}};
    EXPECT_EQ(sim::Desktop::fromFixture(fixture, &error), nullptr) << file;
    EXPECT_EQ(error.rfind(message, 0), 0u) << error;
  }
  // An attribute a link cannot take is the entry's error, not one written through the link.
  std::string error;
  // The JSON itself is well formed, so fromFixture succeeds and the failure comes from install.
  // The link is the second entry, hence files[1].
  auto desktop = sim::Desktop::fromFixture(nlohmann::json::parse(R"({"files": [
      {"path": "/Users/alex/a.txt", "text": "a"},
      {"path": "/Users/alex/link", "symlink": "/Users/alex/a.txt", "xattrs": {"n": "x"}}]})"),
                                           &error);
  ASSERT_TRUE(desktop) << error;
  EXPECT_FALSE(desktop->install(&error));
  EXPECT_EQ(error,
            "files[1] \"/Users/alex/link\": its attribute \"n\" cannot be written: Too many levels of symbolic "
            "links");
  desktop.reset();
  sim::resetHost();
}

class XattrCommandTest : public ::testing::Test {
 protected:
  // Runs after the test body's locals, the runner and the watcher, are destroyed, and also when an
  // ASSERT ends the body early.
  void TearDown() override { sim::resetHost(); }
  testing_support::TemporaryFolder folder;
  std::ostringstream out;
};

TEST_F(XattrCommandTest, ChangesAnAttributeAsAnotherProcessAndTheWatcherHearsOfItInTheSettling) {
  const std::string fixture = folder / "desktop.json";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // runner reads it.
  std::ofstream(fixture) << R"({"files": [{"path": "/Users/alex/a.txt", "text": "a"},
                                        {"path": "/Users/alex/link", "symlink": "/Users/alex/a.txt"}]})";
  // The base folder is where the script's relative "desktop.json" is found.
  sim::Runner runner(out, {.shotsFolder = {}, .echoComments = false, .baseFolder = folder.path()});
  std::shared_ptr<host::fs::FileWatcher> watcher;
  std::vector<std::string> heard;
  // Watching is a script command because a.txt exists only after the desktop line has run. The
  // handler reads the attribute when called and notes "-" if it is gone.
  runner.addCommand("watch", [&](sim::Runner&, const auto&, const auto&) {
    watcher = host::fs::FileWatcher::watch(
        URL::fileURL("/Users/alex/a.txt"), host::fs::FileWatcher::attribute,
        [&](unsigned) { heard.push_back(attribute("/Users/alex/a.txt", kTags).value_or("-")); });
    return watcher != nullptr;
  });
  const int status = runner.run({
      "desktop desktop.json",
      "watch",
      R"(xattr write /Users/alex/a.txt com.apple.metadata:_kMDItemUserTags {"$hex": "0102"})",
      R"(xattr write "/Users/alex/a.txt" com.apple.metadata:_kMDItemUserTags "a b")",
      "xattr delete /Users/alex/a.txt com.apple.metadata:_kMDItemUserTags",
      "xattr delete /Users/alex/a.txt com.apple.metadata:_kMDItemUserTags",
      "xattr write /Users/alex/link n \"x\"",
      "xattr write /Users/alex/missing.txt n \"x\"",
      "xattr write /Users/alex/a.txt n [1]",
      "xattr write /Users/alex/a.txt n {\"$bplist\": ",
      "xattr write /Users/alex/a.txt n",
      "xattr delete /Users/alex/a.txt n extra",
      "xattr rename /Users/alex/a.txt n",
  });
  EXPECT_EQ(status, 1);
  // Each change was heard in the settling after its line, and the failed delete changed nothing.
  EXPECT_EQ(heard, (std::vector<std::string>{"\x01\x02", "a b", "-"}));
  EXPECT_FALSE(attribute("/Users/alex/a.txt", kTags));
  EXPECT_EQ(out.str(),
            "error: line 6: the attribute \"com.apple.metadata:_kMDItemUserTags\" of \"/Users/alex/a.txt\" cannot be "
            "removed: No data available\n"
            "error: line 7: the attribute \"n\" of \"/Users/alex/link\" cannot be written: Too many levels of symbolic "
            "links\n"
            "error: line 8: no file \"/Users/alex/missing.txt\"\n"
            "error: line 9: an attribute value is a text, {\"$hex\": \"…\"}, {\"$base64\": \"…\"} or {\"$bplist\": "
            "JSON}\n"
            "error: line 10: not JSON: {\"$bplist\":\n"
            "error: line 11: usage: xattr write PATH NAME JSON | xattr delete PATH NAME\n"
            "error: line 12: usage: xattr write PATH NAME JSON | xattr delete PATH NAME\n"
            "error: line 13: usage: xattr write PATH NAME JSON | xattr delete PATH NAME\n");
}

}  // namespace

}  // namespace file_attributes_test
