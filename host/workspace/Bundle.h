#pragma once

#include <optional>
#include <string>

#include "host/defaults/Value.h"
#include "host/fs/URL.h"
#include "host/gfx/Image.h"

namespace host::workspace {

// An application (or other) bundle: a folder with its information list in Contents/Info.plist.
class Bundle {
 public:
  // Nothing when no folder exists at the URL. A folder without a readable information list is a
  // bundle with an empty one.
  static std::optional<Bundle> at(const fs::URL& url);
  // The running program's own bundle; nothing when the desktop gives it none.
  static std::optional<Bundle> main();

  const fs::URL& bundleURL() const { return url_; }
  const defaults::Dictionary& infoDictionary() const { return info_; }
  std::optional<defaults::Value> infoValue(const std::string& key) const;
  std::optional<std::string> bundleIdentifier() const;
  // Contents/MacOS/ and the CFBundleExecutable name, when that file exists.
  std::optional<fs::URL> executableURL() const;
  // The file NAME.EXTENSION (NAME alone for an empty extension) in Contents/Resources; nothing when
  // no file is there or either part names a folder on the way.
  std::optional<fs::URL> urlForResource(const std::string& name, const std::string& extension) const;
  // The image resource NAME, a PNG file in Contents/Resources, as an image named NAME of one point a
  // pixel; nothing when the file is missing or is not a PNG.
  std::optional<gfx::Image> imageForResource(const std::string& name) const;

 private:
  fs::URL url_;
  defaults::Dictionary info_;
};

}  // namespace host::workspace
