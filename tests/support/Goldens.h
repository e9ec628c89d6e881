#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host/gfx/Bitmap.h"
#include "support/BuildPaths.h"
#include "support/ImageCompare.h"
#include "support/TemporaryFolder.h"

namespace testing_support {

// Pictures are compared at two pixels a point; this many pixels may find no close match (font
// rasterisation), while a lost mark or a changed colour leaves hundreds.
inline constexpr int kMaxUnmatchedGoldenPixels = 24;

inline std::string goldenPath(const std::string& name) { return std::string(kSourceDir) + "/tests/golden/" + name; }

// Compares a picture with tests/golden/NAME; VELMORA_UPDATE_GOLDENS=1 writes it instead. A picture
// that differs stays in a folder of its own for whoever looks into the failure.
inline void expectMatchesGolden(const host::gfx::Bitmap& picture, const std::string& name) {
  const auto path = goldenPath(name);
  if (std::getenv("VELMORA_UPDATE_GOLDENS")) {
    ASSERT_TRUE(picture.writePNG(path));
    GTEST_SKIP() << "wrote " << path;
  }
  const auto golden = host::gfx::Bitmap::readPNG(path);
  ASSERT_TRUE(golden) << "missing " << path << " (VELMORA_UPDATE_GOLDENS=1 writes it)";
  const int unmatched = unmatchedPixels(picture, *golden);
  if (unmatched <= kMaxUnmatchedGoldenPixels) return;
  TemporaryFolder failed{"velmora-rendering"};
  failed.keep();
  picture.writePNG(failed / name);
  ADD_FAILURE() << unmatched << " pixels differ from " << path << "; see " << (failed / name);
}

}  // namespace testing_support
