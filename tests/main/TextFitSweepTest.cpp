// Every window, popover, sheet, alert and menu level the scenarios open, looked at as a person would:
// no view paints text past its frame or cut off at the side of its text box, no button or pop-up
// button shortens its title with an ellipsis (labels and rows that truncate on purpose do), every
// control of a popover lies inside it, and no picture shows a box for a character that no face has.
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "host/gfx/GraphicsContext.h"
#include "host/gfx/Rasteriser.h"
#include "host/gfx/TextLine.h"
#include "host/ui/Alert.h"
#include "host/ui/Control.h"
#include "host/ui/PopUpButton.h"
#include "host/ui/Popover.h"
#include "host/ui/Screen.h"
#include "host/ui/ScreenRendering.h"
#include "host/ui/ScrollView.h"
#include "host/ui/TextField.h"
#include "host/ui/View.h"
#include "host/ui/Window.h"
#include "sim/Desktop.h"
#include "sim/runner/Runner.h"
#include "support/BuildPaths.h"

namespace text_fit_sweep_test {

namespace {

using host::gfx::Rect;

// Ink may stray this far, in points, before it counts as crossing (rounding of the faces' units).
constexpr double kSlack = 0.01;

std::string className(const host::ui::View& view) {
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(view).name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : typeid(view).name();
  std::free(name);
  return out;
}

// Host controls that shorten a title only when it does not fit: for them an ellipsis means a frame
// too small for its title.
bool truncatesOnlyAsALastResort(const host::ui::View& view) {
  return dynamic_cast<const host::ui::Button*>(&view) || dynamic_cast<const host::ui::PopUpButton*>(&view);
}

class Sweep {
 public:
  // Every visible window of the program (sheets with their windows) as it is now.
  void inspectScreen(const std::string& stop) {
    stops.push_back(stop);
    std::set<const host::ui::Window*> seen;
    for (const auto& window : host::ui::Window::orderedWindows()) {
      if (!window->isVisible()) continue;
      inspectWindow(*window, stop, seen);
      if (auto sheet = window->attachedSheet()) inspectWindow(*sheet, stop + " (sheet)", seen);
    }
    for (const auto& popover : host::ui::Popover::shownPopovers())
      if (auto content = popover->window() ? popover->window()->contentView() : nullptr)
        inspectControlsInside(*content, *content, stop);
    // The pictures themselves: painted at a small scale, which shows nothing of the layout but
    // paints every text, so the rasteriser says which showed a missing glyph.
    const auto screen = host::ui::Screen::main();
    if (!screen) return;
    const auto drawing = host::ui::recordScreen(screen->frame);
    host::gfx::Rasteriser rasteriser(screen->frame.size, 0.25, host::gfx::Color::rgb(1, 1, 1));
    rasteriser.paint(drawing.operations());
    for (const auto& text : rasteriser.missingGlyphTexts())
      faults.push_back(stop + ": a box for a missing glyph in \"" + text + "\"");
  }

  // A popover's controls lie inside its content, where a click reaches them; what a scroll view holds
  // may lie beyond it, scrolled out of sight.
  void inspectControlsInside(const host::ui::View& view, const host::ui::View& content, const std::string& stop) {
    if (dynamic_cast<const host::ui::ScrollView*>(&view)) return;
    for (const auto& sub : view.subviews()) {
      if (sub->isHidden()) continue;
      const Rect frame = sub->convertRectToView(sub->bounds(), &content);
      const Rect inside = content.bounds().insetBy(-kSlack, -kSlack);
      if (dynamic_cast<const host::ui::Control*>(sub.get()) &&
          (frame.minX() < inside.minX() || frame.maxX() > inside.maxX() || frame.minY() < inside.minY() ||
           frame.maxY() > inside.maxY()))
        faults.push_back(stop + ": " + className(*sub) + " lies outside its popover");
      inspectControlsInside(*sub, content, stop);
    }
  }

  void inspectWindow(const host::ui::Window& window, const std::string& stop, std::set<const host::ui::Window*>& seen) {
    if (!seen.insert(&window).second) return;
    auto content = window.contentView();
    if (!content) return;
    content->layoutSubtreeIfNeeded();
    const std::string where = stop + " [" + (window.title.empty() ? className(*content) : window.title) + "]";
    host::gfx::GraphicsContext context;
    const double height = window.contentRectForFrameRect(window.frame()).height();
    if (!content->isFlipped()) context.flipVertically(height);
    inspectView(*content, context, where);
  }

