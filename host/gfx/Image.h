#pragma once

#include <string>

#include "host/gfx/Geometry.h"

namespace host::gfx {

// An image known by name (a symbol or an application's icon), at a size in points.
struct Image {
  std::string name;
  Size size{16, 16};
  bool operator==(const Image&) const = default;
};

}  // namespace host::gfx
