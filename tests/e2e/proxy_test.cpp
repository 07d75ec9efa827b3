// SPDX-License-Identifier: GPL-2.0-or-later
// The text-mode browser's proxy, from the system configuration file that the
// sandbox shows as /etc/default/sysconfig.
#include "tests/e2e/harness.h"

#include <algorithm>
#include <unistd.h>

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// The arguments of the recorded links2 call (empty when there was none).
tCall Links2(cHostResult &r)
{
  // The list can hold calls of other programs too, such as vidmuxd, so the name in the first word
  // is checked again.
  for (const auto &c : r.CallsWith("links2")) {
    if (c[0] == "links2")
      return c;
  }
  // Callers must test for the empty call before they use its last word.
  return {};
}

// The proxy arguments of a links2 call: every -http-proxy/-ftp-proxy and the word after it.
std::vector<std::string> ProxyArgs(const tCall &Call)
{
  std::vector<std::string> args;
  // Starts after the program's name. The word after a proxy option is taken with it and skipped,
  // so it is not looked at as an option itself. An option at the very end is kept alone, which
  // makes the comparison with the expected words fail.
  for (size_t i = 1; i < Call.size(); i++) {
    if (Call[i] == "-http-proxy" || Call[i] == "-ftp-proxy") {
      args.push_back(Call[i]);
      if (i + 1 < Call.size())
        args.push_back(Call[++i]);
    }
  }
  return args;
}

// A system configuration file and what links2 must get from it: four words when the proxy is used,
// none when it is not.
struct tProxyCase {
  const char *name;
  const char *file;                  // the system configuration file
  std::vector<std::string> expected; // proxy arguments links2 gets
};

// gtest prints a case by its name.
[[maybe_unused]] void PrintTo(const tProxyCase &Case, std::ostream *Out)
{
  *Out << Case.name;
}

class Proxy : public cHostTest, public ::testing::WithParamInterface<tProxyCase> {};

TEST_P(Proxy, ArgumentsOfTheTextModeBrowser)
{
  const tProxyCase &c = GetParam();
  SetupConf("vurazivaru.mode = 2\nkalvero.HDresolution = 0\n");
  Sysconfig(c.file);
  cHostResult r = Run("main\nBack\n");
  ASSERT_EQ(r.status, 0) << r.err;
  tCall links2 = Links2(r);
  ASSERT_FALSE(links2.empty()) << r.out;
  // With a proxy the call has 29 + 4 = 33 words, without one 29, so a value split by the shell
  // also shows in the count.
  EXPECT_EQ(ProxyArgs(links2), c.expected);
  // Everything else is as without a proxy.
  EXPECT_EQ(links2.size(), 29 + c.expected.size());
  // The address stays the last word, whatever is put in before it.
  EXPECT_EQ(links2.back(), "http://localhost/");
  // The values of HostileValues hold a command that would create this file if the shell ran it.
  // access gives 0 for a file that exists, so anything else is wanted.
  EXPECT_NE(access("/tmp/vz-owned", F_OK), 0) << "a proxy value ran a command";
}

const std::vector<std::string> Enabled = { "-http-proxy", "10.0.0.1:3128", "-ftp-proxy", "10.0.0.1:3128" };

