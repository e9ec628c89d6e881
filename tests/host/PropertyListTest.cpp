#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "host/coding/PropertyList.h"
#include "support/Printers.h"

namespace property_list_test {

using namespace host::defaults;
using host::coding::decodePropertyList;
using host::coding::encodePropertyList;
using host::coding::kMaximumPropertyListDepth;
using host::coding::PropertyListFormat;

namespace {

constexpr PropertyListFormat kFormats[] = {PropertyListFormat::XML, PropertyListFormat::Binary};

// A binary property list from its objects, each already encoded, with two-byte references.
std::string binaryList(const std::vector<std::string>& objects, std::uint64_t top = 0) {
  std::string bytes = "bplist00";
  std::vector<std::uint32_t> offsets;
  for (const auto& object : objects) {
    offsets.push_back(static_cast<std::uint32_t>(bytes.size()));
    bytes += object;
  }
  const std::uint64_t table = bytes.size();
  for (auto offset : offsets)
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((offset >> shift) & 0xFF);
  std::string trailer(32, '\0');
  trailer[6] = 4;  // offset size
  trailer[7] = 2;  // reference size
  for (int i = 0; i < 8; ++i) {
    trailer[8 + i] = static_cast<char>((objects.size() >> (56 - 8 * i)) & 0xFF);
    trailer[16 + i] = static_cast<char>((top >> (56 - 8 * i)) & 0xFF);
    trailer[24 + i] = static_cast<char>((table >> (56 - 8 * i)) & 0xFF);
  }
  return bytes + trailer;
}

std::string reference(std::size_t object) {
  return {static_cast<char>((object >> 8) & 0xFF), static_cast<char>(object & 0xFF)};
}

std::string arrayOf(const std::vector<std::size_t>& items) {
  std::string object(1, static_cast<char>(0xA0 | items.size()));
  for (auto item : items) object += reference(item);
  return object;
}

// Object i holds object i + 1, `levels` deep; dictionaries hold it under the key "k".
std::string nestedBinary(int levels, bool dictionaries) {
  std::vector<std::string> objects;
  const std::size_t key = static_cast<std::size_t>(levels);
  for (int i = 0; i < levels; ++i) {
    const bool last = i == levels - 1;
    if (dictionaries)
      objects.push_back(last ? std::string(1, '\xD0') : "\xD1" + reference(key) + reference(i + 1));
    else
      objects.push_back(last ? std::string(1, '\xA0') : arrayOf({static_cast<std::size_t>(i + 1)}));
  }
  objects.push_back("\x51k");
  return binaryList(objects);
}

// The text `count` times, made by doubling: a million levels are built in no time.
std::string repeated(const std::string& text, int count) {
  std::string result, power = text;
  for (; count > 0; count >>= 1, power += power)
    if (count & 1) result += power;
  return result;
}

std::string nestedXML(int levels, bool dictionaries) {
  if (levels < 1) return "<plist></plist>";
  const std::string open = dictionaries ? "<dict>" : "<array>", close = dictionaries ? "</dict>" : "</array>";
  return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + open +
         repeated(dictionaries ? "<key>k</key>" + open : open, levels - 1) + repeated(close, levels) + "</plist>";
}

// A reader that recursed or expanded without bound would crash the tests or take all their memory:
// such input is read in a child process with a bound on how much more memory it may take, so a broken
// reader fails its test cleanly; the child also fails when the reading took much memory at all, as a
// reader that read nothing only because the bound stopped it. (AddressSanitizer reserves more address
// space than any bound allows.)
long peakKilobytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

[[noreturn]] void readBoundedAndExit(const std::string& bytes) {
#ifndef __SANITIZE_ADDRESS__
  std::size_t pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  const rlim_t bound = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t{256} << 20);
  const rlimit limit{bound, bound};
  ::setrlimit(RLIMIT_AS, &limit);
#endif
  const long before = peakKilobytes();
  const bool read = decodePropertyList(bytes).has_value();
  std::_Exit(read ? 1 : peakKilobytes() - before > 64 * 1024 ? 2 : 0);
}

void expectReadAsNothingInAChild(const std::string& bytes) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(readBoundedAndExit(bytes), testing::ExitedWithCode(0), "")
      << "exit code 1: it was read; 2: reading took more than 64 MiB";
}

