#pragma once

#include <optional>
#include <string>

namespace host::fs {

// A file URL (an absolute path in the program's file tree) or a web address.
class URL {
 public:
  URL() = default;
  static URL fileURL(std::string path) { return URL(std::move(path), true); }
  static URL webURL(std::string address) { return URL(std::move(address), false); }
  // A file reference URL ("file:///.file/id=…"): names the same item as its path URL.
  static URL fileReferenceURL(std::string path) {
    URL url(std::move(path), true);
    url.reference_ = true;
    return url;
  }
  // Parses URL text: "file://" URLs (percent-decoded) become file URLs, any other "scheme:" text
  // a web URL; text without a scheme (a bare path or name) gives nothing.
  static std::optional<URL> fromString(const std::string& text);

  bool isFileReferenceURL() const { return reference_; }
  // The ordinary path form of a file reference URL; other URLs unchanged.
  URL filePathURL() const { return URL(text_, isFile_); }

  bool isFileURL() const { return isFile_; }
  bool isEmpty() const { return text_.empty(); }
  // The path of a file URL; empty for a web address.
  const std::string& path() const { return isFile_ ? text_ : empty(); }
  std::string absoluteString() const;

  // The last path component ("" for "/"), its extension (after the last dot that is not the
  // first character), and the URL without them.
  std::string lastPathComponent() const;
  std::string pathExtension() const;
  URL deletingPathExtension() const;
  URL deletingLastPathComponent() const;
  URL appendingPathComponent(const std::string& component) const;
  // "." and empty components removed, ".." applied, no trailing slash. Lexical only.
  URL standardized() const;

  bool operator==(const URL&) const = default;

 private:
  URL(std::string text, bool isFile) : text_(std::move(text)), isFile_(isFile) {}
  static const std::string& empty() {
    static const std::string none;
    return none;
  }
  std::string text_;
  bool isFile_ = false;
  bool reference_ = false;
};

}  // namespace host::fs
