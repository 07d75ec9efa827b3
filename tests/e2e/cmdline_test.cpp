// SPDX-License-Identifier: GPL-2.0-or-later
// vdrhost's command line as a person types it: every refusal is one line on
// standard error with exit status 2, and nothing is made on the way.
#include "tests/e2e/harness.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// What one run of vdrhost outside the sandbox gave.
struct tPlainRun {
  // The exit status, or -1 when the process ended without exiting, as by a signal, so that a crash
  // matches neither 0 nor 2.
  int status;
  std::string out, err;
};

// Runs vdrhost with Args and Input on standard input, in Dir.
tPlainRun RunHost(const std::string &Dir, const std::vector<std::string> &Args, const std::string &Input)
{
  // Files rather than pipes: the host can write output of any length without blocking while nobody
  // reads it. They lie in Dir itself, so a listing of it would show them too.
  std::string in = Dir + "/stdin", out = Dir + "/stdout", err = Dir + "/stderr";
  WriteFile(in, Input);
  std::vector<std::string> argv = { VZ_VDRHOST };
  argv.insert(argv.end(), Args.begin(), Args.end());
  pid_t pid = Spawn(argv, in, out, err);
  int status = 0;
  // The output is read only after the process has ended, when both files are complete.
  waitpid(pid, &status, 0);
  return { WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err) };
}

class CommandLine : public ::testing::Test {
protected:
  std::string dir;
  void SetUp() override
  {
    dir = MakeTempDir("vz-cmdline");
    // A fatal failure here keeps the test body from running, where an empty dir would turn dir +
    // "/file" into a path in the root directory.
    ASSERT_NE(dir, "");
  }
  void TearDown() override { RemoveTree(dir); }
};

struct tRefusal {
  const char *name;
  std::vector<std::string> args; // "DIR" stands for the test's directory
  const char *message;           // the one line on standard error
};

// GoogleTest finds this by argument-dependent lookup, so a failure shows the case's name instead
// of the struct's raw bytes.
[[maybe_unused]] void PrintTo(const tRefusal &Case, std::ostream *Out)
{
  *Out << Case.name;
}

// CommandLine already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class Refusals : public CommandLine, public ::testing::WithParamInterface<tRefusal> {};

TEST_P(Refusals, OneLineAndStatusTwoAndNothingMade)
{
  std::vector<std::string> args;
  std::string message = GetParam().message;
  for (std::string a : GetParam().args) {
    // Only a leading "DIR" is replaced: with dir "/tmp/x", "DIR/missing" becomes "/tmp/x/missing".
    // A shorter argument such as "-c" compares unequal and stays as it is.
    if (a.compare(0, 3, "DIR") == 0)
      a = dir + a.substr(3);
    args.push_back(a);
  }
  // Replaces the first "DIR" only, so a message may name the directory once.
  if (size_t p = message.find("DIR"); p != std::string::npos)
    message.replace(p, 3, dir);
  // Made for every case, though just one names it; "missing" is deliberately not made.
  WriteFile(dir + "/file", "");
  tPlainRun r = RunHost(dir, args, "setup\nOk\n");
  EXPECT_EQ(r.status, 2);
  // Comparing the whole text also catches a second line of error output.
  EXPECT_EQ(r.err, message + "\n");
  EXPECT_EQ(r.out, "");
  EXPECT_NE(access((dir + "/missing").c_str(), F_OK), 0) << "the missing directory was made";
}

// The lambda makes each case's name part of its test's name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
  Options, Refusals,
  ::testing::Values(
    tRefusal{ "MissingConfigDirectory",
              { "-L", VZ_PLUGIN_DIR, "-P", "vurazivaru", "-c", "DIR/missing" },
              "vdrhost: cannot use the configuration directory DIR/missing: No such file or directory" },
    tRefusal{ "ConfigDirectoryIsAFile",
              { "-L", VZ_PLUGIN_DIR, "-P", "vurazivaru", "-c", "DIR/file" },
              "vdrhost: cannot use the configuration directory DIR/file: not a directory" },
    tRefusal{ "VersionWithAnArgument", { "-V", "extra" }, "vdrhost: unexpected argument extra" },
    tRefusal{ "HelpWithAnArgument", { "--help", "extra" }, "vdrhost: unexpected argument extra" },
    tRefusal{ "UnknownOption", { "--frobnicate" }, "vdrhost: unknown option --frobnicate" },
    tRefusal{ "MissingArgument", { "-c" }, "vdrhost: option -c needs an argument" }),
  [](const auto &info) { return std::string(info.param.name); });

