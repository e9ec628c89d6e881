/*
 * Checks the quick action and Finder cut rules as plain functions, with tables of cases and no
 * window or real pasteboard. Button lists are written as short strings, turned into slots,
 * arranged into two lines of positions, then turned back into names to compare with the expected
 * lines. Separate tables cover the row width for two line lengths and the name taken from a
 * button's tool tip. The last test follows a cut from being sent, through the recording of a
 * pasteboard count, to the paste that ends it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/actions/QuickActionsLayout.h"
#include "main/actions/QuickCommands.h"

namespace quick_actions_kernel_test {

using namespace velmora;

namespace {

using Names = std::vector<std::string>;

// Buttons written as names, "(name)" for a disabled one and "-name" for a hidden one.
std::vector<QuickActionSlot> slots(const Names& written) {
  // After the name, a slot takes hidden and then enabled: "-Undo" becomes {"Undo", true, true} and
  // "(Undo)" becomes {"Undo", false, false}. A hidden button is left enabled, so its absence from
  // a line can only come from the hidden flag.
  std::vector<QuickActionSlot> out;
  for (const auto& w : written) {
    if (w.front() == '-')
      out.push_back({w.substr(1), true, true});
    else if (w.front() == '(')
      out.push_back({w.substr(1, w.size() - 2), false, false});
    else
      out.push_back({w, false, true});
  }
  return out;
}

// The line holds positions, not names, so it must come from arranging this same list of buttons;
// positions from another list would name the wrong button or run past the end.
Names named(const std::vector<QuickActionSlot>& buttons, const std::vector<std::size_t>& line) {
  Names out;
  for (auto i : line) out.push_back(buttons[i].name);
  return out;
}

TEST(QuickActionLines, PartitionSortAndSplit) {
  struct Case {
    const char* what;
    Names buttons;
    bool finder;
    // Matters in the Finder cases: true leaves Undo and Redo at the head of the first line, false
    // moves them to the head of the second, before its sorted names. Outside Finder they stay in
    // the first line even with false.
    bool keep;
    Names first;
    Names second;
  } cases[] = {
      {"an editor, screenshot hidden",
       {"(Undo)", "(Redo)", "Select All", "(Cut)", "(Copy)", "(Paste)", "-Screenshot"},
       false,
       false,
       {"Undo", "Redo", "Select All", "Cut", "Copy", "Paste"},
       {}},
      {"a disabled utility is dropped, a disabled editing button kept",
       {"(Undo)", "(Screenshot)", "Mail Trash", "Redo"},
       false,
       false,
       {"Undo", "Redo"},
       {"Mail Trash"}},
      {"sorted by each group's order, names of neither group dropped",
       {"Show View Options", "Paste", "Trash", "Screenshot", "Undo", "New Folder", "", "Get Info"},
       false,
       false,
       {"Undo", "Paste"},
       {"Get Info", "New Folder", "Screenshot", "Show View Options"}},
      {"Finder with a selection, keeping Undo and Redo first",
       {"(Undo)", "(Redo)", "Select All", "Cut", "Copy", "(Paste)", "(Screenshot)"},
       true,
       true,
       {"Undo", "Redo", "Select All", "Cut", "Copy", "Paste"},
       {}},
      {"Finder over empty space: Undo and Redo lead the second line",
       {"(Undo)", "(Redo)", "Select All", "(Cut)", "(Copy)", "Paste", "Screenshot", "Show View Options", "New Folder"},
       true,
       false,
       {"Select All", "Cut", "Copy", "Paste"},
       {"Undo", "Redo", "New Folder", "Screenshot", "Show View Options"}},
      {"Finder with only Redo of the two", {"-Undo", "Redo", "Select All"}, true, false, {"Select All"}, {"Redo"}},
      {"a stable sort keeps two of a name in their order",
       {"Screenshot", "Paste", "Screenshot"},
       false,
       false,
       {"Paste"},
       {"Screenshot", "Screenshot"}},
      {"everything hidden", {"-Undo", "-Screenshot"}, false, false, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto buttons = slots(c.buttons);
    const auto lines = arrangeQuickActionLines(buttons, c.finder, c.keep);
    EXPECT_EQ(named(buttons, lines.first), c.first);
    EXPECT_EQ(named(buttons, lines.second), c.second);
  }
  // The two of a name are the given ones, in their order.
  const auto twice = arrangeQuickActionLines(slots({"Screenshot", "Paste", "Screenshot"}), false, false);
  // Names alone could not tell a swapped pair from a kept one. Positions can: Paste at 1 goes to
  // the first line, leaving 0 and 2.
  EXPECT_EQ(twice.second, (std::vector<std::size_t>{0, 2}));
}

TEST(QuickActionLines, WidthOfTheLongerLine) {
  struct Case {
    std::size_t a, b;
    // The longer line decides: for one button or more the expected width is 11 + 29 * n, so {4, 5}
    // gives 11 + 145 = 156. Two empty lines give 12, not 11.
    double width;
  } cases[] = {{6, 3, 185}, {6, 0, 185}, {4, 4, 127}, {4, 5, 156}, {0, 1, 40}, {1, 0, 40}, {0, 0, 12}, {2, 6, 185}};
  for (const auto& c : cases) EXPECT_EQ(quickActionRowWidth(c.a, c.b), c.width) << c.a << " and " << c.b;
}

TEST(QuickActionLines, CanonicalNamesComeFromTheToolTip) {
  struct Case {
    // Matching is case-sensitive: "Cut files" becomes "Cut", while "cut files" comes back
    // unchanged, as does any other unmatched text here, the empty one included.
    const char* toolTip;
    const char* name;
  } cases[] = {{"Cut files", "Cut"},
               {"Copy files", "Copy"},
               {"Paste files", "Paste"},
               {"Move files here", "Paste"},
               {"Screenshot Desktop", "Screenshot"},
               {"Screenshot Window", "Screenshot"},
               {"Delete selected message(s)", "Mail Trash"},
               {"Show View Options", "Show View Options"},
               {"Undo", "Undo"},
               {"cut files", "cut files"},
               {"", ""}};
  for (const auto& c : cases) {
    host::ui::View button;
    button.toolTip = c.toolTip;
    EXPECT_EQ(quickActionCanonicalName(button), c.name) << c.toolTip;
  }
}

// The cut state through a sequence of steps, and what each paste posts.
TEST(FinderCutState, CutCopyRecordAndPaste) {
  const FinderCutState idle;
  // The cut has been sent but no pasteboard count is stored yet, which is what the empty optional
  // means.
  const FinderCutState justCut{true, std::nullopt};
  const FinderCutState recorded{true, 7};
  EXPECT_EQ(finderCutCopySent(true), justCut);
  EXPECT_EQ(finderCutCopySent(false), idle);
  EXPECT_EQ(finderCutRecorded(justCut, 7), recorded);
  // A copy sent before the count was taken ended the cut: the late store changes nothing.
  EXPECT_EQ(finderCutRecorded(idle, 7), idle);

  struct Case {
    const char* what;
    FinderCutState state;
    // Compared with the stored count: 7 against 7 still moves, 8 against 7 does not. With no count
    // stored, a waiting cut moves whatever this is, here 9.
    std::int64_t pasteboardNow;
    bool moves;
  } cases[] = {
      {"nothing cut", idle, 7, false},
      {"pasted within the moment before the count is taken", justCut, 9, true},
      {"nothing copied since the cut", recorded, 7, true},
      {"something copied since the cut", recorded, 8, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool moves = finderPasteMoves(c.state, c.pasteboardNow);
    EXPECT_EQ(moves, c.moves);
    // Every paste ends a waiting cut, moved or not.
    EXPECT_EQ(finderPasteSent(c.state, moves), idle);
  }
  // The state may have changed between the press and the keys: a copy in between leaves it idle.
  EXPECT_EQ(finderPasteSent(idle, true), idle);
}

}  // namespace

}  // namespace quick_actions_kernel_test
