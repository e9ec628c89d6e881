/*
 * Keeps one stack of pushed cursors for the process, and separately asks the desktop backend which
 * cursor the system shows.
 */
#include "host/ui/Cursor.h"

#include "host/core/ProcessGlobals.h"
#include "host/ui/Backend.h"

namespace host::ui {
namespace {

struct CursorStack {
  std::vector<Cursor> cursors;
};

CursorStack& stack() { return core::ProcessGlobals::state<CursorStack>(); }

}  // namespace

void Cursor::push() const { stack().cursors.push_back(*this); }

void Cursor::pop() {
  auto& cursors = stack().cursors;
  // Calling pop_back on an empty vector is undefined, so an unmatched pop has to stop here.
  if (!cursors.empty()) cursors.pop_back();
}

std::vector<Cursor> Cursor::pushedCursors() { return stack().cursors; }

std::optional<Cursor> Cursor::currentSystemCursor() {
  auto* desktop = backend();
  if (!desktop) return std::nullopt;
  return desktop->currentSystemCursor();
}

}  // namespace host::ui