Value nestedValue(int levels, bool dictionaries) {
  Value value = dictionaries ? Value(Dictionary{}) : Value(List{});
  for (int i = 1; i < levels; ++i) value = dictionaries ? Value(Dictionary{{"k", value}}) : Value(List{value});
  return value;
}

TEST(PropertyListCoding, BinaryAndXMLDecodeToTheSameValue) {
  const Value value = Dictionary{{"tags", List{"Red\n6", "Work"}}, {"n", Value(-1)}};
  for (auto format : kFormats) EXPECT_EQ(decodePropertyList(encodePropertyList(value, format)), value);
  EXPECT_EQ(decodePropertyList("garbage"), std::nullopt);
  EXPECT_EQ(decodePropertyList(""), std::nullopt);
}

// The date texts of an XML list, each as the platform's reader and other strict readers take it
// ("YYYY-MM-DDTHH:MM:SSZ" and nothing else); false when one is not.
bool datesAreStrict(const std::string& xml) {
  static const std::regex strict(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z)");
  for (std::size_t at = xml.find("<date>"); at != std::string::npos; at = xml.find("<date>", at + 1)) {
    const auto end = xml.find("</date>", at);
    if (end == std::string::npos || !std::regex_match(xml.substr(at + 6, end - at - 6), strict)) return false;
  }
  return true;
}

TEST(PropertyListCoding, DatesKeepTheirWholeRangeAndXMLWritesThemStrictly) {
  // Seconds since 1 January 2001: 0001-01-01, 0999-05-05T01:02:03, 1800, 1901-12-13 (just before 32
  // bits end), 2069, 2200-01-01 (once written as 1932-12-13) and the last second of 9999.
  const double dates[] = {-63113904000, -31609349877, -6342969600, -3124137600, 2147483647, 6279811200, 252423993599};
  for (double seconds : dates)
    for (auto format : kFormats)
      EXPECT_EQ(decodePropertyList(encodePropertyList(Date{seconds}, format)), Value(Date{seconds}))
          << seconds << (format == PropertyListFormat::XML ? " XML" : " binary");
  const std::string xml =
      encodePropertyList(Dictionary{{"a", Date{-63113904000}}, {"b", List{Date{-31609349877}, Date{6279811200}}}},
                         PropertyListFormat::XML);
  EXPECT_TRUE(datesAreStrict(xml)) << xml;
  for (const char* text :
       {"<date>0001-01-01T00:00:00Z</date>", "<date>0999-05-05T01:02:03Z</date>", "<date>2200-01-01T00:00:00Z</date>"})
    EXPECT_NE(xml.find(text), std::string::npos) << text << " in\n" << xml;
  EXPECT_EQ(decodePropertyList("<plist><date>1800-01-01T00:00:00Z</date></plist>"), Value(Date{-6342969600}));
}

TEST(PropertyListCoding, DatesWithAFractionOfASecondAreKeptByBinaryAndStillReadFromXML) {
  // Before and after 2001, just after a whole second and just before the next, the finest step of a
  // date in 2026, and the finest dates within a second before 2001.
  const double dates[] = {803205000.161858,
                          -6342969600.25,
                          0.5,
                          -0.25,
                          1e-6,
                          0x1p-20,
                          7.999999,
                          803205000.0000001,
                          std::nextafter(803205001.0, 0.0),
                          252423993599.5,
                          1.0 / 3,
                          -0x1p-60,
                          -1e-6};
  for (double seconds : dates) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << seconds);
    const Value value(List{Date{seconds}, "x", Date{std::floor(seconds)}});
    // XML writes whole seconds only: strict readers refuse any other date text, and with it the file.
    EXPECT_FALSE(host::coding::isWritableAsXML(value));
    EXPECT_EQ(encodePropertyList(value, PropertyListFormat::XML), "");
    EXPECT_EQ(decodePropertyList(encodePropertyList(value, PropertyListFormat::Binary)), value);
  }
  // Another writer's fraction after the seconds is still read, rounded once with the seconds.
  EXPECT_EQ(decodePropertyList("<plist><array><date> 2000-12-31T23:59:59.5Z </date><date/>"
                               "<date>2001-01-01T00:00:01.250Z</date><date>2026-06-15T08:30:00.161858Z</date>"
                               "</array></plist>"),
            Value(List{Date{-0.5}, Date{0}, Date{1.25}, Date{803205000.161858}}));
  // What is not plainly a fraction after the seconds is read as whole seconds.
  for (const std::string& text : std::vector<std::string>{"01.5x5", "01.", "01.-5", "01.5.5", "01,5"})
    EXPECT_EQ(decodePropertyList("<plist><date>2001-01-01T00:00:" + text + "Z</date></plist>"), Value(Date{1})) << text;
  // However many digits, the text names one number: a hundred thousand nines after 1 s are 2 s.
  EXPECT_EQ(decodePropertyList("<plist><date>2001-01-01T00:00:01." + std::string(100000, '9') + "Z</date></plist>"),
            Value(Date{2}));
  // A repeated key keeps its last value: the fractions cannot be placed, and whole seconds are read.
  EXPECT_EQ(decodePropertyList("<plist><dict><key>a</key><date>2001-01-01T00:00:01.5Z</date>"
                               "<key>a</key><date>2001-01-01T00:00:02.5Z</date></dict></plist>"),
            Value(Dictionary{{"a", Date{2}}}));
}

