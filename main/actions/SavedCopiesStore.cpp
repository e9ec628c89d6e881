#include "main/actions/SavedCopiesStore.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "host/core/Log.h"
#include "host/fs/FileSystem.h"
#include "host/ui/Beep.h"
#include "main/settings/JSONText.h"

namespace velmora {
namespace {

// Keys the file does not know are skipped however they nest, up to the depth every reader of the
// program's data allows; anything deeper is refused before the parser sees it.
constexpr int kMaximumDepth = 256;

bool nestsTooDeeply(std::string_view json) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaximumDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

std::optional<SavedCopyEntry> decodeEntry(const nlohmann::json& element) {
  if (!element.is_object()) return std::nullopt;
  auto id = element.find("id");
  auto date = element.find("date");
  auto source = element.find("sourceApplication");
  auto text = element.find("text");
  auto inBin = element.find("inBin");
  if (id == element.end() || !id->is_string() || date == element.end() || !date->is_number() ||
      source == element.end() || !source->is_string() || text == element.end() || !text->is_string() ||
      inBin == element.end() || !inBin->is_boolean())
    return std::nullopt;
  auto uuid = host::core::UUID::fromString(id->get_ref<const std::string&>());
  if (!uuid) return std::nullopt;
  return SavedCopyEntry{*uuid, host::core::Date(date->get<double>()), source->get<std::string>(),
                        text->get<std::string>(), inBin->get<bool>()};
}

// A value as it stands in the file.
template <typename Value>
std::string jsonValue(const Value& value) {
  return compactJSONText(nlohmann::ordered_json(value));
}

std::uint64_t bitsOf(host::core::Date date) {
  return std::bit_cast<std::uint64_t>(date.timeIntervalSinceReferenceDate());
}

bool isEscaped(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

// Whether one of eight bytes is a control character, a quotation mark or a backslash: each test sets
// a high bit exactly when some byte passes it.
bool hasEscaped(std::uint64_t word) {
  constexpr std::uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
  const std::uint64_t quote = word ^ (ones * '"'), backslash = word ^ (ones * '\\');
  return (((word - ones * 0x20) & ~word) | ((quote - ones) & ~quote) | ((backslash - ones) & ~backslash)) & highs;
}

std::uint64_t wordAt(std::string_view text, std::size_t at) {
  std::uint64_t word;
  std::memcpy(&word, text.data() + at, sizeof word);
  return word;
}

// The first byte at or after `from` that a JSON string holds escaped; the size when there is none.
std::size_t nextEscaped(std::string_view text, std::size_t from) {
  std::size_t at = from;
  while (at + 8 <= text.size() && !hasEscaped(wordAt(text, at))) at += 8;
  // The bytes left, read as the text's last eight (those before `at` have nothing to escape).
  if (at + 8 > text.size() && text.size() >= 8 && !hasEscaped(wordAt(text, text.size() - 8))) return text.size();
  for (; at < text.size(); ++at)
    if (isEscaped(static_cast<unsigned char>(text[at]))) return at;
  return at;
}

// Whether `escaped`, the inside of a string the JSON coder wrote, is how it writes `raw`. The coder
// writes valid UTF-8 only, and the escapes compared here leave every byte above 0x7F as it is, so
// text that is not valid UTF-8 (which the coder writes with replacement characters) never matches.
bool escapesTo(std::string_view raw, std::string_view escaped) {
  // Every escape is longer than its byte.
  if (raw.size() > escaped.size()) return false;
  std::size_t from = 0, at = 0;
  while (true) {
    const std::size_t next = nextEscaped(raw, from);
    const std::size_t plain = next - from;
    if (escaped.size() - at < plain || escaped.compare(at, plain, raw.substr(from, plain)) != 0) return false;
    at += plain;
    if (next == raw.size()) return at == escaped.size();
    const char c = raw[next];
    char sequence[7] = {'\\', c, 0, 0, 0, 0, 0};
    std::size_t length = 2;
    switch (c) {
      case '"':
      case '\\':
        break;
      case '\b':
        sequence[1] = 'b';
        break;
      case '\f':
        sequence[1] = 'f';
        break;
      case '\n':
        sequence[1] = 'n';
        break;
      case '\r':
        sequence[1] = 'r';
        break;
      case '\t':
        sequence[1] = 't';
        break;
      default:
        std::snprintf(sequence, sizeof sequence, "\\u%04x", static_cast<unsigned>(c));
        length = 6;
    }
    if (escaped.compare(at, length, std::string_view(sequence, length)) != 0) return false;
    at += length;
    from = next + 1;
  }
}

// The room kept in front of a text of this size for the elements of the entries added next.
std::size_t roomInFront(std::size_t size) { return std::max<std::size_t>(4096, size / 8); }

// `escapesTo`, where `unescaped` says that `escaped` holds no backslash: then it is its text as it
// is, and only that text matches.
bool writtenAs(std::string_view raw, std::string_view escaped, bool unescaped) {
  if (unescaped) return raw.size() == escaped.size() && std::memcmp(raw.data(), escaped.data(), raw.size()) == 0;
  return escapesTo(raw, escaped);
}

std::optional<host::fs::URL> defaultFileURL() {
  auto support = host::fs::applicationSupportDirectory();
  if (!support) return std::nullopt;
  return support->appendingPathComponent("Velmora 1.5").appendingPathComponent("SavedCopies.json");
}

}  // namespace

std::string encodeSavedCopies(const std::vector<SavedCopyEntry>& entries) {
  std::string json = "[";
  for (const auto& entry : entries) {
    if (json.size() > 1) json += ',';
    SavedCopiesStore::appendEntry(json, entry);
  }
  json += ']';
  return json;
}

std::optional<std::vector<SavedCopyEntry>> decodeSavedCopies(std::string_view json) {
  if (nestsTooDeeply(json)) return std::nullopt;
  const auto parsed = nlohmann::json::parse(json, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_array()) return std::nullopt;
  std::vector<SavedCopyEntry> entries;
  entries.reserve(parsed.size());
  for (const auto& element : parsed) {
    auto entry = decodeEntry(element);
    if (!entry) return std::nullopt;
    entries.push_back(std::move(*entry));
  }
  return entries;
}

SavedCopiesStore::WrittenEntry SavedCopiesStore::appendEntry(std::string& out, const SavedCopyEntry& entry) {
  WrittenEntry written;
  written.id = entry.id;
  written.dateBits = bitsOf(entry.date);
  written.inBin = entry.inBin;
  written.begin = out.size();
  out += R"({"id":)";
  out += jsonValue(entry.id.string());
  out += R"(,"date":)";
  out += jsonValue(entry.date.timeIntervalSinceReferenceDate());
  out += R"(,"sourceApplication":)";
  const std::size_t sourceAt = out.size() - written.begin + 1;
  out += jsonValue(entry.sourceApplication);
  const std::size_t sourceEnd = out.size() - written.begin - 1;
  out += R"(,"text":)";
  const std::size_t textAt = out.size() - written.begin + 1;
  out += jsonValue(entry.text);
  const std::size_t textEnd = out.size() - written.begin - 1;
  out += R"(,"inBin":)";
  const std::size_t inBinAt = out.size() - written.begin;
  out += entry.inBin ? "true}" : "false}";
  // An element too long to be placed so is encoded again at every save.
  if (inBinAt <= std::numeric_limits<std::uint32_t>::max()) {
    written.sourceAt = static_cast<std::uint32_t>(sourceAt);
    written.sourceLength = static_cast<std::uint32_t>(sourceEnd - sourceAt);
    written.textAt = static_cast<std::uint32_t>(textAt);
    written.textLength = static_cast<std::uint32_t>(textEnd - textAt);
    written.inBinAt = static_cast<std::uint32_t>(inBinAt);
    const std::string_view element = std::string_view(out).substr(written.begin);
    written.sourceUnescaped = element.substr(sourceAt, sourceEnd - sourceAt).find('\\') == std::string_view::npos;
    written.textUnescaped = element.substr(textAt, textEnd - textAt).find('\\') == std::string_view::npos;
  }
  return written;
}

SavedCopiesStore::SavedCopiesStore() : SavedCopiesStore(defaultFileURL()) {}

SavedCopiesStore::SavedCopiesStore(std::optional<host::fs::URL> fileURL) : url(std::move(fileURL)) {
  if (!url) return;
  auto bytes = host::fs::readFile(*url);
  if (!bytes) {
    const int code = bytes.error().code();
    if (code != ENOENT && host::fs::fileExists(*url))
      keepUnreadableFile(code == EFBIG ? "it is larger than 64 MiB" : bytes.error().description());
    return;
  }
  if (auto decoded = decodeSavedCopies(*bytes))
    entries = std::move(*decoded);
  else if (nestsTooDeeply(*bytes))
    keepUnreadableFile("it nests deeper than " + std::to_string(kMaximumDepth) + " levels");
  else
    keepUnreadableFile("it is not a list of saved copies");
  giveRepeatedIdentifiersNewOnes();
}

void SavedCopiesStore::keepUnreadableFile(std::string reason) {
  // The shelf opens empty: the log says why, and where the file will be.
  host::core::Log::write("Saved Copies could not read " + url->path() + ": " + reason +
                         "; the shelf starts empty and the file is kept aside at the next save");
  unreadableFileReason_ = std::move(reason);
}

void SavedCopiesStore::giveRepeatedIdentifiersNewOnes() {
  // Sorted rather than hashed: identifiers come from the file, and a file can be made to collide.
  using Bytes = std::array<std::uint8_t, 16>;
  std::vector<std::pair<Bytes, std::size_t>> taken;
  taken.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) taken.emplace_back(entries[i].id.bytes(), i);
  std::sort(taken.begin(), taken.end());
  std::vector<std::size_t> repeats;
  for (std::size_t i = 1; i < taken.size(); ++i)
    if (taken[i].first == taken[i - 1].first) repeats.push_back(taken[i].second);
  if (repeats.empty()) return;
  // The first keeps the identifier; a later one gets a fresh one, never one already taken.
  std::set<Bytes> made;
  auto isTaken = [&](const Bytes& bytes) {
    const auto at = std::lower_bound(taken.begin(), taken.end(), std::make_pair(bytes, std::size_t{0}));
    return (at != taken.end() && at->first == bytes) || made.contains(bytes);
  };
  for (const std::size_t index : repeats) {
    auto id = host::core::UUID::make();
    while (isTaken(id.bytes())) id = host::core::UUID::make();
    made.insert(id.bytes());
    entries[index].id = id;
  }
  if (repeats.size() == 1)
    host::core::Log::write("Saved Copies: 1 entry repeated another's identifier and was given a new one");
  else
    host::core::Log::write("Saved Copies: " + std::to_string(repeats.size()) +
                           " entries repeated another's identifier and were given new ones");
}

bool SavedCopiesStore::add(const std::string& text, const std::string& sourceApplication) {
  if (text.empty()) return false;
  entries.insert(entries.begin(),
                 SavedCopyEntry{host::core::UUID::make(), host::core::Date::now(), sourceApplication, text, false});
  writtenEntries_.insert(writtenEntries_.begin(), WrittenEntry{});
  return save();
}

bool SavedCopiesStore::save() {
  auto failed = [](const std::string& why) {
    host::core::Log::write("Saved Copies could not save: " + why);
    host::ui::beep();
    return false;
  };
  if (!url) return failed("The Application Support folder could not be found.");
  encodeEntries();
  if (unreadableFileReason_) {
    auto moved = host::fs::moveAside(*url);
    if (!moved && moved.error().code() != ENOENT) return failed(moved.error().description());
    if (moved)
      host::core::Log::write("Saved Copies kept the unreadable " + url->path() + " as " + moved->path() + ": " +
                             *unreadableFileReason_);
    unreadableFileReason_.reset();
  }
  const std::string_view json = std::string_view(written_).substr(front_);
  auto written = host::fs::replaceFile(*url, json);
  // The folder is made when the write finds it missing, not before every write: making sure of it
  // looks at every folder on the way, and where it would fail, the write fails for the same reason.
  if (!written && written.error().code() == ENOENT) {
    if (auto made = host::fs::createDirectory(url->deletingLastPathComponent()); !made)
      return failed(made.error().description());
    written = host::fs::replaceFile(*url, json);
  }
  if (!written) return failed(written.error().description());
  return true;
}

void SavedCopiesStore::emptyBin() {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries.size() && i < writtenEntries_.size(); ++i)
    if (!entries[i].inBin) writtenEntries_[kept++] = writtenEntries_[i];
  writtenEntries_.resize(kept);
  std::erase_if(entries, [](const SavedCopyEntry& entry) { return entry.inBin; });
  save();
}

