#include "host/fs/URL.h"

#include <vector>

namespace host::fs {

std::string URL::absoluteString() const {
  if (!isFile_) return text_;
  static const char* hex = "0123456789ABCDEF";
  std::string encoded = "file://";
  for (unsigned char c : text_) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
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