  // The view's own drawing, in the window's content coordinates (y downwards), as the screen draws
  // it; then its subviews.
  void inspectView(const host::ui::View& view, host::gfx::GraphicsContext& context, const std::string& where) {
    context.clear();
    // The frame, mapped as the drawing is: the first operation's rectangle.
    context.fillRect(view.bounds(), host::gfx::Color::clear(), host::gfx::CompositingOperation::sourceOver);
    {
      host::gfx::GraphicsContext::CurrentScope scope(context);
      const_cast<host::ui::View&>(view).drawRect(view.bounds());
    }
    const auto operations = context.operations();
    context.clear();
    const Rect frame = operations.front().rect;
    for (std::size_t i = 1; i < operations.size(); ++i)
      if (operations[i].kind == host::gfx::DrawOperation::Kind::text && operations[i].font)
        inspectText(view, operations[i], frame, where);
    for (const auto& sub : view.subviews()) {
      if (sub->isHidden()) continue;
      context.saveState();
      context.translate(sub->frame().minX(), sub->frame().minY());
      if (sub->isFlipped() != view.isFlipped()) context.flipVertically(sub->frame().height());
      inspectView(*sub, context, where);
      context.restoreState();
    }
  }

  void inspectText(const host::ui::View& view, const host::gfx::DrawOperation& op, Rect frame,
                   const std::string& where) {
    ++textsInspected;
    const auto line = host::gfx::layOutLine(op.text, *op.font);
    std::ostringstream fault;
    fault << where << ": " << className(view) << " \"" << op.text << "\" ";
    if (line.missingGlyphs > 0) faults.push_back(fault.str() + "has a character no face has");
    if (op.truncated && truncatesOnlyAsALastResort(view))
      faults.push_back(fault.str() + "is shortened: its frame is " + std::to_string(view.frame().width()) +
                       " wide and its title needs " + std::to_string(view.intrinsicContentSize().width));
    // An editable field scrolls its text: a long one runs on past the field's edge, as a person expects.
    if (auto field = dynamic_cast<const host::ui::TextField*>(&view); field && field->isEditable) return;
    if (line.ink.isEmpty()) return;
    double x = op.rect.minX();
    if (op.textStyle.alignment == host::gfx::TextAlignment::center) x += (op.rect.width() - line.width) / 2;
    if (op.textStyle.alignment == host::gfx::TextAlignment::right) x += op.rect.width() - line.width;
    const Rect ink = line.ink.offsetBy(x, op.rect.minY());
    if (ink.minX() < op.rect.minX() - kSlack || ink.maxX() > op.rect.maxX() + kSlack) {
      fault << "is cut off at the side of its box: ink " << ink.minX() << " to " << ink.maxX() << ", box "
            << op.rect.minX() << " to " << op.rect.maxX();
      faults.push_back(fault.str());
    } else if (ink.minX() < frame.minX() - kSlack || ink.maxX() > frame.maxX() + kSlack ||
               ink.minY() < frame.minY() - kSlack || ink.maxY() > frame.maxY() + kSlack) {
      fault << "crosses its frame: ink [" << ink.minX() << ", " << ink.minY() << ", " << ink.width() << ", "
            << ink.height() << "], frame [" << frame.minX() << ", " << frame.minY() << ", " << frame.width() << ", "
            << frame.height() << "]";
      faults.push_back(fault.str());
    }
  }

