/*
 * Takes URL text apart, joins the parts again, and edits file paths as plain text without touching
 * the disk. URLComponents::parse holds the grammar; URL::fromString runs it first, then keeps
 * either a percent-decoded path for the "file" scheme or the original text plus a WebParts for
 * another scheme. So text_ is an unescaped path in one case and escaped text in the other, with
 * isFile_ telling which. absoluteString escapes a path again on the way out.
 */
#include "host/fs/URL.h"

#include <functional>
#include <vector>

namespace host::fs {
namespace {

// Gives -1 for a character that is no hexadecimal digit; callers must test for that before they
// combine two digits.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Changes ASCII letters only, so the comparisons with "file" and "localhost" do not depend on the
// locale.
std::string lowerCased(std::string text) {
  for (auto& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return text;
}

// Spaces, control characters (C0, DEL and, in UTF-8, C1) and bad percent escapes make text no URL.
bool hasForbiddenCharacters(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and count
    // as control characters.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c <= 0x20 || c == 0x7F) return true;
    // C1 controls, U+0080 to U+009F, are the byte 0xC2 followed by 0x80 to 0x9F. Other non-ASCII
    // bytes pass, so unescaped accented letters are accepted.
    if (c == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return true;
    }
    if (c == '%' && (i + 2 >= text.size() || hexValue(text[i + 1]) < 0 || hexValue(text[i + 2]) < 0)) return true;
  }
  return false;
}

bool isSchemeText(std::string_view scheme) {
  if (scheme.empty() || !isLetter(scheme[0])) return false;
  for (char c : scheme)
    if (!isLetter(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return false;
  return true;
}

bool allDigits(std::string_view text) {
  for (char c : text)
    if (!isDigit(c)) return false;
  return true;
}

// The authority "userinfo@host:port" into its parts; false when it breaks the grammar.
bool parseAuthority(std::string_view authority, URLComponents& parts) {
  const auto at = authority.find('@');
  if (at != std::string_view::npos) {
    // A second "@" is refused; inside the user or password it has to be written as %40.
    if (authority.find('@', at + 1) != std::string_view::npos) return false;
    const auto userinfo = authority.substr(0, at);
    // The first colon divides the two, so "u:p:q" gives user "u" and password "p:q". Without a
    // colon, substr takes the whole text as the user and the password stays absent.
    const auto colon = userinfo.find(':');
    parts.user = std::string(userinfo.substr(0, colon));
    if (colon != std::string_view::npos) parts.password = std::string(userinfo.substr(colon + 1));
    authority.remove_prefix(at + 1);
  }
  std::string_view host = authority;
  std::string_view port;
  bool hasPort = false;
  // A bracketed host holds colons of its own, so the port is looked for only after the "]":
  // "[::1]:80" gives host "[::1]" and port "80".
  if (!authority.empty() && authority[0] == '[') {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return false;
    host = authority.substr(0, close + 1);
    const auto rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest[0] != ':') return false;
      port = rest.substr(1);
      hasPort = true;
    }
  } else {
    if (authority.find(']') != std::string_view::npos) return false;
    const auto colon = authority.rfind(':');
    if (colon != std::string_view::npos) {
      host = authority.substr(0, colon);
      port = authority.substr(colon + 1);
      hasPort = true;
    }
  }
  if (hasPort && !allDigits(port)) return false;
  parts.host = std::string(host);
  // An empty port is left absent, so "h:" is later written back as "h".
  if (hasPort && !port.empty()) parts.port = std::string(port);
  return true;
}

// The last component of a path, as the platform gives it: "/" for the root, trailing slashes
// ignored.
std::string lastComponentOf(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (p == "/") return "/";
  auto slash = p.find_last_of('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

// ".profile" and "name." have no extension; "a.tar.gz" has "gz".
std::string extensionOf(const std::string& last) {
  auto dot = last.find_last_of('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == last.size()) return "";
  return last.substr(dot + 1);
}

}  // namespace

// Decodes in a single pass, so "%2541" becomes "%41" and not "A". The resulting bytes need not be
// valid UTF-8.
std::optional<std::string> percentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size() || hexValue(text[i + 1]) < 0 || hexValue(text[i + 2]) < 0) return std::nullopt;
    // For example "%2F" is 2 * 16 + 15 = 47, the byte of "/".
    out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
    i += 2;
  }
  return out;
}

std::optional<URLComponents> URLComponents::parse(std::string_view text) {
  if (hasForbiddenCharacters(text)) return std::nullopt;
  URLComponents parts;
  // A scheme ends at the first ":" that comes before any "/", "?" or "#".
  const auto colon = text.find(':');
  // The delimiter test keeps "a/b:c" a relative path: its "/" comes before the ":", so "a" is no
  // scheme.
  const auto delimiter = text.find_first_of("/?#");
  if (colon != std::string_view::npos && (delimiter == std::string_view::npos || colon < delimiter)) {
    const auto scheme = text.substr(0, colon);
    if (!isSchemeText(scheme)) return std::nullopt;
    parts.scheme = std::string(scheme);
    text.remove_prefix(colon + 1);
  }
  if (text.substr(0, 2) == "//") {
    text.remove_prefix(2);
    const auto end = text.find_first_of("/?#");
    if (!parseAuthority(text.substr(0, end), parts)) return std::nullopt;
    text.remove_prefix(end == std::string_view::npos ? text.size() : end);
  }
  // The fragment has to be cut off before the query, because a "?" after the "#" belongs to the
  // fragment: "/p#a?b" has the fragment "a?b" and no query.
  const auto hash = text.find('#');
  if (hash != std::string_view::npos) {
    parts.fragment = std::string(text.substr(hash + 1));
    text = text.substr(0, hash);
  }
  const auto question = text.find('?');
  if (question != std::string_view::npos) {
    parts.query = std::string(text.substr(question + 1));
    text = text.substr(0, question);
  }
  parts.path = std::string(text);
  return parts;
}

URLComponents URLComponents::of(const URL& url) {
  if (!url.isFileURL()) return url.web_ ? url.web_->parts : URLComponents{};
  // Going through the absolute string gives the path in escaped form, as parse keeps it: "/a b"
  // comes out as "/a%20b".
  return parse(url.absoluteString()).value_or(URLComponents{});
}

std::optional<std::string> URLComponents::string() const {
  if (scheme && !isSchemeText(*scheme)) return std::nullopt;
  if (!host && (user || password || port)) return std::nullopt;
  if (port && !allDigits(*port)) return std::nullopt;
  if (host && !path.empty() && path[0] != '/') return std::nullopt;
  // Without a host, the text after "//" would be read back as one; likewise a first segment "a:b"
  // below would be read back with the scheme "a".
  if (!host && path.rfind("//", 0) == 0) return std::nullopt;
  if (!scheme && !host) {
    const auto firstSegment = path.substr(0, path.find('/'));
    if (firstSegment.find(':') != std::string::npos) return std::nullopt;
  }
  std::string text;
  if (scheme) text += *scheme + ":";
  if (host) {
    text += "//";
    if (user || password) {
      text += user.value_or("");
      if (password) text += ":" + *password;
      text += "@";
    }
    text += *host;
    if (port) text += ":" + *port;
  }
  text += path;
  if (query) text += "?" + *query;
  if (fragment) text += "#" + *fragment;
  return text;
}

std::optional<URL> URL::fromString(const std::string& text) {
  auto parts = URLComponents::parse(text);
  if (!parts || !parts->scheme) return std::nullopt;
  if (lowerCased(*parts->scheme) != "file") {
    auto decoded = percentDecoded(parts->path);
    if (!decoded) return std::nullopt;
    URL url(text, false);
    url.web_ = std::make_unique<WebParts>(WebParts{std::move(*parts), std::move(*decoded)});
    return url;
  }
  if (parts->host && !parts->host->empty() && lowerCased(*parts->host) != "localhost") return std::nullopt;
  if (parts->user || parts->password || parts->port) return std::nullopt;
  std::string encodedPath = parts->path;
  if (encodedPath.empty() && parts->host) encodedPath = "/";
  if (encodedPath.empty() || encodedPath[0] != '/') return std::nullopt;
  // Only the path is carried over, so a query or fragment on a file URL is dropped. Decoding comes
  // before the reference test so that an escaped spelling of the prefix is caught too.
  auto path = percentDecoded(encodedPath);
  if (!path) return std::nullopt;
  if (path->rfind("/.file/id=", 0) == 0) return std::nullopt;  // a reference that cannot be looked up
  return fileURL(std::move(*path));
}

// Written out because a unique_ptr cannot be copied; each copy gets its own WebParts.
URL::URL(const URL& other)
    : text_(other.text_),
      web_(other.web_ ? std::make_unique<WebParts>(*other.web_) : nullptr),
      isFile_(other.isFile_),
      reference_(other.reference_) {}

URL& URL::operator=(const URL& other) {
  // The copy is made first and then moved in, so a failed allocation leaves this URL unchanged.
  if (this != &other) *this = URL(other);
  return *this;
}

URL::~URL() = default;

bool URL::operator==(const URL& other) const {
  if (text_ != other.text_ || isFile_ != other.isFile_ || reference_ != other.reference_) return false;
  if (!web_ || !other.web_) return !web_ == !other.web_;
  return *web_ == *other.web_;
}

const std::string& URL::webPath() const {
  // The caller receives a reference, so the empty result needs a string that outlives the call.
  static const std::string none;
  return web_ ? web_->decodedPath : none;
}

std::string URL::scheme() const {
  if (isFile_) return "file";
  return web_ ? web_->parts.scheme.value_or("") : "";
}

std::string URL::absoluteString() const {
  if (!isFile_) return text_;
  // The number comes from a hash cut to at most eight digits, so the path cannot be recovered from
  // it, and fromString refuses this form.
  if (reference_) return "file:///.file/id=" + std::to_string(std::hash<std::string>()(text_) % 100000000);
  static const char* hex = "0123456789ABCDEF";
  std::string encoded = "file://";
  for (unsigned char c : text_) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                       c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += hex[c >> 4];
      encoded += hex[c & 15];
    }
  }
  return encoded;
}

