#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace host::fs {

class URL;

// A URL taken apart as RFC 3986 reads it, without resolving against a base. Every part is kept as
// written, percent escapes included; a part that is absent is none, which differs from an empty one
// ("http://h?" has an empty query, "http://h" none). Any thread.
struct URLComponents {
  std::optional<std::string> scheme;
  // The authority's parts: present (the host perhaps empty) exactly when the text has "//" after
  // the scheme.
  std::optional<std::string> user;
  std::optional<std::string> password;
  std::optional<std::string> host;
  std::optional<std::string> port;
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  // Takes URL text (a URI or a relative reference) apart. Nothing for text holding a space, a
  // control character or a bad percent escape ("%" without two hexadecimal digits), a scheme that
  // does not begin with a letter, a port that is not all digits, or a "[" host without its "]".
  static std::optional<URLComponents> parse(std::string_view text);
  // The parts of a URL: a web address's as parsed, a file URL's from its absolute string.
  static URLComponents of(const URL& url);
  // The text the parts make, as RFC 3986 recomposes it. Nothing when they make no URL: a port,
  // user or password without a host, a host with a path that neither is empty nor begins with "/",
  // a path beginning with "//" without a host, or a first path segment holding ":" without a scheme.
  std::optional<std::string> string() const;

  bool operator==(const URLComponents&) const = default;
};

// "%XX" escapes replaced by their bytes. Nothing for a bad escape. Any thread.
std::optional<std::string> percentDecoded(std::string_view text);

// A file URL (an absolute path in the program's file tree) or a web address (any URL of another
// scheme). Any thread.
class URL {
 public:
  URL() = default;
  URL(const URL& other);
  URL(URL&&) noexcept = default;
  URL& operator=(const URL& other);
  URL& operator=(URL&&) noexcept = default;
  ~URL();
  static URL fileURL(std::string path) { return URL(std::move(path), true); }
  // A file reference URL ("file:///.file/id=…"): names the same item as its path URL.
  static URL fileReferenceURL(std::string path) {
    URL url(std::move(path), true);
    url.reference_ = true;
    return url;
  }
  // Parses URL text as URLComponents does. A "file" URL (any letter case) with an empty or
  // "localhost" host and an absolute path becomes a file URL of its percent-decoded path; any other
  // text with a scheme a web address that keeps the text as its absolute string. Nothing for text
  // that does not parse, for text without a scheme (a bare path or name: there is no base to
  // resolve it against), and for any other file URL.
  static std::optional<URL> fromString(const std::string& text);

  bool isFileReferenceURL() const { return reference_; }
  // The ordinary path form of a file reference URL; other URLs unchanged.
  URL filePathURL() const {
    URL url = *this;
    url.reference_ = false;
    return url;
  }

  bool isFileURL() const { return isFile_; }
  bool isEmpty() const { return text_.empty(); }
  // The path: a file URL's own, a web address's percent-decoded path ("" when it has none).
  const std::string& path() const { return isFile_ ? text_ : webPath(); }
  std::string absoluteString() const;
  // "file" for a file URL; a web address's scheme as written.
  std::string scheme() const;
  // A web address's parts as written (URLComponents); a file URL has none of them.
  std::optional<std::string> host() const { return web_ ? web_->parts.host : std::nullopt; }
  std::optional<std::string> port() const { return web_ ? web_->parts.port : std::nullopt; }
  std::optional<std::string> query() const { return web_ ? web_->parts.query : std::nullopt; }
  std::optional<std::string> fragment() const { return web_ ? web_->parts.fragment : std::nullopt; }

  // The last component of the path ("/" for "/"), its extension (after the last dot that is not the
  // first character), and the URL without them. The last two, and appending, change file URLs only:
  // a web address comes back unchanged.
  std::string lastPathComponent() const;
  std::string pathExtension() const;
  URL deletingPathExtension() const;
  URL deletingLastPathComponent() const;
  URL appendingPathComponent(const std::string& component) const;
  // Whether the path ends in "/" (a file URL made for a folder): the platform's directory path.
  bool hasDirectoryPath() const { return !path().empty() && path().back() == '/'; }
  // "." and empty components removed, ".." applied, no trailing slash. Lexical only; a web address
  // comes back unchanged.
  URL standardized() const;

  bool operator==(const URL& other) const;

 private:
  friend struct URLComponents;
  // What only a web address has, kept aside so that a file URL is small: listings make a great many.
  struct WebParts {
    URLComponents parts;
    std::string decodedPath;
    bool operator==(const WebParts&) const = default;
  };
  URL(std::string text, bool isFile) : text_(std::move(text)), isFile_(isFile) {}
  const std::string& webPath() const;
  // A file URL's path, or a web address's text.
  std::string text_;
  std::unique_ptr<WebParts> web_;
  bool isFile_ = false;
  bool reference_ = false;
};

}  // namespace host::fs
