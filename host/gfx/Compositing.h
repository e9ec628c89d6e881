#pragma once

namespace host::gfx {

// How a colour or an image is combined with what is already drawn: over it, in place of it, or
// only where something is drawn already (source-atop, which tints what is there and leaves the
// rest clear).
enum class CompositingOperation { sourceOver, copy, sourceAtop };

}  // namespace host::gfx
