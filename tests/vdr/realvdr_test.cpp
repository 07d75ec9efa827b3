// SPDX-License-Identifier: GPL-2.0-or-later
// The runs of the real VDR refuse what would make a case pass or fail for
// the wrong reason.
#include <cstdlib>
#include <string>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/vdr/realvdr.h"
#include "testsupport/testsupport.h"

namespace {

// A driver simulator that is not there stops the run before VDR starts: the
// loader only warns about a preload library it cannot find, and VDR would
// run without the simulator. A box build without its simulator shows it.
TEST(cRealVdrStart, RefusesAMissingPreloadLibrary)
{
  cTempDir box("vz-box");
  const char *old = getenv("VZ_BOX_BUILD");
  std::string saved = old ? old : "";
  setenv("VZ_BOX_BUILD", box.Path().c_str(), 1);
  {
    cRealVdr vdr(vkBoxMipsel);
    vdr.simDir = vdr.Dir() + "/pixmem";
    bool started = true;
    EXPECT_NONFATAL_FAILURE(started = vdr.Start(),
                            "no driver simulator to preload: " + box.Path() + "/mipsel/sim/lib/libpixmemsim.so");
    EXPECT_FALSE(started);
    // Nothing ran: no output of VDR, no calls of the stand-ins.
    EXPECT_EQ(vdr.Out(), "");
    EXPECT_EQ(ReadFile(vdr.CallsFile()), "");
  }
  if (old)
    setenv("VZ_BOX_BUILD", saved.c_str(), 1);
  else
    unsetenv("VZ_BOX_BUILD");
}

} // namespace
