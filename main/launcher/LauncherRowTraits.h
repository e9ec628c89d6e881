#pragma once

#include <string>
#include <vector>

#include "host/fs/URL.h"

namespace velmora {

// The folder scanner is written against this much of the launcher's row type and store, which the
// item list owns. The owner of a row type R specialises LauncherRowTraits<R> with:
//   static R item(std::string title, host::fs::URL url);    an `item` row
//   static const host::fs::URL* itemURL(const R& row);      an item row's URL; null for any other row
//   static const std::vector<R>* groupRows(const R& row);   a group row's rows; null for any other row
//   static host::fs::URL recentsURL();                      the URL of the `recents` location
template <typename Row>
struct LauncherRowTraits;

}  // namespace velmora
