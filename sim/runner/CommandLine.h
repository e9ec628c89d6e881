#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// Reads a script line from the left. A word runs to the next space or tab, or is a double-quoted
// JSON string, which must end at white space or at the end of the line. A command whose last
// argument is the rest of the line takes it as written.
class CommandLineReader {
 public:
  explicit CommandLineReader(std::string_view line) : line_(line) {}

  // Whether only white space is left.
  bool atEnd();
  // The next word. Nothing at the end of the line, and nothing with `error` set for a bad quoted
  // word.
  std::optional<std::string> word(std::string* error);
  // Every word left; nothing with `error` set when one is bad.
  std::optional<std::vector<std::string>> words(std::string* error);
  // The rest of the line as written, without the white space before it.
  std::string_view rest();

 private:
  void skipSpace();

  std::string_view line_;
  std::size_t position_ = 0;
};

// The words of a line, quoted ones decoded; nothing with `error` set when one is bad.
std::optional<std::vector<std::string>> splitCommandLine(std::string_view line, std::string* error);

// The JSON string that opens `text` (its first character is the double quote): its value, and in
// `length` the characters it takes. Nothing with `error` set when it is unterminated or bad.
std::optional<std::string> readQuotedString(std::string_view text, std::size_t* length, std::string* error);

// A path of titles as `choose` takes it: the text as written, split at " > ". A step written in
// double quotes is read as a JSON string and stays one step, " > " and all.
std::optional<std::vector<std::string>> splitTitlePath(std::string_view text, std::string* error);

// One step of a path of titles: the `number`-th visible item with that title, counting from 1.
struct TitleStep {
  std::string title;
  std::size_t number = 1;
  bool operator==(const TitleStep&) const = default;
};

// The most a step may count to; no menu holds more items than that.
inline constexpr std::size_t kMaxTitleStepNumber = 1000000;

// A path of titles as `choose`, `hover` and `print item` take it: split as `splitTitlePath` does,
// where a step ending in " #N" (N a whole number from 1) names the N-th item with the title before
// it. A quoted step is its title exactly and may be followed by " #N" itself.
std::optional<std::vector<TitleStep>> splitTitleSteps(std::string_view text, std::string* error);

}  // namespace sim