std::string URL::lastPathComponent() const { return lastComponentOf(path()); }

std::string URL::pathExtension() const { return extensionOf(lastPathComponent()); }

URL URL::deletingPathExtension() const {
  if (!isFile_) return *this;
  const std::string extension = pathExtension();
  if (extension.empty()) return *this;
  std::string p = text_;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  // The slashes must go first, since the extension was measured without them: "/a/b.txt/" becomes
  // "/a/b.txt", and 8 - 3 - 1 keeps the 4 characters "/a/b".
  return URL(p.substr(0, p.size() - extension.size() - 1), true);
}

URL URL::deletingLastPathComponent() const {
  if (!isFile_) return *this;
  std::string p = text_;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  auto slash = p.find_last_of('/');
  if (slash == std::string::npos) return URL("", true);
  // The parent of "/a" is "/", and "/" is its own parent; a bare name gives an empty path above.
  return URL(slash == 0 ? "/" : p.substr(0, slash), true);
}

URL URL::appendingPathComponent(const std::string& component) const {
  if (!isFile_) return *this;
  // An empty path takes the component as it stands, with no "/" put before it.
  if (text_.empty()) return URL(component, true);
  return URL(text_.back() == '/' ? text_ + component : text_ + "/" + component, true);
}

URL URL::standardized() const {
  if (!isFile_) return *this;
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= text_.size()) {
    auto end = text_.find('/', start);
    if (end == std::string::npos) end = text_.size();
    std::string part = text_.substr(start, end - start);
    if (part == "..") {
      // A ".." at the root has nothing to remove and is ignored: "/../a" gives "/a", and
      // "/a/./b/../c/" gives "/a/c".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string result;
  for (const auto& part : parts) result += "/" + part;
  // An empty path, or one whose components all cancel out, becomes the root.
  if (result.empty()) result = "/";
  return URL(result, true);
}

}  // namespace host::fs
