#include "host/fs/URL.h"

#include <functional>
#include <vector>

namespace host::fs {

std::optional<URL> URL::fromString(const std::string& text) {
  auto colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = text[i];
    const bool schemeChar = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                            (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
    if (!schemeChar) return std::nullopt;
  }
  std::string scheme = text.substr(0, colon);
  for (auto& c : scheme) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  if (scheme != "file") return webURL(text);
  std::string rest = text.substr(colon + 1);
  if (rest.rfind("//", 0) == 0) {
    auto slash = rest.find('/', 2);
    const std::string host = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
    if (!host.empty() && host != "localhost") return std::nullopt;
    rest = slash == std::string::npos ? "/" : rest.substr(slash);
  }
  if (rest.empty() || rest[0] != '/') return std::nullopt;
  std::string path;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    auto hexValue = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    if (rest[i] == '%' && i + 2 < rest.size() && hexValue(rest[i + 1]) >= 0 && hexValue(rest[i + 2]) >= 0) {
      path += static_cast<char>(hexValue(rest[i + 1]) * 16 + hexValue(rest[i + 2]));
      i += 2;
    } else if (rest[i] == '?' || rest[i] == '#') {
      break;
    } else {
      path += rest[i];
    }
  }
  if (path.rfind("/.file/id=", 0) == 0) return std::nullopt;  // a reference that cannot be looked up
  return fileURL(path);
}

std::string URL::absoluteString() const {
  if (!isFile_) return text_;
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

std::string URL::lastPathComponent() const {
  std::string p = text_;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (p == "/") return "/";
  auto slash = p.find_last_of('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string URL::pathExtension() const {
  const std::string last = lastPathComponent();
  auto dot = last.find_last_of('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == last.size()) return "";
  return last.substr(dot + 1);
}

URL URL::deletingPathExtension() const {
  const std::string extension = pathExtension();
  if (extension.empty()) return *this;
  std::string p = text_;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return URL(p.substr(0, p.size() - extension.size() - 1), isFile_);
}

URL URL::deletingLastPathComponent() const {
  std::string p = text_;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  auto slash = p.find_last_of('/');
  if (slash == std::string::npos) return URL("", isFile_);
  return URL(slash == 0 ? "/" : p.substr(0, slash), isFile_);
}

URL URL::appendingPathComponent(const std::string& component) const {
  if (text_.empty()) return URL(component, isFile_);
  return URL(text_.back() == '/' ? text_ + component : text_ + "/" + component, isFile_);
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
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string result;
  for (const auto& part : parts) result += "/" + part;
  if (result.empty()) result = "/";
  return URL(result, true);
}

}  // namespace host::fs