// The names may come in any order, with or without quotes, and the first of a repeated name
// counts. USE_PROXY has to be exactly "yes": capitals, a blank or a carriage return after it turn
// the proxy off. A missing name does so too, but an empty PROXY_IP counts as given and leads to
// ":8080". Quotes, blanks and "$(id)" in a value reach links2 unchanged within one word.
INSTANTIATE_TEST_SUITE_P(
  Files, Proxy,
  ::testing::Values(
    tProxyCase{ "Enabled", "PROXY_IP=\"10.0.0.1\"\nPROXY_PORT=\"3128\"\nUSE_PROXY=\"yes\"\n", Enabled },
    tProxyCase{ "Unquoted", "USE_PROXY=yes\nPROXY_PORT=3128\nPROXY_IP=10.0.0.1\n", Enabled },
    tProxyCase{ "WithCommentsAndLastLineWithoutLineFeed",
                "#\n# Generated\n#\n\nPROXY_IP=\"10.0.0.1\"\nPROXY_PORT=\"3128\"\nUSE_PROXY=\"yes\"", Enabled },
    tProxyCase{
      "FirstOfRepeatedNames",
      "PROXY_IP=\"10.0.0.1\"\nPROXY_IP=\"10.9.9.9\"\nPROXY_PORT=\"3128\"\nUSE_PROXY=\"yes\"\nUSE_PROXY=\"no\"\n",
      Enabled },
    tProxyCase{ "Capitals", "PROXY_IP=\"10.0.0.1\"\nPROXY_PORT=\"3128\"\nUSE_PROXY=\"YES\"\n", {} },
    tProxyCase{ "TrailingBlank", "PROXY_IP=\"10.0.0.1\"\nPROXY_PORT=\"3128\"\nUSE_PROXY=\"yes \"\n", {} },
    tProxyCase{ "CarriageReturn", "PROXY_IP=\"10.0.0.1\"\nPROXY_PORT=\"3128\"\nUSE_PROXY=\"yes\"\r\n", {} },
    tProxyCase{ "No", "PROXY_IP=\"10.0.0.1\"\nPROXY_PORT=\"3128\"\nUSE_PROXY=\"no\"\n", {} },
    tProxyCase{ "PortMissing", "PROXY_IP=\"10.0.0.1\"\nUSE_PROXY=\"yes\"\n", {} },
    tProxyCase{ "HostMissing", "PROXY_PORT=\"3128\"\nUSE_PROXY=\"yes\"\n", {} },
    tProxyCase{ "UseMissing", "PROXY_IP=\"10.0.0.1\"\nPROXY_PORT=\"3128\"\n", {} },
    tProxyCase{ "LowerCaseName", "proxy_ip=\"10.0.0.1\"\nPROXY_PORT=\"3128\"\nUSE_PROXY=\"yes\"\n", {} },
    tProxyCase{ "EmptyHost",
                "PROXY_IP=\"\"\nPROXY_PORT=\"8080\"\nUSE_PROXY=\"yes\"\n",
                { "-http-proxy", ":8080", "-ftp-proxy", ":8080" } },
    tProxyCase{
      "HostileValues",
      "PROXY_IP=\"h'; touch /tmp/vz-owned; '\"\nPROXY_PORT=\"$(id) 1\"\nUSE_PROXY=\"yes\"\n",
      { "-http-proxy", "h'; touch /tmp/vz-owned; ':$(id) 1", "-ftp-proxy", "h'; touch /tmp/vz-owned; ':$(id) 1" } }),
  [](const auto &info) { return std::string(info.param.name); });

