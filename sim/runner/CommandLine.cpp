/*
 * Splits script lines into words and menu paths into titles. Both rest on readQuotedString, which
 * finds the closing quote itself and leaves the decoding to the JSON parser. CommandLineReader
 * keeps a view of the line and a position that moves to the right as words are taken, so the text
 * must outlive the reader. Menu paths go through readTitlePath, whose flag decides whether a
 * trailing number counts or is part of the title.
 */
#include "sim/runner/CommandLine.h"

#include <nlohmann/json.hpp>

namespace sim {
namespace {

using nlohmann::json;

bool isSpace(char c) { return c == ' ' || c == '\t'; }

// Takes one JSON string and keeps the parser's reason when the text is none.
class StringReader : public nlohmann::json_sax<json> {
 public:
  // Returning false stops the parser, so a value of any kind other than a string ends with value
  // still empty.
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
      // Without the closing marker the count becomes huge and substr stops at the end of the
      // message, so the reason is then simply longer.
      reason = what.substr(start, what.find("; last read", start) - start);
    }
    return false;
  }

  std::optional<std::string> value;
  std::string reason;
};

}  // namespace

std::optional<std::string> readQuotedString(std::string_view text, std::size_t* length, std::string* error) {
  // A backslash takes the next character with it, so an escaped quote does not end the string. In
  // "a\"b" the scan goes 1, 2, 4, 5 and stops at the last quote, giving a length of 6. A backslash
  // at the very end steps past the size, which the test below takes as unterminated.
  std::size_t end = 1;
  while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
  if (end >= text.size()) {
    if (error) *error = "unterminated quotation";
    return std::nullopt;
  }
  const auto quoted = text.substr(0, end + 1);
  StringReader reader;
  // The slice keeps its quotes because the parser needs them to see a JSON string.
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

// Callers tell the end of the line from a bad word by error, which is left untouched at the end,
// so it should be empty before the call.
std::optional<std::string> CommandLineReader::word(std::string* error) {
  if (atEnd()) return std::nullopt;
  if (line_[position_] == '"') {
    std::size_t length = 0;
    auto text = readQuotedString(line_.substr(position_), &length, error);
    if (!text) return std::nullopt;
    position_ += length;
    // Text glued to the closing quote, as in "a"b, is refused rather than read as one word or two.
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

// One bad word discards the words already read, so a caller gets the whole list or nothing.
std::optional<std::vector<std::string>> CommandLineReader::words(std::string* error) {
  std::vector<std::string> all;
  while (!atEnd()) {
    auto next = word(error);
    if (!next) return std::nullopt;
    all.push_back(std::move(*next));
  }
  return all;
}

// Moves only past the white space, so the text returned is still there for a later word(). The
// view points into the caller's line.
std::string_view CommandLineReader::rest() {
  skipSpace();
  return line_.substr(position_);
}

std::optional<std::vector<std::string>> splitCommandLine(std::string_view line, std::string* error) {
  return CommandLineReader(line).words(error);
}

namespace {

// The spaces are part of the separator, so A>B is a single title.
constexpr std::string_view kStepSeparator = " > ";

// " #N" ending `text`: N when it is all digits, and whether it is in range. Nothing when `text`
// does not end so.
std::optional<std::pair<std::size_t, bool>> trailingNumber(std::string_view text, std::size_t* at) {
  // The last " #" counts: "Item #3" gives 3 with at set to 4. "Item #" and "Item #3a" give nothing
  // and so remain plain titles, whereas "Item #0" gives a number that is out of range, which the
  // caller reports as an error.
  const auto hash = text.rfind(" #");
  if (hash == std::string_view::npos || hash + 2 == text.size()) return std::nullopt;
  std::size_t number = 0;
  bool inRange = true;
  for (const char c : text.substr(hash + 2)) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<std::size_t>(c - '0');
    if (number > kMaxTitleStepNumber) {
      inRange = false;
      number = kMaxTitleStepNumber + 1;  // keeps the arithmetic bounded while the digits are read
    }
  }
  if (at) *at = hash;
  return std::pair{number, inRange && number >= 1};
}

std::string numberRangeError() { return "a step's number counts from 1 to " + std::to_string(kMaxTitleStepNumber); }

// The steps of a path of titles; with `numbered`, a step may end in " #N".
std::optional<std::vector<TitleStep>> readTitlePath(std::string_view text, bool numbered, std::string* error) {
  std::vector<TitleStep> steps;
  std::size_t position = 0;
  for (;;) {
    if (position < text.size() && text[position] == '"') {
      std::size_t length = 0;
      auto title = readQuotedString(text.substr(position), &length, error);
      if (!title) return std::nullopt;
      position += length;
      TitleStep step{std::move(*title)};
      // The search starts after the closing quote, so a separator inside the quotes does not split
      // the step.
      auto end = text.find(kStepSeparator, position);
      if (end == std::string_view::npos) end = text.size();
      if (numbered && end > position) {
        std::size_t at = 0;
        const auto number = trailingNumber(text.substr(position, end - position), &at);
        // The number must follow the quote directly, hence at 0. In "A" x #2 it is found at 2, so
        // position stays put and the test for a separator below rejects the step.
        if (number && at == 0) {
          if (!number->second) {
            if (error) *error = numberRangeError();
            return std::nullopt;
          }
          step.number = number->first;
          position = end;
        }
      }
      steps.push_back(std::move(step));
      if (position == text.size()) return steps;
      if (text.substr(position, kStepSeparator.size()) != kStepSeparator) {
        if (error) *error = "a quoted title must end the path or come before \" > \"";
        return std::nullopt;
      }
      position += kStepSeparator.size();
      continue;
    }
    // For "File > Save #2" the first step ends at 4 and the next starts at 7; with numbered set
    // the second becomes Save with number 2, otherwise its title is the whole of "Save #2". Empty
    // text, or text that ends in a separator, yields a step with an empty title.
    const auto end = text.find(kStepSeparator, position);
    const auto written = text.substr(position, end == std::string_view::npos ? std::string_view::npos : end - position);
    TitleStep step{std::string(written)};
    std::size_t at = 0;
    if (numbered)
      if (const auto number = trailingNumber(written, &at)) {
        if (!number->second) {
          if (error) *error = numberRangeError();
          return std::nullopt;
        }
        step = {std::string(written.substr(0, at)), number->first};
      }
    steps.push_back(std::move(step));
    if (end == std::string_view::npos) return steps;
    position = end + kStepSeparator.size();
  }
}

}  // namespace

// Numbers are not read here, so a quoted title followed by " #2" is an error.
std::optional<std::vector<std::string>> splitTitlePath(std::string_view text, std::string* error) {
  auto steps = readTitlePath(text, false, error);
  if (!steps) return std::nullopt;
  std::vector<std::string> titles;
  for (auto& step : *steps) titles.push_back(std::move(step.title));
  return titles;
}

std::optional<std::vector<TitleStep>> splitTitleSteps(std::string_view text, std::string* error) {
  return readTitlePath(text, true, error);
}

}  // namespace sim
