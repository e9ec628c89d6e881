// Hands arbitrary accessibility values to the readers of Finder's items: a Finder window whose content
// is a tree of elements made from the input (roles, frames, "AXURL" as a URL or as text, titles,
// values, selected rows), over a folder of real files with links that lead up, to "/", in a loop and
// nowhere. The window's folder comes from the input too. Then every reader of the item under the
// pointer, of the selection and of names inside a folder is asked at points of the input, and every
// path they answer must be a file path that stays inside the simulated root.
//
// The input is read from the start: a byte for the view and the folder, the tree (each element a role
// byte, a frame byte, an attribute byte, the texts the attribute byte asks for as a length byte and
// that many bytes, and a byte for the number of children), then up to four points, each with a name.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/ax/Value.h"
#include "host/core/ProcessGlobals.h"
#include "host/fs/FileSystem.h"
#include "host/fs/URL.h"
#include "host/fs/Volumes.h"
#include "main/accessibility/AXReaders.h"
#include "main/accessibility/FinderElementURLs.h"
#include "main/accessibility/FinderItemUnderPointer.h"
#include "sim/Desktop.h"
#include "sim/GeneratedTree.h"

namespace {

using host::fs::URL;

constexpr const char* kFolder = "/Users/fuzz/Documents";
// The window's frame, in event coordinates: its content lies below the title bar.
constexpr double kLeft = 100, kTop = 100, kWidth = 800, kHeight = 500;
constexpr int kMostElements = 48;
constexpr int kDeepest = 6;

const char* const kRoles[] = {"AXRow",        "AXCell",       "AXStaticText", "AXTextField",     "AXImage",
                              "AXGroup",      "AXList",       "AXOutline",    "AXTable",         "AXBrowser",
                              "AXScrollArea", "AXSplitGroup", "AXButton",     "AXCollectionList"};
const char* const kFolders[] = {kFolder,
                                "/Users/fuzz/Documents/up",
                                "/Users/fuzz/Documents/abs",
                                "/",
                                "/Users/fuzz/Documents/loop",
                                "/Users/fuzz/../../..",
                                "/Users/fuzz/Documents/a.txt"};

struct Reader {
  std::string_view rest;

  bool empty() const { return rest.empty(); }
  std::uint8_t byte() {
    if (rest.empty()) return 0;
    const auto b = static_cast<std::uint8_t>(rest[0]);
    rest.remove_prefix(1);
    return b;
  }
  std::string text() {
    const std::size_t length = byte();
    auto t = std::string(rest.substr(0, length));
    rest.remove_prefix(t.size());
    return t;
  }
};

// The desktop answers the mount table from its disk file, read and parsed at every call (a Finder
// window's title and every display name ask for it). Nothing here changes the disks, so the table as
// read once answers instead, which keeps each input's work to what the readers do.
class KeptVolumes final : public host::fs::VolumesBackend {
 public:
  explicit KeptVolumes(std::optional<std::vector<host::fs::MountedVolume>> volumes) : volumes_(std::move(volumes)) {}
  std::optional<std::vector<host::fs::MountedVolume>> mountedVolumes() override { return volumes_; }

