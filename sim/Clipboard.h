#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/system/Pasteboard.h"

namespace sim {

// The general pasteboard of the simulated desktop: plain text, and beside it the files a Finder copy
// puts there (paths of the program's tree, offered as file URLs), web addresses as URL objects and a
// "public.url" string, as another application may write them all at once.
struct Clipboard {
  std::optional<std::string> text;
  std::vector<std::string> files;
  // URL texts, offered as URL objects after the files.
  std::vector<std::string> urls;
  // The string under "public.url".
  std::optional<std::string> url;
  std::int64_t changeCount = 0;

  // Every write replaces the contents and counts once, also when they stay the same.
  std::int64_t write(std::optional<std::string> newText, std::vector<std::string> newFiles = {},
                     std::vector<std::string> newURLs = {}, std::optional<std::string> newURL = std::nullopt) {
    text = std::move(newText);
    files = std::move(newFiles);
    urls = std::move(newURLs);
    url = std::move(newURL);
    return ++changeCount;
  }
};

// The contents as pasteboard items: a file URL object for each file, a URL object for each URL text
// that parses (in order), then one item holding the "public.url" string and the plain text.
std::vector<host::system::PasteboardItem> pasteboardItemsOf(const Clipboard& clipboard);

}  // namespace sim