TEST(PropertyListCoding, DatesXMLCannotCarryAreRefusedThereAndKeptInBinary) {
  // Past the year 9999, in the year 0 (strict readers have no year 0), and not a number: XML wrote
  // these as dates that read back as others, or not at all.
  const double dates[] = {252423993600, -63113904001, -63145526400, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity()};
  for (double seconds : dates) {
    SCOPED_TRACE(seconds);
    const Value value(Dictionary{{"d", List{Date{seconds}}}});
    EXPECT_FALSE(host::coding::isWritableAsXML(value));
    EXPECT_EQ(encodePropertyList(value, PropertyListFormat::XML), "");
    const auto read = decodePropertyList(encodePropertyList(value, PropertyListFormat::Binary));
    ASSERT_TRUE(read && read->asDictionary());
    const auto& list = read->asDictionary()->at("d");
    ASSERT_TRUE(list.asList() && list.asList()->size() == 1 && list.asList()->front().asDate());
    const double back = list.asList()->front().asDate()->secondsSinceReferenceDate;
    EXPECT_TRUE(back == seconds || (std::isnan(back) && std::isnan(seconds)));
  }
  EXPECT_TRUE(host::coding::isWritableAsXML(Dictionary{{"d", Date{252423993599}}, {"e", Date{-63113904000}}}));
}

TEST(PropertyListCoding, TextThatIsNotUTF8ReadsAsLatin1AndSurvivesEitherForm) {
  // A binary list's one-byte text ("\x5N" and N bytes) may hold any byte: 0x92 read as U+0092.
  const auto list = decodePropertyList(binaryList({"\xD1" + reference(1) + reference(2),
                                                   "\x53"
                                                   "K\x92"
                                                   "y",
                                                   "\x54"
                                                   "ab\x92"
                                                   "c"}));
  const Value expected(Dictionary{{"K\u0092y", "ab\u0092c"}});
  EXPECT_EQ(list, expected);
  for (auto format : kFormats) {
    EXPECT_EQ(decodePropertyList(encodePropertyList(expected, format)), expected);
    // Written from the program, such text is taken the same way rather than cut short.
    EXPECT_EQ(decodePropertyList(encodePropertyList(Dictionary{{"K",
                                                                "ab\x92"
                                                                "c"}},
                                                    format)),
              Value(Dictionary{{"K", "ab\u0092c"}}));
  }
}

