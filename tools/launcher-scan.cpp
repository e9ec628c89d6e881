// launcher-scan ROOT PATH: lists one folder as the launcher's scanner does, with ROOT as the file
// tree's "/", and prints `rows=N subfolders=M first=JSON last=JSON`: the first five row titles and
// the last one (null when there are no rows).
#include <iostream>
#include <string>

#include "ToolRoot.h"
#include "host/fs/FileSystem.h"
#include "main/launcher/LauncherFolderListing.h"
#include "main/settings/JSONText.h"

namespace {

int usage(const std::string& why) {
  std::cerr << "launcher-scan: " << why << "\n"
            << "usage: launcher-scan ROOT PATH\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return usage("a root folder and a path are needed");
  const std::string rootFolder = argv[1], path = argv[2];
  if (auto refused = tools::useToolRoot(rootFolder, path)) return usage(*refused);

  const auto listing = velmora::scanLauncherFolder(host::fs::URL::fileURL(path), {}, false);
  const auto& rows = listing.rows;
  nlohmann::ordered_json first = nlohmann::ordered_json::array();
  for (std::size_t i = 0; i < rows.size() && i < 5; ++i) first.push_back(rows[i].title);
  const nlohmann::ordered_json last =
      rows.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(rows.back().title);
  std::cout << "rows=" << listing.rows.size() << " subfolders=" << listing.subfolders.size()
            << " first=" << velmora::compactJSONText(first) << " last=" << velmora::compactJSONText(last) << "\n";
  return 0;
}
