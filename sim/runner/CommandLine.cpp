#include "sim/runner/CommandLine.h"

#include <nlohmann/json.hpp>

namespace sim {
namespace {

using nlohmann::json;

bool isSpace(char c) { return c == ' ' || c == '\t'; }

// Takes one JSON string and keeps the parser's reason when the text is none.
class StringReader : public nlohmann::json_sax<json> {
 public:
  bool null() override { return false; }
  bool boolean(bool) override { return false; }
  bool number_integer(number_integer_t) override { return false; }
  bool number_unsigned(number_unsigned_t) override { return false; }
  bool number_float(number_float_t, const string_t&) override { return false; }
  bool string(string_t& text) override {
    value = std::move(text);
    return true;
  }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return false; }
  bool key(string_t&) override { return false; }
  bool end_object() override { return false; }
  bool start_array(std::size_t) override { return false; }
  bool end_array() override { return false; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& problem) override {
    // "… invalid string: forbidden character after backslash; last read: …" gives the middle part.
    const std::string what = problem.what();
    const std::string marker = "invalid string: ";
    if (auto start = what.find(marker); start != std::string::npos) {
      start += marker.size();
      reason = what.substr(start, what.find("; last read", start) - start);
    }
    return false;
  }

  std::optional<std::string> value;
  std::string reason;
};

}  // namespace

std::optional<std::string> readQuotedString(std::string_view text, std::size_t* length, std::string* error) {
  std::size_t end = 1;
  while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
  if (end >= text.size()) {
    if (error) *error = "unterminated quotation";
    return std::nullopt;
  }
  const auto quoted = text.substr(0, end + 1);
  StringReader reader;
  if (!json::sax_parse(quoted, &reader) || !reader.value) {
    if (error)
      *error = "bad quoted argument " + std::string(quoted) + (reader.reason.empty() ? "" : ": " + reader.reason);
    return std::nullopt;
  }
  if (length) *length = quoted.size();
  return reader.value;
}

void CommandLineReader::skipSpace() {
  while (position_ < line_.size() && isSpace(line_[position_])) ++position_;
}

bool CommandLineReader::atEnd() {
  skipSpace();
  return position_ >= line_.size();
}

std::optional<std::string> CommandLineReader::word(std::string* error) {
  if (atEnd()) return std::nullopt;
  if (line_[position_] == '"') {
    std::size_t length = 0;
    auto text = readQuotedString(line_.substr(position_), &length, error);
    if (!text) return std::nullopt;
    position_ += length;
    if (position_ < line_.size() && !isSpace(line_[position_])) {
      if (error) *error = "a quoted argument must end at white space";
      return std::nullopt;
    }
    return text;
  }
  const auto start = position_;
  while (position_ < line_.size() && !isSpace(line_[position_])) ++position_;
  return std::string(line_.substr(start, position_ - start));
}

std::optional<std::vector<std::string>> CommandLineReader::words(std::string* error) {
  std::vector<std::string> all;
  while (!atEnd()) {
    auto next = word(error);
    if (!next) return std::nullopt;
    all.push_back(std::move(*next));
  }
  return all;
}

std::string_view CommandLineReader::rest() {
  skipSpace();
  return line_.substr(position_);
}

std::optional<std::vector<std::string>> splitCommandLine(std::string_view line, std::string* error) {
  return CommandLineReader(line).words(error);
}

std::optional<std::vector<std::string>> splitTitlePath(std::string_view text, std::string* error) {
  constexpr std::string_view separator = " > ";
  std::vector<std::string> steps;
  std::size_t position = 0;
  for (;;) {
    if (position < text.size() && text[position] == '"') {
      std::size_t length = 0;
      auto step = readQuotedString(text.substr(position), &length, error);
      if (!step) return std::nullopt;
      steps.push_back(std::move(*step));
      position += length;
      if (position == text.size()) return steps;
      if (text.substr(position, separator.size()) != separator) {
        if (error) *error = "a quoted title must end the path or come before \" > \"";
        return std::nullopt;
      }
      position += separator.size();
      continue;
    }
    const auto end = text.find(separator, position);
    steps.emplace_back(text.substr(position, end == std::string_view::npos ? std::string_view::npos : end - position));
    if (end == std::string_view::npos) return steps;
    position = end + separator.size();
  }
}

}  // namespace sim
