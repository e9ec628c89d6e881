// Feeds arbitrary bytes to the disk readers, the erase checks and the classifiers as the status and
// output of every tool they run, and to the checks of the names typed for an erase or a rename. The input is a sequence
// of answers, handed out in the order the tools are run: a status byte, a stream byte (standard output, standard error
// or both), a two-byte length and that many bytes. When the input runs out every further tool fails with status 1.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzRoot.h"
#include "host/fs/FileSystem.h"
#include "main/disks/DiskPopoverRules.h"
#include "main/disks/DiskReaders.h"
#include "main/disks/USBEraseFormat.h"
#include "main/disks/USBEraseTarget.h"
#include "main/disks/VLMTimeMachineVolumes.h"
#include "main/disks/VolumePath.h"

namespace {

struct Answers {
  std::string_view rest;

  velmora::CommandResult next() {
    if (rest.size() < 4) return {1, "", ""};
    const auto status = static_cast<std::int8_t>(rest[0]);
    const auto stream = static_cast<std::uint8_t>(rest[1]) % 3;
    const std::size_t length =
        static_cast<std::size_t>(static_cast<std::uint8_t>(rest[2])) << 8 | static_cast<std::uint8_t>(rest[3]);
    rest.remove_prefix(4);
    const auto bytes = std::string(rest.substr(0, length));
    rest.remove_prefix(std::min(length, rest.size()));
    velmora::CommandResult result{status, "", ""};
    if (stream != 1) result.output = bytes;
    if (stream != 0) result.error = bytes;
    return result;
  }
};

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "DiskToolsFuzz: %s\n", what);
  abort();
}

velmora::DiskTools toolsOver(Answers& answers) {
  velmora::DiskTools tools;
  tools.run = [&answers](const std::string&, const std::vector<std::string>&, std::optional<double>) {
    return answers.next();
  };
  tools.mountedVolumes = [](bool) {
    return std::optional(std::vector<host::fs::URL>{host::fs::URL::fileURL("/"), host::fs::URL::fileURL("/Volumes/A")});
  };
  tools.sleep = [](double) {};
  return tools;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The readers look for files on the volumes they read about: give them a tree of their own.
  static std::string root = fuzzing::makeFuzzRoot();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto volume = host::fs::URL::fileURL("/Volumes/A");
  // Each operation reads the answers from the start, so a short input reaches every parser.
  const auto each = [&](auto&& operation) {
    Answers answers{input};
    const auto tools = toolsOver(answers);
    operation(tools);
  };
  each([](const DiskTools& tools) { (void)runDiskutilPlist(tools, {"info", "-plist", "/"}); });
  each([](const DiskTools& tools) { (void)resolvePhysicalWholeDisk(tools, "/Volumes/A"); });
  each([](const DiskTools& tools) { (void)diskHasProtectedVolume(tools, "disk4"); });
  each([](const DiskTools& tools) { (void)isTimeMachineDestinationDisk(tools, "disk4"); });
  each([&](const DiskTools& tools) { (void)isTimeMachineDestinationVolume(tools, volume); });
  each([&](const DiskTools& tools) {
    if (auto gate = validateUSBWholeDisk(tools, volume)) (void)apfsVolumeEntry(tools, *gate);
  });
  // The target shown, then checked again before the erase with the answers that follow.
  each([&](const DiskTools& tools) {
    if (auto shown = prepareEraseTarget(tools, volume)) (void)revalidateEraseTarget(tools, *shown);
  });
  // Each format in turn, so that every erase's arguments and the search for the remounted disk or
  // volume after it are reached.
  each([&](const DiskTools& tools) {
    if (auto target = validateEraseTarget(tools, volume))
      (void)performErase(tools, *target, "NEW", kAllUSBEraseFormats[size % kAllUSBEraseFormats.size()]);
  });
  each([](const DiskTools& tools) { (void)classifyTimeMachineVolumes(tools); });
  each([](const DiskTools& tools) {
    (void)diskImageMountPoints(tools.run("/usr/bin/hdiutil", {"info", "-plist"}, 2));
  });
  // The names typed into the erase and rename popovers, which end up among the tools' arguments.
  const auto name = input.substr(0, 512);
  if (auto choice = checkEraseChoice(name, rawValue(kAllUSBEraseFormats[size % kAllUSBEraseFormats.size()]))) {
    const auto& chosen = choice->first;
    check(!chosen.empty() && chosen.find_first_of("/:\n") == std::string::npos, "an erase name the checks refuse");
  }
  (void)usbEraseFormatFromRawValue(name);
  const auto normalised = normalisedVolumePath(std::string(name));
  check(!normalised.empty() && normalised[0] == '/', "a volume path that is not absolute");
  if (auto renamed = checkRenameName(name))
    check(!renamed->empty() && renamed->find_first_of("/:\n") == std::string::npos, "a new name the checks refuse");
  return 0;
}