 private:
  std::optional<std::vector<host::fs::MountedVolume>> volumes_;
};

std::unique_ptr<sim::Desktop> desktop;
std::unique_ptr<KeptVolumes> volumes;
sim::AppModel* finder = nullptr;
std::vector<sim::GenNode> content;

void check(bool condition, const char* what, const URL& url) {
  if (condition) return;
  std::fprintf(stderr, "FinderURLsFuzz: %s: \"%s\"\n", what, url.path().c_str());
  abort();
}

// A path the program may act on: a file URL of an absolute path, which stays inside the root once its
// links are resolved.
void checkInside(const URL& url) {
  check(url.isFileURL(), "not a file URL", url);
  check(!url.path().empty() && url.path()[0] == '/', "not an absolute path", url);
  const auto resolved = host::fs::resolvingSymlinksInPath(url);
  check(resolved.isFileURL() && !resolved.path().empty() && resolved.path()[0] == '/', "resolved outside the tree",
        resolved);
  check(resolved.standardized().path() == resolved.path() || resolved.path().back() == '/',
        "resolved to a path with steps up left in it", resolved);
}

// The same, for what is handed on as the item itself: already standardised, so that no lexical
// comparison of paths (a prefix, the folder it lies in) is fooled by "." or "..".
void checkStandardInside(const URL& url) {
  checkInside(url);
  check(url.filePathURL().standardized() == url.filePathURL(), "an item's path is not standardised", url);
}

// An "AXURL" value: text, a URL parsed from text, or a file URL (on the platform a file URL object
// always holds an absolute path, however odd).
host::ax::Value urlValue(Reader& in) {
  auto text = in.text();
  const auto absolute = text.empty() || text[0] != '/' ? "/" + text : text;
  switch (in.byte() % 4) {
    case 0:
      return text;
    case 1:
      if (auto parsed = URL::fromString(text)) return *parsed;
      return URL::fileURL(absolute);
    case 2:
      return URL::fileReferenceURL(absolute);
    default:
      return URL::fileURL(std::string(kFolder) + "/" + text);
  }
}

std::optional<host::gfx::Rect> frame(std::uint8_t b) {
  const double row = kTop + 68 + 20 * (b % 16);
  switch (b >> 4) {
    case 0:
      return std::nullopt;
    case 1:
      return host::gfx::Rect{{kLeft, kTop + 28}, {kWidth, kHeight - 28}};
    case 2:
      return host::gfx::Rect{{kLeft, kTop + 28}, {150, kHeight - 28}};
    case 3:
      return host::gfx::Rect{{kLeft + 150, row}, {kWidth - 150, 20}};
    case 4:
      return host::gfx::Rect{{kLeft + 150, row}, {40, 20}};
    case 5:
      return host::gfx::Rect{{kLeft + 190, row}, {200, 20}};
    default:
      return host::gfx::Rect{{kLeft + 150 + 100 * (b % 6), kTop + 68 + 100 * ((b >> 3) % 4)}, {100, 100}};
  }
}

sim::GenNode element(Reader& in, int depth, int& made) {
  ++made;
  const auto roleByte = in.byte();
  sim::GenNode node = roleByte < 0xf0 ? sim::genNode(kRoles[roleByte % std::size(kRoles)], frame(in.byte()))
                                      : sim::genNode(in.text(), frame(in.byte()));
  const auto attributes = in.byte();
  if (attributes & 1) node.attributes["AXURL"] = urlValue(in);
  if (attributes & 2) node.attributes["AXTitle"] = in.text();
  if (attributes & 4) node.attributes["AXValue"] = in.text();
  if (attributes & 8) node.attributes["AXSubrole"] = in.text();
  if (attributes & 16) node.attributes["AXDescription"] = in.text();
  if (attributes & 32) node.attributes["AXIdentifier"] = in.text();
  if (attributes & 64) node.laterInFront = true;
  const int children = depth < kDeepest ? in.byte() % 6 : 0;
  for (int i = 0; i < children && made < kMostElements && !in.empty(); ++i)
    node.children.push_back(element(in, depth + 1, made));
  if (attributes & 128) {
    const auto picked = in.byte();
    std::vector<int> selected;
    for (int i = 0; i < static_cast<int>(node.children.size()); ++i)
      if (picked & (1 << i)) selected.push_back(i);
    node.selectedRows = selected;
    node.selectedChildren = selected;
  }
  return node;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string error;
  desktop = sim::Desktop::fromFixture(nlohmann::json::parse(R"({"user": "fuzz",
      "files": [{"path": "/Users/fuzz/Documents/a.txt", "text": "a"},
                {"path": "/Users/fuzz/Documents/Report.pdf", "text": "r", "hideExtension": true},
                {"path": "/Users/fuzz/Documents/b c.txt", "text": "b"},
                {"path": "/Users/fuzz/Documents/Caf\u00e9.txt", "text": "c"},
                {"path": "/Users/fuzz/Documents/sub/inner.txt", "text": "i"},
                {"path": "/Users/fuzz/Documents/up", "symlink": "../.."},
                {"path": "/Users/fuzz/Documents/abs", "symlink": "/"},
                {"path": "/Users/fuzz/Documents/loop", "symlink": "loop"},
                {"path": "/Users/fuzz/Documents/nowhere", "symlink": "/missing/x"},
                {"path": "/Users/fuzz/secret.txt", "text": "s"}],
      "apps": [{"kind": "finder", "frontmost": true, "windows": [{"title": "Documents",
                "frame": [100, 100, 800, 500], "folder": "/Users/fuzz/Documents"}]}]})"),
                                      &error);
  if (!desktop || !desktop->install(&error)) {
    std::fprintf(stderr, "FinderURLsFuzz: the desktop cannot be made: %s\n", error.c_str());
    abort();
  }
  volumes = std::make_unique<KeptVolumes>(host::fs::mountedVolumes());
  auto backends = desktop->backends();
  backends.volumes = volumes.get();
  host::core::ProcessGlobals::install(backends);
  host::fs::setRoot(desktop->rootPath());
  host::fs::setHomeDirectory(desktop->homeFolder());
  finder = desktop->appOfKind(sim::AppKind::finder);
  desktop->customWindowContent[finder->windows[0].number] = [] { return content; };
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora;
  Reader in{std::string_view(reinterpret_cast<const char*>(data), size)};
  const auto setup = in.byte();
  auto& window = finder->windows[0];
  window.view = setup % 3 == 0 ? "icon" : setup % 3 == 1 ? "list" : "column";
  // A window's folder is an absolute path, as fixtures give it; any text after the "/".
  window.folder = (setup >> 2) < std::size(kFolders) ? kFolders[setup >> 2] : "/" + in.text();
  content.clear();
  int made = 0;
  for (int i = 0, count = in.byte() % 4 + 1; i < count && made < kMostElements; ++i)
    content.push_back(element(in, 0, made));

