#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/gfx/Color.h"
#include "host/ui/Menu.h"

namespace velmora {

// The system colour a colour name stands for, ignoring case: red, orange, yellow, green, blue,
// purple, and gray or grey; none for any other title.
std::optional<host::gfx::Color> systemColourNamed(const std::string& name);

// Gives every item of the menu, and of its submenus, titled with a colour name a small dot of that
// colour as its image; the Mail flag colour items ("mail-flag-colour") keep theirs.
void decorateColourItems(const std::shared_ptr<host::ui::Menu>& menu);

}  // namespace velmora
