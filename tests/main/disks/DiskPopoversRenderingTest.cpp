/*
 * Draws the disk popovers through the real window code and compares each picture with a stored
 * golden image. Every case takes the same path: a factory builds a view controller, the render
 * helper launches a harness, anchors a popover to a small button, lets an optional step change the
 * controller, and hands back a bitmap that is compared under a golden's file name. The first test
 * uses short texts, the second long ones that put the layout under strain. Pictures share no
 * harness, window or controller, because each call to the helper makes its own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "host/ui/Application.h"
#include "host/ui/Popover.h"
#include "host/ui/ScreenRendering.h"
#include "host/ui/Window.h"
#include "main/disks/USBEraseFlow.h"
#include "support/Goldens.h"
#include "support/ProgramHarness.h"

namespace disk_popovers_rendering_test {

using testing_support::ProgramHarness;
using namespace velmora;

namespace {

// The whole disk and the volume carry different identifiers here, disk4 and its slice disk4s2. All
// values are constants, so text drawn from them is the same on each run.
USBEraseTarget stick() {
  USBEraseTarget target;
  target.volumeURL = host::fs::URL::fileURL("/Volumes/STICK");
  target.wholeDisk = "disk4";
  target.volumeDevice = "disk4s2";
  target.originalName = "STICK";
  target.mediaName = "SanDisk Ultra";
  target.size = 32010928128;
  target.currentFormat = USBEraseFormat::exfat;
  return target;
}

// Each popover as the user sees it, shown beside a small button in light appearance, with the rest of
// the screen left out.
host::gfx::Bitmap render(const std::function<std::shared_ptr<host::ui::ViewController>()>& make,
                         const std::function<void(host::ui::ViewController&)>& then = {}) {
  // The bitmap lives outside the launch callback because ASSERT_TRUE needs a function returning
  // void. If that assertion fails, only the callback is left: the bitmap stays empty and the
  // golden comparison still runs on it.
  ProgramHarness harness;
  host::gfx::Bitmap picture;
  harness.launch([&] {
    // The appearance is set before the window and the controller exist, so nothing is built under
    // another appearance first.
    host::ui::Application::shared().setAppearance(host::ui::AppearanceName::aqua);
    auto window =
        std::make_shared<host::ui::Window>(host::gfx::Rect{{200, 500}, {16, 16}}, host::ui::WindowStyleMask::borderless,
                                           host::ui::BackingStoreType::buffered, false);
    auto button = host::ui::Button::buttonWithTitle("", {}, "");
    window->setContentView(button);
    window->orderFront();
    // The factory runs only here, inside the launched application. Passing a function instead of a
    // ready controller keeps views from being created before the harness is up.
    auto controller = make();
    auto popover = std::make_shared<host::ui::Popover>();
    // The picture is taken right after showing, so an animated popover could be caught halfway.
    // This has to be set before the popover is shown.
    popover->animates = false;
    popover->contentViewController = controller;
    popover->showRelativeToRect(button->bounds(), button, host::ui::RectEdge::maxX);
    ASSERT_TRUE(popover->isShown());
    // The extra step sees a controller that is already on screen, so the picture shows the state
    // after a change, not only the first layout. The test for an empty function matters: calling
    // one would throw.
    if (then) then(*controller);
    // The negative inset grows the frame by 10 on each side, so the popover's surroundings are
    // compared too. The frame is read after the extra step, which may have resized the window.
    picture = host::ui::renderScreen(popover->window()->frame().insetBy(-10, -10), 2);
    popover->close();
  });
  return picture;
}

TEST(DiskPopoversRendering, TheSixPopoversMatchTheirGoldens) {
  testing_support::expectMatchesGolden(render([] { return std::make_shared<USBEraseSetupViewController>(stick()); }),
                                       "erase-setup-light.png");
  // The erasing state is reached only through the second function. Its cast is unchecked, so it
  // must name the class the factory beside it creates.
  testing_support::expectMatchesGolden(
      render(
          [] { return std::make_shared<USBEraseConfirmationViewController>(stick(), "BACKUP2", USBEraseFormat::fat); },
          [](auto& controller) { static_cast<USBEraseConfirmationViewController&>(controller).showErasing(); }),
      "erase-confirmation-light.png");
  testing_support::expectMatchesGolden(
      render([] {
        return std::make_shared<USBEraseMessageViewController>("Only external USB disks can be erased here.");
      }),
      "erase-message-light.png");
  testing_support::expectMatchesGolden(render([] { return std::make_shared<USBRenameViewController>("STICK"); }),
                                       "volume-rename-light.png");
  testing_support::expectMatchesGolden(render([] { return std::make_shared<USBEjectViewController>("STICK"); }),
                                       "volume-eject-light.png");
  testing_support::expectMatchesGolden(
      render([] {
        return std::make_shared<FinderTrashConfirmationViewController>("Move \u201CReport.pdf\u201D to the Trash?");
      }),
      "volume-trash-light.png");
}

// Long names and long messages: the popovers grow to keep their buttons inside, and the titles shorten
// the name in its middle, both quotes and the name's end showing.
TEST(DiskPopoversRendering, LongTextsKeepTheButtonsInsideAndTheTitlesShowTheNamesEnd) {
  // The factories below capture this string by reference, which holds because the render helper
  // calls them before it returns.
  const std::string volume = "Samsung Portable SSD T7 Shield Backup Volume for Photographs and Videos 2026";
  testing_support::expectMatchesGolden(
      render([] {
        return std::make_shared<FinderTrashConfirmationViewController>(
            "Move \u201CQuarterly Report for the Board of Directors, Final Revised Version with Appendices, Notes "
            "and Signatures 2026-12-18 .pdf\u201D to Trash?");
      }),
      "volume-trash-long-name-light.png");
  testing_support::expectMatchesGolden(render([&] { return std::make_shared<USBEjectViewController>(volume); }),
                                       "volume-eject-long-name-light.png");
  testing_support::expectMatchesGolden(render([&] { return std::make_shared<USBRenameViewController>(volume); }),
                                       "volume-rename-long-name-light.png");
  testing_support::expectMatchesGolden(
      render([] {
        return std::make_shared<USBEraseMessageViewController>(
            "The disk tool could not read this volume because the device stopped answering while its partition "
            "map was being read. Disconnect the disk, wait a few seconds, connect it again and try once more.");
      }),
      "erase-message-long-light.png");
  // Both strains meet in one picture: a long volume name in a copy of the usual target, and a long
  // failure text set once the popover is shown.
  testing_support::expectMatchesGolden(
      render(
          [&] {
            auto target = stick();
            target.originalName = volume;
            return std::make_shared<USBEraseConfirmationViewController>(target, "BACKUP2", USBEraseFormat::fat);
          },
          [](auto& controller) {
            static_cast<USBEraseConfirmationViewController&>(controller)
                .showFailure(
                    "Error: -69825: Wiping volume data to prevent future accidental probing failed. Underlying error: "
                    "POSIX reports: The operation couldn't be completed. Resource busy. Unmount of disk4 failed: at "
                    "least one volume could not be unmounted.");
          }),
      "erase-confirmation-long-failure-light.png");
}

}  // namespace

}  // namespace disk_popovers_rendering_test
