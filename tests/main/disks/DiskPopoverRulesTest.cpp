/*
 * Checks the decisions behind the disk popovers as plain functions, without opening a window:
 * which names and formats are accepted, how tall a popover becomes, where it is anchored, and how
 * it reacts to the pointer and to right clicks. Nearly every test is a table of inputs and
 * expected answers. The pointer test is a sequence instead, because its function carries a flag
 * from one call to the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "main/disks/DiskPopoverRules.h"

namespace disk_popover_rules_test {

using namespace velmora;
using host::gfx::Point;
using host::gfx::Rect;

namespace {

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// The messages are compared as whole texts, so changing the wording in the rules means changing it
// here.
const std::string kRefusedName = "Choose a shorter disk name without / or :";
const std::string kSpecialName = "The name cannot be \u201c.\u201d or \u201c..\u201d.";
const std::string kNullName = "The name cannot hold a null character.";
// A family of four joined into one user-perceived character, and a flag.
const std::string kFamily =
    "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7\xE2\x80\x8D"
    "\xF0\x9F\x91\xA6";
// Two regional indicator code points, 8 bytes, that count as one character.
const std::string kFlag = "\xF0\x9F\x87\xAC\xF0\x9F\x87\xA7";

TEST(EraseChoice, NamesAreTrimmedAndCheckedByUserPerceivedCharacters) {
  // Spaces are trimmed before the length is counted, and the limit is 64 characters, not bytes:
  // one family takes 4 x 4 + 3 x 3 = 25 bytes, so 64 of them are 1600 bytes and still pass. 64
  // flags and an "x" make 65 and are refused. Names holding a null character are built with an
  // explicit length, since a plain literal would end at the null.
  struct Case {
    std::string name;
    std::string expected;  // the accepted name, or the refusal
  } cases[] = {
      {"", "Enter a name for the new volume."},
      {" \t\n\u3000", "Enter a name for the new volume."},
      {"  BACKUP2 \n", "BACKUP2"},
      {repeated("a", 64), repeated("a", 64)},
      {repeated("a", 65), kRefusedName},
      {"  " + repeated("a", 64) + "  ", repeated("a", 64)},
      {repeated("\xC3\xA9", 64), repeated("\xC3\xA9", 64)},  // 128 bytes, 64 characters
      {repeated(kFamily, 64), repeated(kFamily, 64)},
      {repeated(kFamily, 65), kRefusedName},
      {repeated(kFlag, 64) + "x", kRefusedName},
      {"a/b", kRefusedName},
      {"a:b", kRefusedName},
      {"a\nb", kRefusedName},
      {"a\rb", kRefusedName},
      {"a\xE2\x80\xA8"
       "b",
       kRefusedName},  // line separator
      {"a\xC2\x85"
       "b",
       kRefusedName},  // next line
      {"a\tb", "a\tb"},
      // Names that would leave "/Volumes", or end early.
      {"..", kSpecialName},
      {" . ", kSpecialName},
      {"...", "..."},
      {".hidden", ".hidden"},
      {std::string("a\0b", 3), kNullName},
      {std::string("\0", 1), kNullName},
  };
  for (const auto& c : cases) {
    const auto checked = checkEraseChoice(c.name, "ExFAT");
    // An accepted name and a refusal share one column: the first of the pair on success, the
    // error's message otherwise.
    EXPECT_EQ(checked ? checked->first : checked.error().message, c.expected) << c.name;
  }
}

TEST(EraseChoice, TheFormatMustBeOneOfTheFourTitles) {
  // Titles are matched exactly, so "exfat" in lower case is refused below while "ExFAT" passes in
  // the name test.
  EXPECT_EQ(checkEraseChoice("X", "Mac OS Extended")->second, USBEraseFormat::hfs);
  EXPECT_EQ(checkEraseChoice("X", "MS-DOS (FAT)")->second, USBEraseFormat::fat);
  for (const auto* title : {"", "exfat", "FAT32"})
    EXPECT_EQ(checkEraseChoice("X", title).error().message, "Choose a format.") << title;
  // The name is judged before the format.
  EXPECT_EQ(checkEraseChoice(" ", "").error().message, "Enter a name for the new volume.");
}

TEST(RenameName, RefusesOnlyTheLineFeedAmongLineBreaksAndNamesThatLeaveTheFolder) {
  // Renaming is more lenient than erasing: a carriage return, a line separator and 300 letters all
  // pass. The line feed shares its message with "/" and ":". The literals are split before "b"
  // because a hex escape takes in every hex digit that follows, and "b" is one.
  struct Case {
    std::string name;
    std::string expected;
  } cases[] = {
      {"   ", "Enter a name."},
      {" Photos ", "Photos"},
      {"a/b", "The name cannot contain / or :"},
      {"a:b", "The name cannot contain / or :"},
      {"a\nb", "The name cannot contain / or :"},
      {"a\rb", "a\rb"},
      {"a\xE2\x80\xA8"
       "b",
       "a\xE2\x80\xA8"
       "b"},
      {repeated("a", 300), repeated("a", 300)},
      {".", kSpecialName},
      {" .. ", kSpecialName},
      {"..a", "..a"},
      {std::string("a\0b", 3), kNullName},
  };
  for (const auto& c : cases) {
    const auto checked = checkRenameName(c.name);
    EXPECT_EQ(checked ? *checked : checked.error().message, c.expected) << c.name;
  }
}

// The column starts 14 points down; the popover keeps its fixed height until the column and the
// margin below it need more.
TEST(PopoverHeight, GrowsOnlyPastTheFixedHeight) {
  // The height needed is 14 + column + margin. A column of 171 needs 14 + 171 + 10 = 195, just the
  // fixed height; 172 needs 196, and 201.5 needs 225.5.
  EXPECT_DOUBLE_EQ(popoverHeightFittingColumn(195, 0, 10), 195);
  EXPECT_DOUBLE_EQ(popoverHeightFittingColumn(195, 171, 10), 195);
  EXPECT_DOUBLE_EQ(popoverHeightFittingColumn(195, 172, 10), 196);
  EXPECT_DOUBLE_EQ(popoverHeightFittingColumn(195, 201.5, 10), 225.5);
}

// A popover past the screen's height drops just enough lines of its long text, keeping at least one.
TEST(PopoverHeight, ALongTextKeepsTheLinesTheLimitLeavesRoom) {
  // The excess over the limit is divided by the line height of 15.6 and rounded up. 890.7 is 15.7
  // over, so two lines go; 4000 is 3125 over, so 201 of 250 lines go and 49 stay. 890.6 is one
  // line over on paper and must cost one line despite binary rounding.
  struct Case {
    double height, limit;
    int lines;
    int kept;
  } cases[] = {
      {800, 0, 40, 40},                                               // no limit
      {800, 875, 40, 40},                                             // fits
      {875, 875, 40, 40},                                             // just fits
      {875.1, 875, 40, 39},                                           // a tenth of a point over drops a whole line
      {890.6, 875, 40, 39},                                           // one line over
      {890.7, 875, 40, 38}, {4000, 875, 250, 49}, {4000, 875, 3, 1},  // at least one line, even when that is not enough
  };
  for (const auto& c : cases)
    EXPECT_EQ(linesKeptWithinHeight(c.height, c.limit, c.lines, 15.6), c.kept) << c.height << " " << c.limit;
}

TEST(VolumeActionKeep, RightClicksAndTheCallersFlagDecideKeepAndSuppress) {
  // The expected pair is keep, then suppress. A right click sets both for either wrapper. The
  // caller's flag alone sets just keep for a name or action, but both for the trash, which is the
  // one input where the wrapper makes a difference.
  struct Case {
    VolumeActionWrapper wrapper;
    bool rightClick, callersKeep;
    VolumeActionKeep expected;
  } cases[] = {
      {VolumeActionWrapper::nameOrAction, false, false, {false, false}},
      {VolumeActionWrapper::nameOrAction, true, false, {true, true}},
      {VolumeActionWrapper::nameOrAction, false, true, {true, false}},
      {VolumeActionWrapper::nameOrAction, true, true, {true, true}},
      {VolumeActionWrapper::trash, false, false, {false, false}},
      {VolumeActionWrapper::trash, true, false, {true, true}},
      {VolumeActionWrapper::trash, false, true, {true, true}},
      {VolumeActionWrapper::trash, true, true, {true, true}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(decideVolumeActionKeep(c.wrapper, c.rightClick, c.callersKeep), c.expected)
        << (c.wrapper == VolumeActionWrapper::trash) << c.rightClick << c.callersKeep;
}

TEST(EraseAnchor, SitsAtTheMiddleOfTheViewsRightEdge) {
  // The left edge is 100 + 16 = 116 and the top is 200 + 16 / 2 = 208, with a size of one point
  // each way. The next case shows that halves are not rounded.
  EXPECT_EQ(eraseAnchorRect(Rect{{100, 200}, {16, 16}}), (Rect{{116, 208}, {1, 1}}));
  EXPECT_EQ(eraseAnchorRect(Rect{{10.5, 0}, {20, 7}}), (Rect{{30.5, 3.5}, {1, 1}}));
}

TEST(PopoverArea, GrowsByTheMarginWithTheMaximumEdgesOutside) {
  // Covers x from 100 to 300 and y from 100 to 200. With a margin of 2 the area runs from 98 up to
  // but not including 302 across, and from 98 to 202 down: y 98 is inside and y 202 is outside.
  // With a margin of 1, x 301 is already outside.
  const Rect content{{100, 100}, {200, 100}};
  struct Case {
    Point point;
    double margin;
    bool inside;
  } cases[] = {
      {{98.5, 150}, 2, true}, {{97.5, 150}, 2, false}, {{301.5, 150}, 2, true}, {{302.5, 150}, 2, false},
      {{150, 98}, 2, true},   {{150, 202}, 2, false},  {{98.5, 150}, 1, false}, {{300.5, 150}, 1, true},
      {{301, 150}, 1, false}, {{150, 150}, 0, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(popoverAreaContains(content, c.margin, c.point), c.inside) << c.point.x << "," << c.point.y;
}

TEST(PointerExit, ClosesOnlyAfterThePointerWasInsideAndLeftByMoreThanAPoint) {
  const Rect content{{100, 100}, {200, 100}};
  // Passed by reference and kept between calls; it records whether the pointer has been inside
  // yet. Each step below starts from what the steps before left in it, so their order matters.
  bool entered = false;
  // Moving about outside never closes.
  EXPECT_EQ(stepPointerExit(false, content, {50, 50}, entered), PointerExitStep{});
  // However far away the pointer is, it cannot leave what it never entered, so the answer is the
  // default step, which does nothing.
  EXPECT_EQ(stepPointerExit(true, content, {600, 600}, entered), PointerExitStep{});
  EXPECT_FALSE(entered);
  // Within the point around the edge counts as inside.
  EXPECT_EQ(stepPointerExit(true, content, {99.5, 150}, entered), PointerExitStep{});
  EXPECT_TRUE(entered);
  EXPECT_EQ(stepPointerExit(true, content, {150, 150}, entered), PointerExitStep{});
  // 98.5 lies 1.5 points left of the edge at 100, past the allowed point, so the popover closes.
  // The flag is cleared with it, so the same exit is not reported twice.
  EXPECT_EQ(stepPointerExit(true, content, {98.5, 150}, entered), (PointerExitStep{true, true}));
  EXPECT_FALSE(entered);
  // Another popover starts afresh, and one without content on screen answers nothing.
  entered = true;
  // A false first argument clears the flag, or an entry into the previous popover would let the
  // new one close at once.
  EXPECT_EQ(stepPointerExit(false, content, {50, 50}, entered), PointerExitStep{});
  EXPECT_FALSE(entered);
  entered = true;
  EXPECT_EQ(stepPointerExit(true, std::nullopt, {50, 50}, entered), PointerExitStep{});
  // Missing content leaves the flag alone, so an exit can still be noticed once the content is
  // there again.
  EXPECT_TRUE(entered);
}

TEST(AdjustEvent, SwallowsTheRestOfATakenGestureAndLooksOnlyAtRightPresses) {
  using enum AdjustEventKind;
  using enum AdjustEventStep;
  // While a gesture is being swallowed, drags vanish and the release vanishes too but ends the
  // swallowing. A new right press is examined in either state, so a gesture whose release was
  // never seen cannot block the next one. Other events pass even while swallowing.
  struct Case {
    bool swallowing;
    AdjustEventKind kind;
    AdjustEventStep expected;
  } cases[] = {
      {true, rightDragged, swallow},     {true, rightUp, swallowAndStopSwallowing},
      {true, rightDown, lookForButton},  {true, other, pass},
      {false, rightDragged, pass},       {false, rightUp, pass},
      {false, rightDown, lookForButton}, {false, other, pass},
  };
  for (const auto& c : cases) EXPECT_EQ(stepAdjustEvent(c.swallowing, c.kind), c.expected);
}

}  // namespace

}  // namespace disk_popover_rules_test
