// folder-size ROOT PATH [--no-limit]: walks the folder PATH inside ROOT, the file tree's "/", as the
// Finder row's Info view does, and prints `files=N bytes=B text="TEXT"`: the regular files met, their
// total with each file counted once however many hard links it has, and the view's text.
// `--no-limit` lifts the 100,000-file stop, for the benchmark.
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "ToolRoot.h"
#include "host/fs/FileSystem.h"
#include "main/finder/FolderSize.h"
#include "main/settings/JSONText.h"

namespace {

int usage(const std::string& why) {
  std::cerr << "folder-size: " << why << "\n"
            << "usage: folder-size ROOT PATH [--no-limit]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) return usage("a root folder and a path are needed");
  const std::string rootFolder = argv[1], path = argv[2];
  std::optional<std::int64_t> limit = velmora::FolderSizeTally::defaultFileLimit;
  if (argc == 4) {
    if (std::string(argv[3]) != "--no-limit") return usage("unknown option \"" + std::string(argv[3]) + "\"");
    limit.reset();
  }
  if (auto refused = tools::useToolRoot(rootFolder, path)) return usage(*refused);

  const auto result = velmora::measureFolder(host::fs::URL::fileURL(path), limit);
  std::cout << "files=" << result.files << " bytes=" << result.bytes
            << " text=" << velmora::compactJSONText(nlohmann::ordered_json(result.text)) << "\n";
  return 0;
}