SavedCopiesStore::Kept SavedCopiesStore::keptOf(std::size_t index, std::string_view before) const {
  const auto& entry = entries[index];
  const auto& written = writtenEntries_[index];
  if (written.inBinAt == 0 || written.end() > before.size()) return Kept::nothing;
  // Every part lies inside the element, which lies inside the text.
  const char* element = before.data() + written.begin;
  const bool same =
      std::memcmp(written.id.bytes().data(), entry.id.bytes().data(), written.id.bytes().size()) == 0 &&
      written.dateBits == bitsOf(entry.date) &&
      writtenAs(entry.sourceApplication, {element + written.sourceAt, written.sourceLength}, written.sourceUnescaped) &&
      writtenAs(entry.text, {element + written.textAt, written.textLength}, written.textUnescaped);
  if (!same) return Kept::nothing;
  return written.inBin == entry.inBin ? Kept::whole : Kept::upToInBin;
}

void SavedCopiesStore::appendChanged(std::string& out, std::size_t index, Kept kept, std::string_view before) {
  const auto& entry = entries[index];
  auto& written = writtenEntries_[index];
  if (kept == Kept::nothing) {
    written = appendEntry(out, entry);
    return;
  }
  const std::size_t begin = out.size();
  out.append(before.substr(written.begin, written.inBinAt));
  out += entry.inBin ? "true}" : "false}";
  written.begin = begin;
  written.inBin = entry.inBin;
}