  std::vector<std::string> stops;
  std::vector<std::string> faults;
  int textsInspected = 0;
};

// What the sweep opens, in the order a person would come upon it, one desktop a part. `inspect NAME`
// looks at the screen as it is; every application-modal alert is looked at as it appears.
const std::vector<std::vector<std::string>> kParts = {
    {
        // The settings window's three pages, About and the support form.
        "desktop fixtures/launcher-list.json",
        "launch",
        R"(status-menu "Settings…")",
        R"(inspect "settings: General")",
        R"(push "Launcher")",
        R"(inspect "settings: Launcher")",
        R"(push "Velmora Menu")",
        R"(inspect "settings: Velmora Menu")",
        R"(status-menu "About Velmora")",
        R"(status-menu "Help & Support…")",
    },
    {
        // The customisation content, with folders and pins, in its own window and on the menu page; the
        // folder name alert.
        "desktop",
        R"(defaults write CustomMenuFolders {"$data": "[{\"id\":\"F1\",\"name\":\"Work\"},{\"id\":\"F2\",\"name\":\"Applications\"},{\"id\":\"F3\",\"name\":\"Home\"}]"})",
        R"(defaults write AutomaticApplicationMenuFolder "F2")",
        R"(defaults write CustomMenuPins {"$data": "[{\"id\":\"P1\",\"bundleID\":\"com.example.Editor\",\"path\":[{\"title\":\"File\",\"occurrence\":0},{\"title\":\"Open Recent\",\"occurrence\":0},{\"title\":\"Clear Menu\",\"occurrence\":0}],\"folderID\":\"F3\"},{\"id\":\"P2\",\"bundleID\":\"com.example.Mail\",\"path\":[{\"title\":\"Message\",\"occurrence\":0},{\"title\":\"Move to\",\"occurrence\":1}]}]"})",
        "launch",
        "show customisation",
        R"(inspect "customisation content")",
        R"(move to "Rename")",
        "click left",
        R"(status-menu "Settings…")",
        R"(push "Velmora Menu")",
        R"(inspect "settings: Velmora Menu with folders and pins")",
    },
    {
        // The per-application window and its sheet.
        "desktop fixtures/behaviour-window.json",
        "launch",
        "show behaviour",
        R"(inspect "Context Menu Priority")",
        R"(push "macOS Only")",
        R"(inspect "Context Menu Priority: change all")",
        R"(answer sheet "Cancel")",
    },
    {
        // Launcher Contents, collapsed and expanded, and its sheets.
        "desktop fixtures/contents-sheets.json",
        "launch",
        R"(status-menu "Launcher Items…")",
        R"(inspect "Launcher Contents")",
        R"(push "Choose menus…")",
        R"(inspect "Launcher Contents: menus chosen")",
        R"(push "Category order…")",
        R"(inspect "Launcher Contents: category order")",
        R"(answer sheet "Cancel")",
        R"(push "Sort by…")",
        R"(inspect "Launcher Contents: sort")",
        R"(answer sheet "Cancel")",
        R"(push "Change the name shown in Launcher without renaming the real item" 1)",
        R"(inspect "Launcher Contents: display name")",
        R"(answer sheet "Cancel")",
        R"(pasteboard "not an address")",
        R"(push "Paste Website")",
        R"(inspect "Launcher Contents: no website address")",
        R"(answer sheet "OK")",
    },
    {
        // The erase flow's popovers: setup, setup refusing a name, confirmation, erasing, done, and the
        // message of a refusal; the volume popovers: rename, rename refusing a name, eject and trash.
        "desktop fixtures/erase-flow.json",
        "launch",
        "present erase /Volumes/STICK at 300 300",
        R"(inspect "erase: setup")",
        R"(fill "a/b")",
        R"(push "Erase…")",
        R"(inspect "erase: setup with a refused name")",
        R"(fill "BACKUP2")",
        R"(push "Erase…")",
        R"(inspect "erase: confirmation")",
        R"(fault tool {"tool": "diskutil", "args": ["eraseDisk", "ExFAT", "BACKUP2", "GPT", "/dev/disk4"], "delay": 2, "normal": true})",
        R"(push "Erase Disk")",
        R"(inspect "erase: erasing")",
        "wait 2",
        R"(inspect "erase: erased")",
        "present erase /Volumes/SATA at 300 500",
        R"(inspect "erase: refused")",
        R"(push "Close")",
        R"(present rename "STICK" at 300 300)",
        R"(inspect "volume: rename")",
        R"(fill "a:b")",
        R"(push "Rename")",
        R"(inspect "volume: rename refusing a name")",
        "hit escape",
        R"(present eject "STICK" at 300 300)",
        R"(inspect "volume: eject")",
        "hit escape",
        R"(present trash "Move “Quarterly Report for the Board, Final Version.pdf” to the Trash?" at 300 300)",
        R"(inspect "volume: move to the Trash")",
        "hit escape",
        // Long names and a long refusal.
        R"(present trash "Move “Quarterly Report for the Board of Directors, Final Revised Version with Appendices, Notes and Signatures 2026-12-18 .pdf” to Trash?" at 300 300)",
        R"(inspect "volume: move a long name to the Trash")",
        "hit escape",
        R"(present eject "Samsung Portable SSD T7 Shield Backup Volume for Photographs and Videos 2026" at 300 300)",
        R"(inspect "volume: eject a long name")",
        R"(present rename "Samsung Portable SSD T7 Shield Backup Volume for Photographs and Videos 2026" at 300 300)",
        R"(inspect "volume: rename a long name")",
        "hit escape",
        R"(fault tool {"tool": "diskutil", "args": ["info", "-plist", "/Volumes/STICK"], "status": 1, "stderr": "The disk tool could not read this volume because the device stopped answering while its partition map was being read. Disconnect the disk, wait a few seconds, connect it again and try once more.", "times": 1})",
        "present erase /Volumes/STICK at 300 300",
        R"(inspect "erase: a long refusal")",
        R"(push "Close")",
    },
    {
        // The Saved Copies shelf.
        "desktop fixtures/saved-copies.json",
        "launch",
        "show menu at 300 300",
        R"(move to "Select All")",
        "click left",
        "show menu at 300 300",
        R"(move to "Copy")",
        "click middle",
        "show saved-copies",
        R"(inspect "Saved Copies shelf")",
    },
    {
        // The launcher with its volume rows, and a child launcher.
        "desktop fixtures/launcher-browse.json",
        "defaults write LauncherSubmenuDelay 0",
        "launch",
        "show launcher at 200 100",
        "wait 5",
        R"(inspect "launcher")",
        R"(move to "Projects")",
        "wait 1",
        R"(inspect "launcher: child launcher")",
    },
    {
        // The menu over a Finder item with every section on: the tag row, the Finder row, the desktop
        // row, the application menus and the customised folders; its Finder and File submenus, a
        // customised folder, and the tags as a column.
        "desktop fixtures/tags.json",
        R"(defaults write CustomMenuFolders {"$data": "[{\"id\":\"F1\",\"name\":\"Work\"}]"})",
        R"(defaults write CustomMenuPins {"$data": "[{\"id\":\"P1\",\"bundleID\":\"com.apple.finder\",\"path\":[{\"title\":\"File\",\"occurrence\":0},{\"title\":\"New Folder\",\"occurrence\":0}],\"folderID\":\"F1\"}]"})",
        "launch",
        "show menu at 300 202",
        R"(inspect "menu: every section")",
        "hover Finder",
        R"(inspect "menu: Finder submenu")",
        "hover File",
        R"(inspect "menu: File submenu")",
        "hover Work",
        R"(inspect "menu: customised folder")",
        "defaults write QuickTagsFlagsRowLayout false",
        "show menu at 300 202",
        R"(inspect "menu: tags as a column")",
    },
    {
        // Japanese, Chinese and Korean names of files, folders, an application and volumes: in Launcher
        // Contents, the launcher, a child launcher and the rename popover.
        "desktop fixtures/cjk-names.json",
        "launch",
        R"(status-menu "Launcher Items…")",
        R"(inspect "Launcher Contents: Japanese, Chinese and Korean names")",
        "show launcher at 200 100",
        "wait 5",
        R"(inspect "launcher: Japanese, Chinese and Korean names")",
        R"(move to "写真のフォルダ")",
        "wait 1",
        R"(inspect "launcher: a Japanese child launcher")",
        "hit escape",
        R"(present rename "사진 보관함" at 300 300)",
        R"(inspect "volume: renaming a Korean name")",
        "hit escape",
    },
    {
        // The Finder row's Open With menu and its information view.
        "desktop fixtures/finder-row-open.json",
        "launch",
        "show menu at 780 162",
        "move 957 205",
        "wait 0.6",
        R"(inspect "menu: Open With")",
        "show menu at 780 162",
        R"(push "Get Info")",
        R"(inspect "menu: information")",
    },
};

TEST(TextFitSweep, NoTextCrossesItsFrameAndEveryCharacterHasAGlyph) {
  Sweep sweep;
  for (const auto& lines : kParts) {
    std::ostringstream transcript;
    sim::Runner runner(transcript, {.shotsFolder = {},
                                    .echoComments = false,
                                    .baseFolder = std::string(testing_support::kSourceDir) + "/tests/scenarios"});
    runner.addCommand("inspect", [&sweep](sim::Runner&, const std::vector<std::string>& words, const std::string&) {
      if (words.size() != 2) return false;
      sweep.inspectScreen(words[1]);
      return true;
    });
    runner.addDesktopHook([&sweep](sim::Desktop& desktop) {
      desktop.alertShown = [&sweep](const host::ui::Alert& alert) {
        sweep.inspectScreen("alert: " + alert.messageText);
      };
    });
    EXPECT_EQ(runner.run(lines), 0) << lines.front() << "\n" << transcript.str();
    sim::resetHost();
  }
  // Each stop was reached, the alerts of About, the support form and the folder name among them, and
  // looked at real text.
  std::size_t inspections = 0, alerts = 0;
  for (const auto& lines : kParts)
    for (const auto& line : lines) inspections += line.starts_with("inspect ");
  for (const auto& stop : sweep.stops) alerts += stop.starts_with("alert: ");
  EXPECT_EQ(sweep.stops.size() - alerts, inspections);
  EXPECT_GE(alerts, 3u);
  EXPECT_GT(sweep.textsInspected, 800);
  std::string all;
  for (const auto& fault : sweep.faults) all += fault + "\n";
  EXPECT_TRUE(sweep.faults.empty()) << sweep.faults.size() << " faults:\n" << all;
}

}  // namespace

}  // namespace text_fit_sweep_test
