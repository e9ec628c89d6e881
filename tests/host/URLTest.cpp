/*
 * Pins down how address text is split, put together again and turned into URL values.
 * URLComponents works on the grammar alone: it keeps letter case and percent escapes as written
 * and tells an absent part from an empty one. URL is stricter, since it wants a scheme and, for
 * files, a local absolute path, and its path accessor gives decoded text. Parsing and recomposing
 * both report failure through an empty optional, so refusals are checked as false results.
 */
#include <gtest/gtest.h>

#include "host/fs/URL.h"

namespace url_test {

namespace {

using host::fs::URL;
using host::fs::URLComponents;
using Opt = std::optional<std::string>;

// The text and the parts expected from it. An empty optional means that the part is absent, while
// an empty string means that its delimiter was there with nothing after it. The path is a plain
// string because every URL has one, if only an empty one.
struct PartsCase {
  std::string text;
  Opt scheme, user, password, host, port;
  std::string path;
  Opt query, fragment;
};

// The examples of RFC 3986 (sections 1.1.2, 3 and 5.4) and the edges of its grammar.
TEST(URLComponents, TakesTextApartAsTheRFCReadsIt) {
  const Opt none;
  // Without "//" there is no host, so everything after the scheme's colon up to "?" or "#" is
  // path, as in the mailto and urn rows. An IPv6 host keeps its brackets, which separate its
  // colons from the one before a port. A bare colon after the host counts as no port, unlike the
  // bare "?" and "#" in the same row.
  const std::vector<PartsCase> cases{
      {"ftp://ftp.is.co.za/rfc/rfc1808.txt", "ftp", none, none, "ftp.is.co.za", none, "/rfc/rfc1808.txt", none, none},
      {"http://www.ietf.org/rfc/rfc2396.txt", "http", none, none, "www.ietf.org", none, "/rfc/rfc2396.txt", none, none},
      {"ldap://[2001:db8::7]/c=GB?objectClass?one", "ldap", none, none, "[2001:db8::7]", none, "/c=GB",
       "objectClass?one", none},
      {"mailto:John.Doe@example.com", "mailto", none, none, none, none, "John.Doe@example.com", none, none},
      {"news:comp.infosystems.www.servers.unix", "news", none, none, none, none, "comp.infosystems.www.servers.unix",
       none, none},
      {"tel:+1-816-555-1212", "tel", none, none, none, none, "+1-816-555-1212", none, none},
      {"telnet://192.0.2.16:80/", "telnet", none, none, "192.0.2.16", "80", "/", none, none},
      {"urn:example:names:catalogue:docbook:dtd:xml:4.1.2", "urn", none, none, none, none,
       "example:names:catalogue:docbook:dtd:xml:4.1.2", none, none},
      {"foo://example.com:8042/over/there?name=ferret#nose", "foo", none, none, "example.com", "8042", "/over/there",
       "name=ferret", "nose"},
      {"http://a/b/c/d;p?q", "http", none, none, "a", none, "/b/c/d;p", "q", none},
      {"https://user:pw@Example.COM:/A%20b?#", "https", "user", "pw", "Example.COM", none, "/A%20b", "", ""},
      {"HTTP://host", "HTTP", none, none, "host", none, "", none, none},
      {"file:///Users/alex/My%20File.txt", "file", none, none, "", none, "/Users/alex/My%20File.txt", none, none},
      {"//example.com/x", none, none, none, "example.com", none, "/x", none, none},
      {"../g?y#s", none, none, none, none, none, "../g", "y", "s"},
      {"x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility", "x-apple.systempreferences",
       none, none, none, none, "com.apple.preference.security", "Privacy_Accessibility", none},
  };
  for (const auto& c : cases) {
    auto parts = URLComponents::parse(c.text);
    // Stops the test here on a failed parse, since the lines below dereference the result.
    ASSERT_TRUE(parts) << c.text;
    EXPECT_EQ(parts->scheme, c.scheme) << c.text;
    EXPECT_EQ(parts->user, c.user) << c.text;
    EXPECT_EQ(parts->password, c.password) << c.text;
    EXPECT_EQ(parts->host, c.host) << c.text;
    EXPECT_EQ(parts->port, c.port) << c.text;
    EXPECT_EQ(parts->path, c.path) << c.text;
    EXPECT_EQ(parts->query, c.query) << c.text;
    EXPECT_EQ(parts->fragment, c.fragment) << c.text;
    // Put together again, the parts give the text back (an empty port aside).
    if (c.text.find(":/A%20b") == std::string::npos) {
      EXPECT_EQ(parts->string(), c.text);
    }
  }
}

TEST(URLComponents, RefusesWhatIsNoURL) {
  // Covers spaces and control characters, including DEL and U+0085 in its two UTF-8 bytes, percent
  // signs without two hex digits, schemes that don't start with a letter, a port with a letter in
  // it, unpaired brackets and a second "@".
  for (const char* text :
       {"http://exa mple.com", "http://example.com/a b", " http://example.com", "http://example.com/\t",
        "http://example.com/\x7f", "http://example.com/\xc2\x85", "http://example.com/%", "http://example.com/%4",
        "http://example.com/%zz", "http://example.com/?q=%G0", "1http://example.com", "-x:y", "http://host:80a/",
        "http://[::1/", "http://a]b/", "http://a@b@c/"})
    EXPECT_FALSE(URLComponents::parse(text)) << text;
  // Characters outside the grammar's sets that are none of those are kept as written.
  EXPECT_EQ(URLComponents::parse("https://example.com/caf\xc3\xa9|x")->path, "/caf\xc3\xa9|x");
}

TEST(URLComponents, RecomposesOnlyWhatMakesAURL) {
  auto parts = *URLComponents::parse("HTTPS://Example.COM/?Q#F");
  // The parts are plain fields and string() joins whatever they hold. With the path emptied, the
  // "?" follows the host directly.
  parts.scheme = "https";
  parts.host = "example.com";
  parts.path = "";
  EXPECT_EQ(parts.string(), "https://example.com?Q#F");

  // Each of these four would read back as something else, so string() gives nothing. Here "//" +
  // "h" + "p" would name a host "hp".
  URLComponents hostWithRelativePath;
  hostWithRelativePath.host = "h";
  hostWithRelativePath.path = "p";
  EXPECT_FALSE(hostWithRelativePath.string());
  // A port can only be written after a host.
  URLComponents portWithoutHost;
  portWithoutHost.port = "80";
  EXPECT_FALSE(portWithoutHost.string());
  URLComponents doubleSlashWithoutHost;
  doubleSlashWithoutHost.scheme = "x";
  doubleSlashWithoutHost.path = "//p";
  EXPECT_FALSE(doubleSlashWithoutHost.string());
  // The text "a:b/c" would be taken for the scheme "a" with the path "b/c".
  URLComponents colonInFirstSegment;
  colonInFirstSegment.path = "a:b/c";
  EXPECT_FALSE(colonInFirstSegment.string());
}

TEST(URL, FromStringKeepsWebAddressesAndDecodesFilePaths) {
  auto web = URL::fromString("HTTPS://Example.com:8080/a%20b/c.html?x=1#top");
  ASSERT_TRUE(web);
  EXPECT_FALSE(web->isFileURL());
  // The text survives unchanged, with its capitals and its %20, while path() further down decodes
  // the same escape to a space.
  EXPECT_EQ(web->absoluteString(), "HTTPS://Example.com:8080/a%20b/c.html?x=1#top");
  EXPECT_EQ(web->scheme(), "HTTPS");
  EXPECT_EQ(web->host(), "Example.com");
  EXPECT_EQ(web->port(), "8080");
  EXPECT_EQ(web->path(), "/a b/c.html");
  EXPECT_EQ(web->query(), "x=1");
  EXPECT_EQ(web->fragment(), "top");
  EXPECT_EQ(web->lastPathComponent(), "c.html");
  EXPECT_EQ(web->pathExtension(), "html");
  // For an address that isn't a file, standardizing and appending a component both give back an
  // equal URL, so callers can't use them to edit web paths.
  EXPECT_EQ(web->standardized(), *web);
  EXPECT_EQ(web->appendingPathComponent("d"), *web);

  // Another process's URL of a scheme that is not "file" names no local item.
  EXPECT_EQ(URL::fromString("ftp://host/Users/alex/Private")->path(), "/Users/alex/Private");
  EXPECT_FALSE(URL::fromString("ftp://host/Users/alex/Private")->isFileURL());
  EXPECT_EQ(URL::fromString("mailto:alex@example.com")->path(), "alex@example.com");
  EXPECT_FALSE(URL::fromString("mailto:alex@example.com")->host());

  // Four spellings of one local file: empty host, localhost, no host part at all, and a query with
  // a fragment, which the path leaves out. The scheme is matched whatever its case.
  for (const char* text : {"file:///Users/alex/My%20File.txt", "FILE://localhost/Users/alex/My%20File.txt",
                           "file:/Users/alex/My%20File.txt", "file:///Users/alex/My%20File.txt?q#f"}) {
    auto file = URL::fromString(text);
    ASSERT_TRUE(file) << text;
    EXPECT_TRUE(file->isFileURL()) << text;
    EXPECT_EQ(file->path(), "/Users/alex/My File.txt") << text;
  }
  // A file URL without a path stands for the root directory.
  EXPECT_EQ(URL::fromString("file://")->path(), "/");
  // Going from a path to a URL escapes what the grammar doesn't allow: the space becomes %20 and
  // "ü" its two UTF-8 bytes, C3 and BC. Components taken from a file URL keep the escaped form.
  EXPECT_EQ(URL::fileURL("/a b/ü").absoluteString(), "file:///a%20b/%C3%BC");
  EXPECT_EQ(URLComponents::of(URL::fileURL("/a b")).path, "/a%20b");
}

TEST(URL, FromStringRefuses) {
  // Beyond malformed text, this refuses text without a scheme, file URLs with a relative path, a
  // user or a host other than localhost, and the "/.file/id=" form, which refers to a file by
  // number instead of by path.
  for (const char* text :
       {"", "/Users/alex", "example.com", "relative/path", "http://exa mple.com", "file:///a%2", "file:relative",
        "file://otherhost/a", "file://user@/a", "file:///.file/id=6571367.1234", "https://example.com/%"})
    EXPECT_FALSE(URL::fromString(text)) << text;
}

}  // namespace

}  // namespace url_test
