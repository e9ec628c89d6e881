// Feeds arbitrary text to the runner's readers of what it is told: a script line split into words
// (plain and quoted), a line read word by word up to its rest, quoted strings, paths of titles with
// their " #N" steps, numbers, the JSON a line carries, and the words of velmora-sim's own command line.
// Beyond not crashing: a refusal always says why, the reader word by word agrees with the whole
// split, the rest of a line is the line's own end, and what is read stays within its bounds.

#include <stdlib.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "sim/Notation.h"
#include "sim/runner/CommandLine.h"
#include "sim/runner/Invocation.h"

namespace {

// A script line longer than this is not a line anyone writes; the readers are linear in it anyway.
constexpr std::size_t kLongest = 4096;

void check(bool condition, const char* what, std::string_view line) {
  if (condition) return;
  std::fprintf(stderr, "CommandLineFuzz: %s in \"%.*s\"\n", what, static_cast<int>(line.size()), line.data());
  abort();
}

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kLongest) return 0;
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  std::string error;

  const auto words = sim::splitCommandLine(line, &error);
  check(words || !error.empty(), "a line refused without an error", line);

  // Word by word, then the rest as written: the words agree with the split as far as they go.
  sim::CommandLineReader reader(line);
  std::vector<std::string> read;
  for (std::size_t taken = 0; taken < 3 && !reader.atEnd(); ++taken) {
    std::string wordError;
    auto word = reader.word(&wordError);
    if (!word) {
      check(!wordError.empty(), "a word refused without an error", line);
      check(!words, "a word refused that the split took", line);
      break;
    }
    read.push_back(*word);
    const auto rest = reader.rest();
    check(endsWith(line, rest), "the rest is not the line's end", line);
    check(rest.empty() || (rest[0] != ' ' && rest[0] != '\t'), "the rest begins with white space", line);
    if (words) {
      check(read.size() <= words->size() && (*words)[read.size() - 1] == *word, "word by word differs from the split",
            line);
    }
    const auto json = sim::parseJSON(rest, &error);
    check(json || !error.empty(), "JSON refused without an error", line);
  }
  if (words && reader.atEnd()) check(read.size() == words->size(), "word by word found other words", line);

  for (std::size_t at = line.find('"'), seen = 0; at != std::string_view::npos && seen < 4;
       at = line.find('"', at + 1), ++seen) {
    std::size_t length = 0;
    std::string quotedError;
    if (sim::readQuotedString(line.substr(at), &length, &quotedError))
      check(length >= 2 && length <= line.size() - at && line[at + length - 1] == '"', "a quoted string's length",
            line);
    else
      check(!quotedError.empty(), "a quoted string refused without an error", line);
  }

  if (const auto path = sim::splitTitlePath(line, &error)) {
    for (const auto& title : *path) check(title.size() <= line.size(), "a title longer than its line", line);
  } else {
    check(!error.empty(), "a path of titles refused without an error", line);
  }
  if (const auto steps = sim::splitTitleSteps(line, &error)) {
    for (const auto& step : *steps)
      check(step.number >= 1 && step.number <= sim::kMaxTitleStepNumber, "a step's number out of bounds", line);
  } else {
    check(!error.empty(), "title steps refused without an error", line);
  }

  if (words) {
    for (const auto& word : *words)
      if (const auto number = sim::parseNumber(word)) check(std::isfinite(*number), "a number not finite", line);
    if (const auto invocation = sim::parseInvocation(*words, &error)) {
      check(invocation->kind != sim::Invocation::Kind::run || !invocation->script.empty() || words->size() > 1,
            "run without its script", line);
      check(!invocation->shotsFolder || !invocation->shotsFolder->empty(), "an empty shots folder", line);
      check(!invocation->rootFolder || !invocation->rootFolder->empty(), "an empty root folder", line);
    } else {
      check(!error.empty(), "an invocation refused without an error", line);
    }
  }
  return 0;
}
