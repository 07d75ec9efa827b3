// SPDX-License-Identifier: GPL-2.0-or-later
// The start and stop commands of each mode, from the settings record they
// are given: the process's own record holds other values all along, so that
// a builder that read it would be seen.
#include <string>

#include <gtest/gtest.h>

#include "session/commands.h"
#include "session/modes.h"
#include "settings/settings.h"

namespace {

// The text-mode browser's command up to its options.
const std::string BrowserStart = "vidmuxd -X 1 ;/usr/sbin/links2  --dfb:bg-color=00000000 -driver directfb "
                                 "--dfb:system=fbdev --dfb:disable-module=keyboard --dfb:disable-module=x11 "
                                 "--dfb:disable-module=i810 --dfb:disable-module=i830 --dfb:disable-module=ps2mouse "
                                 "--dfb:disable-module=keyboard -g -enable-javascript 1 ";

struct tModeCase {
  int mode;
  bool session;     // starts anything
  bool framebuffer; // runs in an X session
  std::string start;
  const char *stop;
};

class Commands : public ::testing::Test {
protected:
  cVurazivaruSetup saved = VurazivaruSetup;
  cVurazivaruSetup setup;
  void SetUp() override
  {
    // The process's record: none of this may reach a command.
    VurazivaruSetup.mode = eModeDesktop;
    VurazivaruSetup.fontSize = 99;
    VurazivaruSetup.optimize = 99;
    VurazivaruSetup.Parse("startURL", "http://global/");
    VurazivaruSetup.Parse("FFstartURL", "http://global/");
    setup.Parse("startURL", "http://text/");
    setup.Parse("FFstartURL", "http://web/");
    setup.fontSize = 9;
    setup.scalepics = -5;
    setup.menuFontSize = 2147483647;
    setup.transparency = 0;
    setup.margin_x = 1;
    setup.margin_y = 200;
    setup.optimize = 2;
  }
  void TearDown() override { VurazivaruSetup = saved; }
};

TEST_F(Commands, EachModeStartsAndStopsWithItsCommandFromTheGivenRecord)
{
  const tModeCase cases[] = {
    { eModeWebBrowser, true, true, "deskrun 720 firefox 'http://web/'", "chvt 7" },
    { eModeDesktop, true, true, "deskrun 720 kde", "chvt 7" },
    { eModeTextBrowser, true, false,
      BrowserStart + " -html-user-font-size 9 -html-image-scale -5 -menu-font-size 2147483647 -transparency 0"
                     " -margin_x 1 -margin_y 200 -display-optimize 2 'http://text/' &",
      "killall links2; vidmuxd -X 0" },
    { eModeEmulator, true, true, "deskrun 720 snes", "chvt 7" },
    { eModeCount, false, false, "", "chvt 7" },
    { -1, false, false, "", "chvt 7" },
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.mode);
    setup.mode = c.mode;
    EXPECT_EQ(IsSessionMode(c.mode), c.session);
    EXPECT_EQ(IsFramebufferMode(c.mode), c.framebuffer);
    EXPECT_EQ(std::string(StartCommand(setup, "720", tProxySettings())), c.start);
    EXPECT_STREQ(StopCommand(c.mode), c.stop);
  }
}

TEST_F(Commands, OnlyTheTextModeBrowserTakesTheProxy)
{
  tProxySettings proxy;
  proxy.host = "10.0.0.1";
  proxy.port = "3128";
  proxy.use = "yes";
  for (int mode = 0; mode < eModeCount; mode++) {
    SCOPED_TRACE(mode);
    setup.mode = mode;
    std::string withProxy(StartCommand(setup, "576", proxy));
    std::string without(StartCommand(setup, "576", tProxySettings()));
    if (IsFramebufferMode(mode))
      EXPECT_EQ(withProxy, without);
    else
      EXPECT_EQ(withProxy.find(" -http-proxy '10.0.0.1':'3128' -ftp-proxy '10.0.0.1':'3128' "),
                std::string("vidmuxd -X 1 ;/usr/sbin/links2 ").size());
  }
}

// Which items a mode shows: its own bit, or the X sessions' items where the
// mode table gives it an X program; the page's X items so in every mode.
TEST(ModeItems, TheXItemsShowInTheModesWhoseSessionsRunInX)
{
  const struct {
    tModeSet modes;
    int mode;
    bool shown;
  } cases[] = {
    { XSessionModes, eModeWebBrowser, true },
    { XSessionModes, eModeDesktop, true },
    { XSessionModes, eModeTextBrowser, false },
    { XSessionModes, eModeEmulator, true },
    { XSessionModes, eModeCount, false },
    { XSessionModes, -1, false },
    { XSessionModes | ModeBit(eModeCount), 7, true },
    { ModeBit(eModeTextBrowser), eModeTextBrowser, true },
    { ModeBit(eModeTextBrowser), eModeWebBrowser, false },
    { ModeBit(eModeWebBrowser), eModeDesktop, false },
    { ~0u, eModeTextBrowser, true },
  };
  for (const auto &c : cases)
    EXPECT_EQ(ShownInMode(c.modes, c.mode), c.shown) << c.modes << " in mode " << c.mode;

  // The rows: transparency (X11alpha) and scaling mode in each X mode and
  // for a value that is no mode, the text-mode browser's font size in its
  // mode alone.
  for (int mode = -1; mode <= eModeCount; mode++) {
    SCOPED_TRACE(mode);
    bool x = IsFramebufferMode(mode) || !IsSessionMode(mode);
    EXPECT_EQ(ShownInMode(SettingRows[SettingIndex("X11alpha")].modes, mode), x);
    EXPECT_EQ(ShownInMode(SettingRows[SettingIndex("center_full")].modes, mode), x);
    EXPECT_EQ(ShownInMode(SettingRows[SettingIndex("fontSize")].modes, mode), mode == eModeTextBrowser);
  }
}

} // namespace
