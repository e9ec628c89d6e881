#include "host/gfx/Text.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <memory>
#include <vector>

namespace host::gfx {
namespace {

const std::string kEllipsis = "\u2026";
// A box sized to its text by arithmetic (a margin added, then taken away again) may come out a
// rounding error narrower than the text: that still fits.
constexpr double kFitTolerance = 1e-9;

// One grapheme iterator per thread, made on first use: making one reads ICU's rules afresh, which
// costs far more than cutting a short text. None when ICU cannot make it.
icu::BreakIterator* characterIterator() {
  thread_local const std::unique_ptr<icu::BreakIterator> iterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    return U_FAILURE(status) ? nullptr : std::move(made);
  }();
  return iterator.get();
}

// The text cut into grapheme clusters; each byte on its own when ICU cannot say.
std::vector<std::string> graphemes(const std::string& text) {
  std::vector<std::string> pieces;
  const auto unicode = icu::UnicodeString::fromUTF8(text);
  auto* it = characterIterator();
  if (!it) {
    for (char c : text) pieces.emplace_back(1, c);
    return pieces;
  }
  it->setText(unicode);
  int32_t start = it->first();
  for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next()) {
    std::string piece;
    unicode.tempSubStringBetween(start, end).toUTF8String(piece);
    pieces.push_back(piece);
  }
  return pieces;
}

std::string join(const std::vector<std::string>& pieces, std::size_t from, std::size_t to) {
  std::string out;
  for (auto i = from; i < to; ++i) out += pieces[i];
  return out;
}

}  // namespace

std::string fittedText(const std::string& text, const Font& font, double width, LineBreakMode mode) {
  width += kFitTolerance;
  if (mode == LineBreakMode::clipping || font.widthOfString(text) <= width) return text;
  if (font.widthOfString(kEllipsis) > width) return {};
  const auto pieces = graphemes(text);
  const std::size_t n = pieces.size();
  std::string best = kEllipsis;
  // Keeps the longest candidate that fits; widths grow with the kept count.
  for (std::size_t kept = 1; kept < n; ++kept) {
    std::string candidate;
    if (mode == LineBreakMode::truncatingTail) {
      candidate = join(pieces, 0, kept) + kEllipsis;
    } else {
      const std::size_t head = (kept + 1) / 2, tail = kept / 2;
      candidate = join(pieces, 0, head) + kEllipsis + join(pieces, n - tail, n);
    }
    if (font.widthOfString(candidate) > width) break;
    best = candidate;
  }
  return best;
}

std::string prefixOfCharacters(const std::string& text, std::size_t count) {
  // Each character takes at least one byte, a malformed byte included: fewer bytes than `count`
  // are fewer characters.
  if (text.size() < count) return text;
  const auto unicode = icu::UnicodeString::fromUTF8(text);
  auto* it = characterIterator();
  if (!it) return text.substr(0, count);
  it->setText(unicode);
  int32_t end = it->first();
  for (std::size_t taken = 0; taken < count; ++taken) {
    const int32_t next = it->next();
    if (next == icu::BreakIterator::DONE) return text;
    end = next;
  }
  std::string prefix;
  unicode.tempSubStringBetween(0, end).toUTF8String(prefix);
  return prefix;
}

std::vector<std::string> charactersOf(const std::string& text) { return graphemes(text); }

std::size_t countOfCharacters(const std::string& text) {
  const auto unicode = icu::UnicodeString::fromUTF8(text);
  auto* it = characterIterator();
  if (!it) return static_cast<std::size_t>(unicode.countChar32());
  it->setText(unicode);
  std::size_t count = 0;
  it->first();
  while (it->next() != icu::BreakIterator::DONE) ++count;
  return count;
}

}  // namespace host::gfx
