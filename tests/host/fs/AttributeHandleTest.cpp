#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/core/ProcessGlobals.h"
#include "host/fs/AttributeHandle.h"
#include "host/fs/FileSystem.h"
#include "support/TemporaryFolder.h"

namespace attribute_handle_test {

using host::fs::AttributeHandle;
using host::fs::URL;
using testing_support::TemporaryFolder;

namespace {

template <typename T>
int codeOf(const T& result) {
  return result ? 0 : result.error().code();
}

std::string storedAttribute(const std::string& hostPath, const std::string& name) {
  char buffer[256];
  const auto length = ::getxattr(hostPath.c_str(), ("user." + name).c_str(), buffer, sizeof buffer);
  return length < 0 ? "<absent>" : std::string(buffer, static_cast<std::size_t>(length));
}

// A root with a file, a folder, a link to the file, a named pipe, and beside the root a file that
// nothing may reach.
class AttributeHandleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::core::ProcessGlobals::reset();
    std::ofstream(folder / "file") << "bytes";
    std::filesystem::create_directory(folder / "folder");
    std::filesystem::create_symlink("/file", folder / "link");
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0644), 0);
    std::ofstream(outside / "f") << "outside";
    ASSERT_TRUE(host::fs::setRoot(folder.path()));
  }
  void TearDown() override {
    host::core::ProcessGlobals::reset();
    host::fs::setRoot("");
  }
  AttributeHandle open(const std::string& path) {
    auto item = AttributeHandle::open(URL::fileURL(path));
    EXPECT_TRUE(item) << path << ": " << item.error().description();
    return std::move(*item);
  }

  TemporaryFolder folder{"velmora-attributes"};
  TemporaryFolder outside{"velmora-outside"};
};

TEST_F(AttributeHandleTest, ProbesReadsWritesAndRemovesByTheOpenItem) {
  for (const std::string path : {"/file", "/folder"}) {
    SCOPED_TRACE(path);
    auto item = open(path);
    EXPECT_EQ(codeOf(item.attributeSize("com.apple.FinderInfo")), ENODATA);
    EXPECT_EQ(codeOf(item.readAttribute("com.apple.FinderInfo", 32)), ENODATA);
    EXPECT_EQ(codeOf(item.removeAttribute("com.apple.FinderInfo")), ENODATA);

    ASSERT_TRUE(item.writeAttribute("com.apple.FinderInfo", std::string("\0\x01\x02", 3)));
    EXPECT_EQ(storedAttribute(folder.path() + path, "com.apple.FinderInfo"), std::string("\0\x01\x02", 3));
    EXPECT_EQ(*item.attributeSize("com.apple.FinderInfo"), 3u);
    EXPECT_EQ(*item.readAttribute("com.apple.FinderInfo", 3), std::string("\0\x01\x02", 3));
    // A larger buffer gives the bytes there are; a smaller one is an attribute that grew.
    EXPECT_EQ(*item.readAttribute("com.apple.FinderInfo", 10), std::string("\0\x01\x02", 3));
    EXPECT_EQ(codeOf(item.readAttribute("com.apple.FinderInfo", 2)), ERANGE);
    EXPECT_EQ(codeOf(item.readAttribute("com.apple.FinderInfo", 0)), ERANGE);

    // Written again with neither flag, it is replaced; empty, it is present and empty.
    ASSERT_TRUE(item.writeAttribute("com.apple.FinderInfo", ""));
    EXPECT_EQ(*item.attributeSize("com.apple.FinderInfo"), 0u);
    EXPECT_EQ(*item.readAttribute("com.apple.FinderInfo", 0), "");

    ASSERT_TRUE(item.removeAttribute("com.apple.FinderInfo"));
    EXPECT_EQ(storedAttribute(folder.path() + path, "com.apple.FinderInfo"), "<absent>");
    EXPECT_TRUE(item.close());
    EXPECT_EQ(codeOf(item.close()), EBADF);
    EXPECT_EQ(codeOf(item.attributeSize("x")), EBADF);
  }
}