  for (int point = 0; point < 4 && (point == 0 || !in.empty()); ++point) {
    const double x = kLeft + in.byte() * kWidth / 256, y = kTop + in.byte() * kHeight / 256;
    const auto selection = finderSelectionAtPoint(finder->pid, x, y);
    if (selection.itemURL) checkStandardInside(*selection.itemURL);
    if (selection.urls)
      for (const auto& url : *selection.urls) checkStandardInside(url);
    (void)finderItemNeedsSelection(finder->pid, x, y);

    const auto found = axElementAtPoint(x, y);
    if (!found) continue;
    const auto chain = axAncestorChain(found->first, std::nullopt);
    const auto folder = windowDocumentFolder(chain);
    if (folder) checkStandardInside(*folder);
    if (auto item = finderItemURL(found->first, folder)) checkStandardInside(*item);
    if (auto item = finderItemURLUnderPoint(chain, x, y)) checkInside(*item);
    if (auto target = findFinderColumnTarget(chain, x, y)) checkInside(target->url);
    if (auto any = findFileURLInAXSubtree(found->first)) checkInside(*any);
    (void)isFinderControlUnderPointer(chain, std::nullopt);
    (void)mayAdjustClickFinderView(chain, std::nullopt);

    const auto name = in.text();
    const auto inFolder = folder ? *folder : URL::fileURL(kFolder);
    if (auto child = childURLByDisplayName(name, inFolder)) {
      checkInside(*child);
      check(child->deletingLastPathComponent().standardized() == inFolder.standardized(),
            "a name reached outside its folder", *child);
    }
  }
  return 0;
}