// Sysconfig is not called, so the sandbox shows no file and the read ends with errno 2, no such
// file. One message is expected, and the browser still starts.
TEST_F(cHostTest, NoFileGivesNoProxyAndTheReadMessage)
{
  SetupConf("vurazivaru.mode = 2\nkalvero.HDresolution = 0\n");
  cHostResult r = Run("main\nBack\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.Lines("Could not read file: "), ElementsAre("Could not read file: /etc/default/sysconfig, errno=2"));
  tCall links2 = Links2(r);
  ASSERT_FALSE(links2.empty());
  EXPECT_TRUE(ProxyArgs(links2).empty());
}

TEST_F(cHostTest, ASparseTerabyteFileIsRefusedAndTheSessionGoesOnWithoutAProxy)
{
  SetupConf("vurazivaru.mode = 2\nkalvero.HDresolution = 0\n");
  Sysconfig("PROXY_IP=\"10.0.0.1\"\nPROXY_PORT=\"3128\"\nUSE_PROXY=\"yes\"\n");
  // Makes the existing file 2^40 bytes long without writing them; the cast keeps the shift from
  // overflowing an int. The file still begins with good proxy settings, so the missing arguments
  // below show that it is refused as a whole and not read up to the bound of 1048576 bytes.
  ASSERT_EQ(truncate(sysconfig.c_str(), off_t(1) << 40), 0);
  cHostResult r = Run("main\nBack\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.Lines("Could not read file: "),
              ElementsAre("Could not read file: /etc/default/sysconfig, larger than 1048576 bytes"));
  tCall links2 = Links2(r);
  ASSERT_FALSE(links2.empty()) << r.out;
  EXPECT_TRUE(ProxyArgs(links2).empty());
}

TEST_F(cHostTest, TheFileIsReadAtEverySessionStart)
{
  // Each session start reads the file anew: a change between two sessions
  // shows in the second. The X modes read it too, and their commands stay.
  SetupConf("vurazivaru.mode = 2\nkalvero.HDresolution = 0\n");
  Sysconfig("PROXY_IP=\"p1\"\nPROXY_PORT=\"1\"\nUSE_PROXY=\"yes\"\n");
  std::string script = "main\nBack\n";
  cHostResult first = Run(script);
  // Host and port are quoted separately, and the shell joins 'p1':'1' to the single word p1:1.
  EXPECT_THAT(first.Lines("executing: vidmuxd"),
              ElementsAre(HasSubstr("/usr/sbin/links2  -http-proxy 'p1':'1' -ftp-proxy 'p1':'1' --dfb:")));
  Sysconfig("PROXY_IP=\"p2\"\nPROXY_PORT=\"2\"\nUSE_PROXY=\"yes\"\n");
  cHostResult second = Run(script);
  EXPECT_THAT(ProxyArgs(Links2(second)), ElementsAre("-http-proxy", "p2:2", "-ftp-proxy", "p2:2"));

  // The file from the second run is still in place, so no read message may appear in mode 1
  // either.
  SetupConf("vurazivaru.mode = 1\nkalvero.HDresolution = 0\n");
  cHostResult x = Run(script);
  EXPECT_THAT(x.Lines("executing: "), ElementsAre("executing: deskrun 1080 kde", "executing: chvt 7"));
  EXPECT_TRUE(x.Lines("Could not read file").empty());
}

// A proxy given by the lengths of its two values, since the texts themselves do not matter.
struct tLongProxyCase {
  const char *name;
  size_t host, port;   // lengths of PROXY_IP and PROXY_PORT
  const char *refused; // the name the message gives, or null when the proxy is used
};

// Names the case in test output.
[[maybe_unused]] void PrintTo(const tLongProxyCase &Case, std::ostream *Out)
{
  *Out << Case.name;
}

class LongProxy : public cHostTest, public ::testing::WithParamInterface<tLongProxyCase> {};

TEST_P(LongProxy, IsRefusedWithAMessageAndTheBrowserStillStarts)
{
  const tLongProxyCase &c = GetParam();
  // The round brackets make a string of that many equal characters; braces would make one of two
  // characters.
  std::string host(c.host, 'h'), port(c.port, '9');
  SetupConf("vurazivaru.mode = 2\nkalvero.HDresolution = 0\n");
  Sysconfig("PROXY_IP=\"" + host + "\"\nPROXY_PORT=\"" + port + "\"\nUSE_PROXY=\"yes\"\n");
  cHostResult r = Run("main\nBack\n");
  ASSERT_EQ(r.status, 0) << r.err;
  tCall links2 = Links2(r);
  // The message is cut to 200 characters because standard error could repeat a very long value.
  ASSERT_FALSE(links2.empty()) << r.err.substr(0, 200);
  // Standard error without the HD output's line of the session's end.
  std::string err;
  for (const auto &l : SplitLines(r.err)) {
    if (l != "Error: pixmem driver not loaded!")
      err += l + "\n";
  }
  // One value that is too long drops the whole proxy, for http and ftp alike, and gives exactly
  // one line that names it.
  if (c.refused) {
    EXPECT_TRUE(ProxyArgs(links2).empty());
    EXPECT_EQ(err, std::string("proxy not used: ") + c.refused + " is longer than 255 characters\n");
  }
  else {
    // At the bound each proxy word is 255 + 1 + 255 = 511 characters long and must arrive uncut.
    EXPECT_THAT(ProxyArgs(links2), ElementsAre("-http-proxy", host + ":" + port, "-ftp-proxy", host + ":" + port));
    EXPECT_EQ(err, "");
  }
}

// 255 characters are still accepted and 256 are not, tried for each value by itself. The host of
// 70000 would stand twice in the command, 140000 characters, more than the 131072 bytes that Linux
// with 4 KiB pages takes as one argument, so the shell could not even be started with it.
INSTANTIATE_TEST_SUITE_P(Lengths, LongProxy,
                         ::testing::Values(tLongProxyCase{ "AtTheBound", 255, 255, nullptr },
                                           tLongProxyCase{ "HostOneLonger", 256, 4, "PROXY_IP" },
                                           tLongProxyCase{ "PortOneLonger", 8, 256, "PROXY_PORT" },
                                           tLongProxyCase{ "HostBeyondTheArgumentLimit", 70000, 4, "PROXY_IP" }),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