TEST_F(AttributeHandleTest, OpensNoLinkAndNothingOutsideTheRoot) {
  std::filesystem::create_symlink(outside / "f", folder / "escape");
  EXPECT_EQ(codeOf(AttributeHandle::open(URL::fileURL("/link"))), ELOOP);
  EXPECT_EQ(codeOf(AttributeHandle::open(URL::fileURL("/escape"))), ELOOP);
  EXPECT_EQ(codeOf(AttributeHandle::open(URL::fileURL("/missing"))), ENOENT);
  EXPECT_EQ(codeOf(AttributeHandle::open(URL::fileURL("/../../" + outside.path().substr(1) + "/f"))), ENOENT);
  EXPECT_EQ(codeOf(AttributeHandle::open(URL::fileURL("relative"))), ENOENT);
  EXPECT_EQ(codeOf(AttributeHandle::open(*URL::fromString("https://example.com/file"))), ENOENT);
  // A link on the way to the last component is followed, inside the root.
  std::filesystem::create_symlink("/folder", folder / "via");
  std::ofstream(folder / "folder/inner") << "x";
  EXPECT_TRUE(AttributeHandle::open(URL::fileURL("/via/inner")));
}

// Opening a named pipe for reading would wait for a writer; it opens at once, has no attributes and
// takes none.
TEST_F(AttributeHandleTest, NamedPipeOpensAtOnceWithNoAttributes) {
  auto pipe = open("/pipe");
  EXPECT_EQ(codeOf(pipe.attributeSize("com.apple.metadata:_kMDItemUserTags")), ENODATA);
  EXPECT_EQ(codeOf(pipe.writeAttribute("com.apple.metadata:_kMDItemUserTags", "x")), EPERM);
}

// A test makes the file system fail as it will not on its own: a write that fails, and an attribute
// that grows between every probe and its read.
TEST_F(AttributeHandleTest, SubstituteAnswersInPlaceOfTheFileSystemWhileInstalled) {
  struct Failing : host::fs::AttributeCallSubstitute {
    int reads = 0;
    std::optional<host::fs::Status> writeAttribute(const URL&, const std::string& name, std::string_view) override {
      if (name == "com.apple.FinderInfo") return host::fs::Status(host::fs::Error(EIO));
      return std::nullopt;
    }
    std::optional<host::fs::Result<std::string>> readAttribute(const URL& item, const std::string& name,
                                                               std::size_t) override {
      // Another process appends a byte, then the real read sees it.
      ++reads;
      auto now = host::fs::extendedAttribute(item, name).value_or("");
      host::fs::setExtendedAttribute(item, name, now + "+");
      return std::nullopt;
    }
  };
  auto item = open("/file");
  ASSERT_TRUE(item.writeAttribute("com.apple.metadata:_kMDItemUserTags", "abc"));
  auto failing = std::make_shared<Failing>();
  {
    host::fs::ScopedAttributeCallSubstitute installed(failing);
    EXPECT_EQ(codeOf(item.writeAttribute("com.apple.FinderInfo", "x")), EIO);
    EXPECT_TRUE(item.writeAttribute("com.apple.metadata:_kMDItemUserTags", "abc"));
    for (int attempt = 0; attempt < 3; ++attempt) {
      auto size = item.attributeSize("com.apple.metadata:_kMDItemUserTags");
      ASSERT_TRUE(size);
      EXPECT_EQ(codeOf(item.readAttribute("com.apple.metadata:_kMDItemUserTags", *size)), ERANGE);
    }
    EXPECT_EQ(failing->reads, 3);
  }
  EXPECT_TRUE(item.writeAttribute("com.apple.FinderInfo", "x"));
  EXPECT_EQ(*item.readAttribute("com.apple.metadata:_kMDItemUserTags", 64), "abc+++");
  EXPECT_EQ(failing->reads, 3);
}

}  // namespace

}  // namespace attribute_handle_test
