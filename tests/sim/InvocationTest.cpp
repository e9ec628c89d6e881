// velmora-sim's command line: its options in any order, each once, and the root folder it may take.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>

#include "sim/runner/Invocation.h"
#include "support/TemporaryFolder.h"

namespace invocation_test {

namespace {

using sim::Invocation;

// Rows go through sim::parseInvocation, and describe turns the result into one string, so good
// command lines and refused ones are compared in the same way. A new rule about the words needs
// just a new row.
TEST(Invocation, OptionsComeInAnyOrderOnceEach) {
  struct Case {
    std::vector<std::string> words;
    std::string expected;  // kind, script, shots, root; or the error
  };
  // Both returns must have the same type for the lambda's return type to be deduced, which is why
  // the second one starts from an explicit std::string.
  auto describe = [](const std::vector<std::string>& words) {
    std::string why;
    auto invocation = sim::parseInvocation(words, &why);
    if (!invocation) return "error: " + why;
    // Indexed by the numeric value of the invocation's kind, so the order here must follow the
    // enumerators. A kind added or moved there needs the same change here, or the index gives a
    // wrong name or runs past the end.
    const char* kinds[] = {"demo", "run", "shell", "help"};
    // An empty script leaves two spaces after the kind, as in "demo  shots=- root=-". The "-"
    // stands for an option that was not given.
    return std::string(kinds[static_cast<int>(invocation->kind)]) + " " + invocation->script +
           " shots=" + invocation->shotsFolder.value_or("-") + " root=" + invocation->rootFolder.value_or("-");
  };
  // The refusals also fix which error wins: "run --root R" reports the missing SCRIPT and does not
  // take "--root" as one, and an empty DIR counts as no DIR. An option another command accepts is
  // still unknown to one that doesn't take it, as "--root" is to demo.
  const Case cases[] = {
      {{"demo"}, "demo  shots=- root=-"},
      {{"run", "a.vsim"}, "run a.vsim shots=- root=-"},
      {{"run", "a.vsim", "--shots", "S", "--root", "R"}, "run a.vsim shots=S root=R"},
      {{"run", "a.vsim", "--root", "R", "--shots", "S"}, "run a.vsim shots=S root=R"},
      {{"shell", "--root", "R"}, "shell  shots=- root=R"},
      {{"shell", "--shots", "S"}, "shell  shots=S root=-"},
      {{}, "error: no command"},
      {{"run"}, "error: run needs a SCRIPT"},
      {{"run", "--root", "R"}, "error: run needs a SCRIPT"},
      {{"run", "a.vsim", "--root"}, "error: --root needs a DIR"},
      {{"run", "a.vsim", "--shots", ""}, "error: --shots needs a DIR"},
      {{"run", "a.vsim", "--root", "R", "--root", "Q"}, "error: --root is given twice"},
      {{"run", "a.vsim", "extra"}, "error: unknown option \"extra\""},
      {{"shell", "--verbose", "x"}, "error: unknown option \"--verbose\""},
      {{"demo", "--root", "R"}, "error: unknown option \"--root\""},
      {{"tour"}, "error: unknown command \"tour\""},
      {{"help"}, "help  shots=- root=-"},
      {{"--help"}, "help  shots=- root=-"},
      {{"help", "run"}, "error: unknown option \"run\""},
  };
  for (const auto& [words, expected] : cases) {
    std::string joined;
    for (const auto& word : words) joined += word + " ";
    EXPECT_EQ(describe(words), expected) << joined;
  }
}

// Rows share one temporary folder and run in order, so a folder made by an earlier row is there
// for the later ones.
TEST(Invocation, TheRootFolderIsMadeAndNeverTheMachinesOwnRoot) {
  testing_support::TemporaryFolder folder;
  const std::filesystem::path base = folder.path();
  std::ofstream(base / "file") << "x";
  std::filesystem::create_symlink("/", base / "slash");
  // The link is made before its target exists, which create_symlink allows. The first row then
  // makes "made/deeper", so the second row reaches a real folder through the link.
  std::filesystem::create_symlink(base / "made", base / "link");
  struct Case {
    std::string given;
    std::string expected;  // the path, or the error
  };
  // Errors quote the folder as it was given, not as it resolved: "/tmp/.." and the "slash" link
  // both come to "/", yet each message keeps the caller's spelling.
  const Case cases[] = {
      {(base / "made/deeper").string(), (base / "made/deeper").string()},
      {(base / "link/deeper").string(), (base / "made/deeper").string()},  // links resolved
      {"/", "the root folder \"/\" is this machine's own \"/\""},
      {"/tmp/..", "the root folder \"/tmp/..\" is this machine's own \"/\""},
      {(base / "slash").string(), "the root folder \"" + (base / "slash").string() + "\" is this machine's own \"/\""},
      {(base / "file").string(), "the root folder \"" + (base / "file").string() + "\" is not a folder"},
      {(base / "file/inside").string(), "the root folder \"" + (base / "file/inside").string() + "\" cannot be made"},
  };
  for (const auto& [given, expected] : cases) {
    std::string why;
    auto prepared = sim::prepareRootFolder(given, &why);
    // A prepared path or else the error lands in the one string, so a row that should fail but
    // succeeds shows the path it got.
    EXPECT_EQ(prepared.value_or(why), expected) << given;
  }
  // The returned path alone would not prove that anything was made on disk.
  EXPECT_TRUE(std::filesystem::is_directory(base / "made/deeper"));
}

// Covers reading and splitting together with small texts, then the size bound with a source that
// has no end.
TEST(Invocation, ScriptsAreReadWithoutAByteOrderMarkAndUpToTheirBound) {
  auto linesOf = [](const std::string& text) {
    std::istringstream in(text);
    std::string why;
    std::vector<std::string> lines;
    auto script = sim::readScript(in, &why);
    if (!script) return std::vector<std::string>{"error: " + why};
    // The callable from scriptLines yields one line per call, and the loop ends at the first
    // result that tests false. A blank line is still a result, so "\n" gives one empty line while
    // an empty text gives none.
    for (auto next = sim::scriptLines(std::move(*script)); auto line = next();) lines.push_back(*line);
    return lines;
  };
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBFlaunch\nwait 1\n", {"launch", "wait 1"}},
      {"launch\r\n\nwait 1", {"launch\r", "", "wait 1"}},  // as getline splits; the runner trims "\r"
      {"a \xEF\xBB\xBF\n", {"a \xEF\xBB\xBF"}},            // a mark after the start is the script's own
      {"\n", {""}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(linesOf(c.text), c.lines) << c.text.substr(0, 20);
  // An endless source is read no further than one buffer past the bound.
  struct Endless : std::streambuf {
    char block[4096] = {};
    std::size_t given = 0;
    // Returning 0, the first character of the zeroed block, instead of end-of-file keeps the
    // stream going for good. Resetting the get area offers the same 4096 bytes again, and given
    // adds up what has been handed out.
    int_type underflow() override {
      given += sizeof block;
      setg(block, block, block + sizeof block);
      return 0;
    }
  } endless;
  std::istream in(&endless);
  std::string why;
  EXPECT_FALSE(sim::readScript(in, &why));
  EXPECT_EQ(why, "is larger than a script can be (64 MB at most)");
  // The slack has two parts: 65536 bytes for a reader that takes a whole buffer before it checks
  // the bound, and one more block because underflow counts 4096 bytes as given even if few of them
  // are taken.
  EXPECT_LE(endless.given, sim::kMaxScriptBytes + 65536 + sizeof endless.block);
}

TEST(Invocation, TheShotsFolderIsMadeWhenMissing) {
  testing_support::TemporaryFolder folder;
  const std::filesystem::path base = folder.path();
  std::ofstream(base / "file") << "x";
  std::string why;
  EXPECT_TRUE(sim::prepareShotsFolder((base / "new/shots").string(), &why)) << why;
  EXPECT_TRUE(std::filesystem::is_directory(base / "new/shots"));
  // The same call again must succeed, since a folder that already exists is as good as one just
  // made.
  EXPECT_TRUE(sim::prepareShotsFolder((base / "new/shots").string(), &why)) << why;
  EXPECT_FALSE(sim::prepareShotsFolder((base / "file").string(), &why));
  EXPECT_EQ(why, "the shots folder \"" + (base / "file").string() + "\" is not a folder");
  // A file in the middle of the path is a different failure from a file at its end, so the message
  // changes from "is not a folder" to "cannot be made".
  EXPECT_FALSE(sim::prepareShotsFolder((base / "file/inside").string(), &why));
  EXPECT_EQ(why, "the shots folder \"" + (base / "file/inside").string() + "\" cannot be made");
}

}  // namespace

}  // namespace invocation_test
