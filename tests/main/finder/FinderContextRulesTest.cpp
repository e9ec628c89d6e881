/*
 * Pins down the decisions behind the Finder context row: which buttons a selection gets, how they
 * look and read, what counts as an external volume or a volume root, and how an entered name is
 * judged. The rules take plain facts and return values, so the tests need no mounted volume and no
 * files. Most are tables with one row per case. Selection facts go through planFinderContextRow,
 * and describe() turns the resulting plan into one comparable string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/finder/FinderContextRules.h"

namespace finder_context_rules_test {

using velmora::FinderRowButton;
using velmora::FinderRowFacts;
using velmora::FinderRowPlan;

namespace {

// Flattens a plan so that one comparison covers the buttons, their order and both flags. A
// separator follows each button, including the last, so a plan with no flag set ends in " | ".
std::string describe(const FinderRowPlan& plan) {
  std::string text;
  for (const auto button : plan.buttons) text += std::string(velmora::finderRowButtonLook(button).toolTip) + " | ";
  if (plan.hasOpenWithArrow) text += "arrow";
  if (plan.symbolsShifted) text += "shifted";
  return text;
}

// Renaming needs a single item, and a volume root anywhere in the selection removes Move to Trash.
// The arrow appears only for one item that is not a directory, so packages go without it. An
// external volume gets Disk Information in place of Get Info, and disabling Get Info removes
// either. The symbols shift exactly in the cases where erasing is offered.
TEST(FinderContextRowPlan, OffersTheButtonsOfEachCaseInOrder) {
  struct Case {
    const char* name;
    FinderRowFacts facts;
    const char* plan;
  };
  // count, anyVolumeRoot, isExternal, isDirectory, getInfoEnabled, eraseOffered
  const Case cases[] = {
      {"nothing", {0, false, false, false, true, false}, ""},
      {"plain file", {1, false, false, false, true, false}, "Get Info | Rename… | Move to Trash | arrow"},
      {"folder or package", {1, false, false, true, true, false}, "Get Info | Rename… | Move to Trash | "},
      {"file, Get Info disabled", {1, false, false, false, false, false}, "Rename… | Move to Trash | arrow"},
      {"several", {3, false, false, false, true, false}, "Get Info | Move to Trash | "},
      {"several with a volume root", {3, true, false, false, true, false}, "Get Info | "},
      {"several, roots, no Get Info", {2, true, false, false, false, false}, ""},
      {"start-up volume", {1, true, false, true, true, false}, "Get Info | "},
      {"stick", {1, true, true, true, true, true}, "Disk Information | Eject | Rename… | Erase Disk… | shifted"},
      {"disk image or backup", {1, true, true, true, true, false}, "Disk Information | Eject | Rename… | "},
      {"stick, Get Info disabled", {1, true, true, true, false, true}, "Eject | Rename… | Erase Disk… | shifted"},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(velmora::planFinderContextRow(c.facts)), c.plan) << c.name;
}

TEST(FinderContextRowPlan, ButtonsCarryTheirSymbols) {
  struct Case {
    FinderRowButton button;
    std::string symbol;
  };
  // Symbols are checked here because describe() compares only tool tips. Both information buttons
  // share one symbol, and so do both rename buttons.
  for (const auto& c : {Case{FinderRowButton::getInfo, "info.circle"},
                        Case{FinderRowButton::diskInformation, "info.circle"}, Case{FinderRowButton::eject, "eject"},
                        Case{FinderRowButton::renameItem, "pencil"}, Case{FinderRowButton::renameVolume, "pencil"},
                        Case{FinderRowButton::eraseDisk, "externaldrive"}, Case{FinderRowButton::moveToTrash, "trash"}})
    EXPECT_EQ(velmora::finderRowButtonLook(c.button).symbolName, c.symbol);
}

TEST(FinderContextRowTexts, OpenToolTipNamesOneItemOrCountsThem) {
  EXPECT_EQ(velmora::finderOpenToolTip(1, "Report.pdf"), "Open Report.pdf");
  // For several items the text is built from the count, and the given name is not used as it
  // stands.
  EXPECT_EQ(velmora::finderOpenToolTip(3, "3 items"), "Open 3 selected items");
}

TEST(FinderVolumeTests, ExternalByTheVolumesValues) {
  struct Case {
    std::optional<bool> internal, local, ejectable, removable;
    bool external;
  };
  // Ejectable or removable settles the matter when true, even for an internal disk. Otherwise the
  // volume must be known to be local and known not to be internal, so an unknown internal value
  // gives false.
  const Case cases[] = {
      {false, true, std::nullopt, std::nullopt, true},    // a local disk that is not internal
      {false, false, std::nullopt, std::nullopt, false},  // a share
      {std::nullopt, true, std::nullopt, std::nullopt, false},
      {true, true, true, std::nullopt, true},  // ejectable wins
      {true, true, false, true, true},         // then removable
      {true, true, false, std::nullopt, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(velmora::isExternalByVolumeValues(c.internal, c.local, c.ejectable, c.removable), c.external);
}

TEST(FinderVolumeTests, RootsByTheirPathsWithoutAnyVolumeMounted) {
  using host::fs::URL;
  EXPECT_TRUE(velmora::isVolumeRootURL(URL::fileURL("/")));
  EXPECT_TRUE(velmora::isVolumeRootURL(URL::fileURL("/Volumes/Name")));
  EXPECT_TRUE(velmora::isVolumeRootURL(URL::fileReferenceURL("/Volumes/Name")));
  EXPECT_FALSE(velmora::isVolumeRootURL(URL::fileURL("/Volumes/Name/Sub")));
  // This is the folder that holds the volumes, with no volume name after the slash.
  EXPECT_FALSE(velmora::isVolumeRootURL(URL::fileURL("/Volumes/")));
  EXPECT_FALSE(velmora::isVolumeRootURL(URL::fileURL("/Users/anna/Report.pdf")));
  // Its path is / just like the start-up volume's, so the path alone cannot decide; the URL must
  // also be a file URL.
  EXPECT_FALSE(velmora::isVolumeRootURL(*URL::fromString("https://example.com/")));
}

TEST(FinderItemRename, TrimsAndRefusesWhatCannotBeAName) {
  using velmora::ItemRenameDecision;
  using velmora::ItemRenameStep;
  struct Case {
    bool volumeRoot;
    std::string entered;
    ItemRenameDecision decision;
  };
  // The empty decision is the refusal. Blanks and line feeds are trimmed before anything is
  // compared: " Report.pdf " becomes the current name and is kept, and " . " becomes a dot and is
  // refused, while "..b" is an ordinary name. The case with the zero byte passes its length of 3,
  // since the literal would otherwise end after the a. A volume root is refused even with a good
  // name.
  const Case cases[] = {
      {false, "Summary.pdf", {ItemRenameStep::move, "Summary.pdf"}},
      {false, "  Summary.pdf\n", {ItemRenameStep::move, "Summary.pdf"}},
      {false, " Report.pdf ", {ItemRenameStep::keep, "Report.pdf"}},
      {false, "   ", {}},
      {false, "a/b", {}},
      {false, "a:b", {}},
      {false, "..", {}},
      {false, " . ", {}},
      {false, std::string("a\0b", 3), {}},
      {false, "..b", {ItemRenameStep::move, "..b"}},
      {true, "Other", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(velmora::decideItemRename(c.volumeRoot, "Report.pdf", c.entered), c.decision) << c.entered;
}

TEST(FinderTrashQuestion, NamesOneItemAndCountsSeveral) {
  // The escapes are the curly quotation marks around the name.
  EXPECT_EQ(velmora::finderTrashQuestion(1, "Report.pdf"), "Move \u201cReport.pdf\u201d to Trash?");
  EXPECT_EQ(velmora::finderTrashQuestion(4, "4 items"), "Move these 4 items to Trash?");
}

}  // namespace

}  // namespace finder_context_rules_test