void SavedCopiesStore::encodeEntries() {
  const std::string_view before(written_);
  const std::size_t count = entries.size();
  writtenEntries_.resize(count);
  std::vector<Kept> kept(count);
  for (std::size_t i = 0; i < count; ++i) kept[i] = keptOf(i, before);

  // The elements kept whole from the first of them on, while they follow each other in the text.
  std::size_t first = 0;
  while (first < count && kept[first] != Kept::whole) ++first;
  std::size_t last = first;
  while (first < count && last + 1 < count && kept[last + 1] == Kept::whole &&
         writtenEntries_[last + 1].begin == writtenEntries_[last].end() + 1)
    ++last;
  if (first < count &&
      std::find(kept.begin() + static_cast<std::ptrdiff_t>(last) + 1, kept.end(), Kept::whole) == kept.end()) {
    // One stretch of the text stays where it is; what comes before it goes into the room in front
    // of it (a new entry is the newest, so it comes first), what comes after it is appended.
    std::string head = "[", tail;
    for (std::size_t i = 0; i < first; ++i) {
      appendChanged(head, i, kept[i], before);
      head += ',';
    }
    for (std::size_t i = last + 1; i < count; ++i) {
      tail += ',';
      appendChanged(tail, i, kept[i], before);
    }
    tail += ']';
    const std::size_t stretchBegin = writtenEntries_[first].begin, stretchEnd = writtenEntries_[last].end();
    if (head.size() <= stretchBegin) {
      front_ = stretchBegin - head.size();
      written_.replace(front_, head.size(), head);
      written_.resize(stretchEnd);
    } else {
      std::string out(roomInFront(head.size() + (stretchEnd - stretchBegin) + tail.size()), ' ');
      front_ = out.size();
      out += head;
      for (std::size_t i = first; i <= last; ++i)
        writtenEntries_[i].begin = writtenEntries_[i].begin - stretchBegin + out.size();
      out.append(before.substr(stretchBegin, stretchEnd - stretchBegin));
      written_ = std::move(out);
    }
    for (std::size_t i = 0; i < first; ++i) writtenEntries_[i].begin += front_;
    for (std::size_t i = last + 1; i < count; ++i) writtenEntries_[i].begin += written_.size();
    written_ += tail;
    return;
  }

  // Written anew, with room in front for the entries to come. Elements that follow each other in
  // the text before are copied together.
  std::string out(roomInFront(before.size() - front_), ' ');
  out.reserve(out.size() + before.size() - front_ + 256);
  const std::size_t front = out.size();
  out += '[';
  std::size_t runBegin = 0, runEnd = 0;
  auto copyRun = [&] {
    out.append(before.substr(runBegin, runEnd - runBegin));
    runBegin = runEnd = 0;
  };
  for (std::size_t i = 0; i < count; ++i) {
    auto& written = writtenEntries_[i];
    if (kept[i] != Kept::whole) {
      copyRun();
      if (i > 0) out += ',';
      appendChanged(out, i, kept[i], before);
    } else if (runEnd != 0 && written.begin == runEnd + 1) {
      // The comma between them is in the run.
      runEnd = written.end();
      written.begin = out.size() + (written.begin - runBegin);
    } else {
      copyRun();
      if (i > 0) out += ',';
      runBegin = written.begin;
      runEnd = written.end();
      written.begin = out.size();
    }
  }
  copyRun();
  out += ']';
  written_ = std::move(out);
  front_ = front;
}

}  // namespace velmora
