/*
 * Checks the texts and choices used for opening items from Finder: the script for a new window,
 * the message when that script fails, and the list of applications offered for Open With.
 * Candidates go in in order, and the chosen ones come out in that order with a title, without
 * repeats and up to a limit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/finder/FinderOpenRules.h"

namespace finder_open_rules_test {

using host::fs::URL;
using velmora::OpenWithCandidate;
using velmora::OpenWithChoice;

namespace {

TEST(FinderOpenRules, TheScriptIsEightLinesWithoutAFinalLineFeed) {
  const auto script = velmora::finderNewWindowScript();
  // Seven line feeds separate eight lines.
  EXPECT_EQ(std::count(script.begin(), script.end(), '\n'), 7);
  EXPECT_TRUE(script.starts_with("on run argv\n  set folderPath to item 1 of argv\n"));
  EXPECT_NE(script.find("  tell application id \"com.apple.finder\"\n"), std::string::npos);
  EXPECT_TRUE(script.ends_with("  end tell\nend run"));
}

TEST(FinderOpenRules, AFailedScriptNamesTheFolderAndItsErrorText) {
  EXPECT_EQ(velmora::finderOpenInWindowFailure("/Users/anna/Docs", "execution error: Not authorised (-1743)\n"),
            "Velmora Finder Open in Window failed for /Users/anna/Docs: execution error: Not authorised (-1743)\n");
  // These two bytes are not valid UTF-8, so a fixed text replaces them. An empty error text is
  // valid and stays empty, and the line feed in the case above is kept.
  EXPECT_EQ(velmora::finderOpenInWindowFailure("/x", "\xff\xfe"),
            "Velmora Finder Open in Window failed for /x: unknown error");
  EXPECT_EQ(velmora::finderOpenInWindowFailure("/x", ""), "Velmora Finder Open in Window failed for /x: ");
}

TEST(FinderOpenRules, OpenWithListsEachApplicationOnceTitledByWhatItsBundleSays) {
  auto app = [](const std::string& path, std::optional<std::string> display, std::optional<std::string> name) {
    return OpenWithCandidate{URL::fileURL(path), path, std::move(display), std::move(name)};
  };
  // The title is the display name, then the bundle name, then the file name without .app. Only a
  // missing name falls through: Blank has an empty display name, which is kept although Named is
  // available. The second Editor has the same URL as the first and is dropped with its title.
  const std::vector<OpenWithCandidate> candidates = {
      app("/Applications/Editor.app", "Text Editor", "Editor"),
      app("/Applications/Viewer.app", std::nullopt, "Viewer"),
      app("/Applications/Editor.app", "Again", std::nullopt),
      app("/Applications/Plain.app", std::nullopt, std::nullopt),
      app("/Applications/Blank.app", "", "Named"),
  };
  EXPECT_EQ(velmora::chooseOpenWithApplications(candidates),
            (std::vector<OpenWithChoice>{{"Text Editor", URL::fileURL("/Applications/Editor.app")},
                                         {"Viewer", URL::fileURL("/Applications/Viewer.app")},
                                         {"Plain", URL::fileURL("/Applications/Plain.app")},
                                         {"", URL::fileURL("/Applications/Blank.app")}}));
  std::vector<OpenWithCandidate> twenty;
  for (int i = 0; i < 20; ++i)
    twenty.push_back(app("/Applications/A" + std::to_string(i) + ".app", std::nullopt, std::nullopt));
  // The list stops at 15, so the first candidates A0 to A14 stay and A15 to A19 are left out.
  const auto fifteen = velmora::chooseOpenWithApplications(twenty);
  ASSERT_EQ(fifteen.size(), 15u);
  EXPECT_EQ(fifteen.back().title, "A14");
  EXPECT_TRUE(velmora::chooseOpenWithApplications({}).empty());
}

}  // namespace

}  // namespace finder_open_rules_test
