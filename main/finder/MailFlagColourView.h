#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/gfx/Image.h"
#include "host/ui/Menu.h"
#include "host/ui/View.h"
#include "main/finder/FinderTagAdjustSelecting.h"

namespace velmora {

// The flag commands of a mail program as one row of flag images, or as a column of flags with their
// titles. A left press and release inside it, or an Adjust press, chooses the command under the
// pointer. A column is flipped, a row is not. Made with std::make_shared; main thread only.
class MailFlagColourView : public host::ui::View, public FinderTagAdjustSelecting {
 public:
  using Command = std::shared_ptr<host::ui::MenuItem>;

  MailFlagColourView(std::vector<Command> flagCommands, bool row,
                     std::vector<std::optional<host::gfx::Image>> flagImages)
      : commands(std::move(flagCommands)), isRow(row), images(std::move(flagImages)) {}

  // The commands whose enabled state and on/off state it shows, in order.
  std::vector<Command> commands;
  bool isRow = true;
  // One per command; a command without one shows no image.
  std::vector<std::optional<host::gfx::Image>> images;
  // Set by a left press inside the view; only its release chooses.
  bool hasLeftPress = false;
  std::function<void(const Command& command, bool adjust)> onChoose;

  bool isFlipped() const override { return !isRow; }
  // Row: 22 points a command and 10 more across, 36 high; column: 126 across, 24 a command and 16
  // more high.
  host::gfx::Size intrinsicContentSize() const override;
  void drawRect(host::gfx::Rect dirtyRect) override;

  void chooseAtPoint(bool adjust, host::gfx::Point point) override;
  // The command whose cell holds the point, enabled or not; none outside the cells.
  std::optional<std::size_t> commandIndexAtPoint(host::gfx::Point point) const;
  // The cell of a command, in the view's coordinates.
  host::gfx::Rect commandRect(std::size_t index) const;

  // One tool-tip area per command, laid out again whenever the size changes; each answers its
  // command's title.
  void frameSizeDidChange() override;
  std::string stringForToolTip(long tag, host::gfx::Point point, std::intptr_t userData) const override;

  void mouseDown(const host::ui::Event& event) override;
  void mouseUp(const host::ui::Event& event) override;

 private:
  double slot() const;
};

// The title a flag command is matched by: lower-cased, with every "gray" read as "grey".
std::string normalisedFlagTitle(const std::string& title);
// Shows a pressed flag command in the views: "Clear Flag", "Unflag", or a colour that some view
// shows on already turns every command off; any other title turns on exactly the commands of that
// colour. Each view is then marked for display.
void applyMailFlagChoice(const std::vector<std::shared_ptr<MailFlagColourView>>& views, const std::string& title);

}  // namespace velmora