TEST_F(CommandLine, HelpListsTheOptionsAndTheScriptCommands)
{
  tPlainRun r = RunHost(dir, { "--help" }, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // The leading newline and blanks tie a command to the start of its own line in the list, so the
  // same word within a sentence does not count.
  for (const char *text : { "--lib=DIR", "--plugin=NAME", "--config=DIR", "--script=FILE", "--dry-run",
                            "--keep-plugins", "\n  main ", "\n  setup ", "\n  KEY repeat ", "\n  show ",
                            "\n  sleep MS ", "\n  quit ", "osd| [Red] TEXT  [Green] TEXT", "Menu is the host's key" })
    EXPECT_THAT(r.out, HasSubstr(text));
}

TEST_F(CommandLine, VersionAlone)
{
  tPlainRun r = RunHost(dir, { "-V" }, "");
  EXPECT_EQ(r.status, 0);
  // The version numbers themselves are left open, so a new release does not break the test.
  EXPECT_THAT(r.out, StartsWith("vdrhost "));
  EXPECT_THAT(r.out, HasSubstr("(APIVERSION "));
}

TEST_F(CommandLine, MenuOverAnObjectThatIsNoMenuClosesItAndOpensTheMainMenu)
{
  // The first Menu deletes the plugin's object, which prints its own line, and opens the main menu
  // that the second show prints; the second Menu closes that, leaving "osd| -".
  tPlainRun r = RunHost(dir, { "-L", VZ_FIXTURE_PLUGIN_DIR, "-P", "plainobject", "-c", dir, "--script", "-" },
                        "main\nshow\nMenu\nshow\nMenu\nshow\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "osd| (OSD object)\n"
                   "plain object deleted\n"
                   "osd| VDR\n"
                   "osd| > Plain object\n"
                   "osd|   Setup\n"
                   "osd| -\n");
}

// The first file in Dir whose name begins with Prefix, or "".
std::string FindFile(const std::string &Dir, const std::string &Prefix)
{
  // Callers give a prefix up to ".so.", so they need not know the suffix that follows it.
  for (const std::string &name : ListDir(Dir)) {
    if (name.compare(0, Prefix.size(), Prefix) == 0)
      return Dir + "/" + name;
  }
  return "";
}

TEST_F(CommandLine, EveryPluginKeepsItsNameAndAPagesKeysGoUnderItsOwn)
{
  // Both libraries in one directory: the plugin first, then another.
  std::string lib = dir + "/plugins";
  ASSERT_EQ(mkdir(lib.c_str(), 0755), 0);
  for (const std::string &file : { FindFile(VZ_PLUGIN_DIR, "libvdr-vurazivaru.so."),
                                   FindFile(VZ_FIXTURE_PLUGIN_DIR, "libvdr-plainobject.so.") }) {
    // Must come before the symlink: rfind() on an empty name gives npos, and substr() would then
    // throw.
    ASSERT_NE(file, "");
    // The part from the last slash on keeps that slash, so the link gets the library's own file
    // name inside lib.
    ASSERT_EQ(symlink(file.c_str(), (lib + file.substr(file.rfind('/'))).c_str()), 0);
  }
  tPlainRun r = RunHost(dir, { "-L", lib, "-P", "vurazivaru", "-P", "plainobject", "-c", dir, "--script", "-" },
                        "setup\nRight\nOk\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  std::vector<std::string> lines = SplitLines(ReadFile(dir + "/setup.conf"));
  // Without this, an empty or absent setup.conf would pass the loop below unchecked.
  EXPECT_FALSE(lines.empty());
  // 11 is the length of "vurazivaru." with its dot; a key stored under the plugin loaded last
  // would begin with "plainobject." and fail.
  for (const std::string &line : lines)
    EXPECT_EQ(line.compare(0, 11, "vurazivaru."), 0) << line;
  EXPECT_NE(std::find(lines.begin(), lines.end(), "vurazivaru.mode = 1"), lines.end());
}

TEST_F(CommandLine, MainAndSetupWithoutAPluginSaySoAndMakeNothing)
{
  tPlainRun r = RunHost(dir, { "-c", dir, "--script", "-" }, "main\nsetup\nOk\nshow\n");
  EXPECT_EQ(r.status, 0);
  // The refused commands carry the script's name, "-" for standard input, and their line number;
  // the key's message does not. None of them stops the script or changes the exit status, so show
  // still runs.
  EXPECT_EQ(r.err, "vdrhost: -:1: main ignored: no plugin is loaded (give -P NAME)\n"
                   "vdrhost: -:2: setup ignored: no plugin is loaded (give -P NAME)\n"
                   "vdrhost: key Ok ignored: no menu is open\n");
  EXPECT_EQ(r.out, "osd| -\n");
  EXPECT_NE(access((dir + "/setup.conf").c_str(), F_OK), 0);
}

} // namespace