TEST(PropertyListCoding, NestingDeeperThanTheLimitIsRefusedWithoutRecursion) {
  for (bool dictionaries : {false, true}) {
    const Value deepest = nestedValue(kMaximumPropertyListDepth, dictionaries);
    for (auto format : kFormats) EXPECT_EQ(decodePropertyList(encodePropertyList(deepest, format)), deepest);
    EXPECT_EQ(decodePropertyList(nestedBinary(kMaximumPropertyListDepth, dictionaries)), deepest);
    EXPECT_EQ(decodePropertyList(nestedXML(kMaximumPropertyListDepth, dictionaries)), deepest);
    for (int levels : {kMaximumPropertyListDepth + 1, 20000}) {
      EXPECT_EQ(decodePropertyList(nestedXML(levels, dictionaries)), std::nullopt) << levels;
      EXPECT_EQ(decodePropertyList(nestedBinary(levels, dictionaries)), std::nullopt) << levels;
    }
    // Neither written nor accepted for a setting.
    const Value tooDeep = nestedValue(kMaximumPropertyListDepth + 1, dictionaries);
    EXPECT_FALSE(host::coding::isWithinDepthLimit(tooDeep));
    EXPECT_TRUE(host::coding::isWithinDepthLimit(deepest));
    for (auto format : kFormats) EXPECT_EQ(encodePropertyList(tooDeep, format), "");
  }
  // Unclosed, and deep only inside a comment.
  std::string unclosed = "<plist>", commented = "<plist><array><!--";
  for (int i = 0; i < 20000; ++i) unclosed += "<array>", commented += "<array>";
  EXPECT_EQ(decodePropertyList(unclosed), std::nullopt);
  EXPECT_EQ(decodePropertyList(commented + "--></array></plist>"), Value(List{}));
}

TEST(PropertyListCoding, AListAMillionLevelsDeepReadsAsNothing) {
  // A corrupt or hostile settings file this deep (about 15 MB) took the whole program down at every
  // launch: refused before anything recurses.
  expectReadAsNothingInAChild(nestedXML(1000000, false));
}

TEST(PropertyListCoding, MarkupInsideCommentsAndCharacterDataIsText) {
  EXPECT_EQ(decodePropertyList("<?xml version=\"1.0\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\"><array>"
                               "<!-- <array> --><string>a<![CDATA[</array><array>]]><!-- </string> --></string>"
                               "<array/><dict><key>k</key><true/></dict></array></plist>"),
            Value(List{"a</array><array>", List{}, Dictionary{{"k", true}}}));
}

TEST(PropertyListCoding, TextHoldingANulCharacterNeverAborts) {
  const std::string utf16Nul("\x62\x00\x61\x00\x00", 5);  // "a" and U+0000
  // As a value it reads with U+FFFD in its place (no form can write it); as a key, or anywhere in
  // XML, the list is refused.
  EXPECT_EQ(decodePropertyList(binaryList({arrayOf({1}), utf16Nul})), Value(List{"a\uFFFD"}));
  EXPECT_EQ(decodePropertyList(binaryList({"\xD1" + reference(1) + reference(2), utf16Nul, "\x09"})), std::nullopt);
  // An ASCII string holding one would be read cut short at it: refused, as a value too.
  EXPECT_EQ(decodePropertyList(binaryList({arrayOf({1}), std::string("\x53"
                                                                     "a\0b",
                                                                     4)})),
            std::nullopt);
  EXPECT_EQ(decodePropertyList(binaryList({arrayOf({1}),
                                           "\x53"
                                           "abc"})),
            Value(List{"abc"}));
  EXPECT_EQ(decodePropertyList(std::string("<plist><string>a\0b</string></plist>", 35)), std::nullopt);
  EXPECT_EQ(decodePropertyList(std::string("<plist><dict><key>a\0b</key><true/></dict></plist>", 50)), std::nullopt);
}

TEST(PropertyListCoding, SharedAndCircularReferencesAreBounded) {
  // Each level holds the next one twice: a reading expands to 2^levels values.
  auto doubling = [](int levels) {
    std::vector<std::string> objects;
    for (int i = 0; i < levels; ++i)
      objects.push_back(arrayOf({static_cast<std::size_t>(i + 1), static_cast<std::size_t>(i + 1)}));
    objects.push_back(std::string(1, '\xA0'));
    return binaryList(objects);
  };
  auto small = decodePropertyList(doubling(3));
  ASSERT_TRUE(small);
  const Value two = List{List{}, List{}}, four = List{two, two};
  EXPECT_EQ(*small, Value(List{four, four}));
  expectReadAsNothingInAChild(doubling(40));
  // An array holding itself, and one that names an object past the end.
  EXPECT_EQ(decodePropertyList(binaryList({arrayOf({0})})), std::nullopt);
  EXPECT_EQ(decodePropertyList(binaryList({arrayOf({7})})), std::nullopt);
}

}  // namespace

}  // namespace property_list_test
