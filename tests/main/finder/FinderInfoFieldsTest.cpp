/*
 * Checks the label and value rows of the Finder information view and the size computed for them.
 * Facts about items or a volume go in, and an ordered list of pairs comes out, which
 * finderInfoViewSize then measures together with an optional title. Missing facts must still give
 * a row with a readable text, so the rows keep their positions and the tests can address them by
 * index.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/finder/FinderInfoFields.h"

namespace finder_info_fields_test {

using velmora::FinderInfoField;
using velmora::FinderItemFacts;
using velmora::FinderVolumeFacts;

namespace {

TEST(FinderInfoFields, SeveralItemsReadMultipleAndDashes) {
  // The first item's type, size and dates are all known, yet none may show, because they would not
  // hold for the other two.
  FinderItemFacts first{"Report.pdf", "PDF Document", false, 1200, host::core::Date(0), host::core::Date(0)};
  EXPECT_EQ(velmora::finderItemInfoFields(3, first, std::nullopt),
            (std::vector<FinderInfoField>{{"Name", "3 selected items"},
                                          {"Kind", "Multiple items"},
                                          {"Size", "Multiple items"},
                                          {"Location", "Multiple locations"},
                                          {"Created", "\u2014"},
                                          {"Modified", "\u2014"}}));
}

TEST(FinderInfoFields, OneItemShowsItsKindSizeAndDates) {
  struct Case {
    const char* name;
    FinderItemFacts facts;
    const char* kind;
    const char* size;
  };
  // A known type name wins, also for a package, which is a directory; without one the kind is File
  // or Folder. Sizes are decimal: 32010000000 / 1000000000 gives 32.01 GB. A missing size means
  // unreadable for a file, but still being worked out for a directory.
  const Case cases[] = {
      {"typed file",
       {"a.pdf", "PDF Document", false, 32010000000, std::nullopt, std::nullopt},
       "PDF Document",
       "32.01 GB"},
      {"untyped file", {"notes", std::nullopt, false, 0, std::nullopt, std::nullopt}, "File", "Zero KB"},
      {"unreadable size",
       {"notes", std::nullopt, false, std::nullopt, std::nullopt, std::nullopt},
       "File",
       "Not available"},
      {"folder", {"Docs", std::nullopt, true, std::nullopt, std::nullopt, std::nullopt}, "Folder", "Calculating\u2026"},
      {"package",
       {"Mail.app", "Application", true, std::nullopt, std::nullopt, std::nullopt},
       "Application",
       "Calculating\u2026"},
  };
  for (const auto& c : cases) {
    const auto fields = velmora::finderItemInfoFields(1, c.facts, std::string("Documents"));
    EXPECT_EQ(fields[0].second, c.facts.displayName) << c.name;
    EXPECT_EQ(fields[1].second, c.kind) << c.name;
    EXPECT_EQ(fields[2].second, c.size) << c.name;
    EXPECT_EQ(fields[3].second, "Documents") << c.name;
    // Row 4 is the creation date, which none of the cases supplies.
    EXPECT_EQ(fields[4].second, "Not available") << c.name;
  }
}

TEST(FinderInfoFields, VolumeRowsFromItsValues) {
  FinderVolumeFacts stick{"STICK", false, true, "ExFAT", 16000000000, 4000000000, false};
  // Used is derived as capacity minus free: 16 GB - 4 GB = 12 GB.
  EXPECT_EQ(velmora::finderVolumeInfoFields(stick), (std::vector<FinderInfoField>{{"Name", "STICK"},
                                                                                  {"Kind", "Removable volume"},
                                                                                  {"Format", "ExFAT"},
                                                                                  {"Capacity", "16 GB"},
                                                                                  {"Used", "12 GB"},
                                                                                  {"Free", "4 GB"},
                                                                                  {"Writable", "Yes"}}));
  // Being a disk image outranks being removable in the kind. The capacity of -1 also takes Used
  // with it, since nothing can be subtracted from a missing value.
  FinderVolumeFacts image{"Installer", true, true, std::nullopt, -1, 5, true};
  const auto fields = velmora::finderVolumeInfoFields(image);
  EXPECT_EQ(fields[1].second, "Mounted disk image");
  EXPECT_EQ(fields[2].second, "Not available");
  EXPECT_EQ(fields[3].second, "Not available");  // a negative capacity counts as missing
  EXPECT_EQ(fields[4].second, "Not available");
  EXPECT_EQ(fields[6].second, "No (read-only)");
  // Free exceeds capacity, so 10 - 20 = -10 is raised to 0. The unknown removable value gives the
  // kind Ejectable volume, and the unknown read-only value leaves Writable open.
  FinderVolumeFacts unknown{"Disk", false, std::nullopt, std::nullopt, 10, 20, std::nullopt};
  const auto more = velmora::finderVolumeInfoFields(unknown);
  EXPECT_EQ(more[1].second, "Ejectable volume");
  EXPECT_EQ(more[4].second, "Zero KB");  // used is never below 0
  EXPECT_EQ(more[6].second, "Not available");
}

TEST(FinderInfoFields, ViewSizeFollowsTheTextsWithinItsBounds) {
  FinderItemFacts file{"a", std::nullopt, false, 1, std::nullopt, std::nullopt};
  // The heights fit 8 points plus 18 a row: 8 + 6 × 18 = 116 here. Seven rows make 134, and the
  // titled view below adds 28 to reach 162. Short texts leave the width at its minimum of 195.
  EXPECT_EQ(velmora::finderInfoViewSize(velmora::finderItemInfoFields(1, file, std::string("x")), std::nullopt),
            (host::gfx::Size{195, 116}));
  FinderVolumeFacts stick{"S", false, true, "ExFAT", 1, 1, false};
  EXPECT_EQ(velmora::finderInfoViewSize(velmora::finderVolumeInfoFields(stick), std::string("Disk Information")),
            (host::gfx::Size{195, 162}));
  // A name this long would need far more room, so the width stops at its maximum of 396.
  file.displayName = std::string(200, 'W');
  EXPECT_EQ(velmora::finderInfoViewSize(velmora::finderItemInfoFields(1, file, std::string("x")), std::nullopt).width,
            396);
  EXPECT_EQ(velmora::finderInfoViewSize({}, std::nullopt), (host::gfx::Size{195, 8}));
}

}  // namespace

}  // namespace finder_info_fields_test
