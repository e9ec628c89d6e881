#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/core/ProcessGlobals.h"
#include "host/ui/TextField.h"
#include "main/disks/USBEraseFlow.h"

namespace usb_erase_flow_test {

using namespace velmora;

namespace {

class EraseFlowViews : public ::testing::Test {
 protected:
  void TearDown() override { host::core::ProcessGlobals::reset(); }

  static USBEraseTarget disk(std::uint64_t size, std::optional<USBEraseFormat> format) {
    USBEraseTarget target;
    target.originalName = "STICK";
    target.size = size;
    target.currentFormat = format;
    return target;
  }

  // The texts of the labels in the view, depth first.
  static std::vector<std::string> labels(const std::shared_ptr<host::ui::View>& view) {
    std::vector<std::string> texts;
    if (auto field = std::dynamic_pointer_cast<host::ui::TextField>(view); field && !field->isEditable)
      texts.push_back(field->stringValue);
    for (const auto& subview : view->subviews())
      for (auto& text : labels(subview)) texts.push_back(std::move(text));
    return texts;
  }
};

TEST_F(EraseFlowViews, TheConfirmationWritesTheSizeWithTheByteCountFormatter) {
  struct Case {
    std::uint64_t size;
    std::string sentence;
  } cases[] = {
      {0, "All data on this Zero KB USB disk will be permanently erased."},
      {16000000000, "All data on this 16 GB USB disk will be permanently erased."},
      // Sizes beyond the largest signed 64-bit number are written as that number.
      {UINT64_MAX, "All data on this 9.22 EB USB disk will be permanently erased."},
  };
  for (const auto& c : cases) {
    auto controller =
        std::make_shared<USBEraseConfirmationViewController>(disk(c.size, std::nullopt), "NEW", USBEraseFormat::exfat);
    EXPECT_EQ(labels(controller->view()).at(1), c.sentence);
  }
}

TEST_F(EraseFlowViews, TheSetupPreselectsTheCurrentFormatAndExFATOtherwise) {
  struct Case {
    std::optional<USBEraseFormat> current;
    std::string selected;
  } cases[] = {{USBEraseFormat::exfat, "ExFAT"},
               {USBEraseFormat::hfs, "Mac OS Extended"},
               {USBEraseFormat::apfs, "APFS"},
               {USBEraseFormat::fat, "MS-DOS (FAT)"},
               {std::nullopt, "ExFAT"}};
  for (const auto& c : cases) {
    auto controller = std::make_shared<USBEraseSetupViewController>(disk(1, c.current));
    controller->view();
    EXPECT_EQ(controller->formatPopup->titleOfSelectedItem(), c.selected);
    EXPECT_EQ(controller->formatPopup->numberOfItems(), 4);
  }
}

}  // namespace

}  // namespace usb_erase_flow_test
