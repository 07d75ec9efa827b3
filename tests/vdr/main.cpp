// SPDX-License-Identifier: GPL-2.0-or-later
// The main of the tests in the real hosts: the program runs in the sandbox's
// entry, in a network of its own, so that the VDRs its cases start answer
// it alone (it takes the machine's network before anything else), and what
// a run of VDR says went wrong is a failure of the case.
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/vdr/realvdr.h"

namespace {

void FailTheCase(const std::string &Line)
{
  ADD_FAILURE() << Line;
}

} // namespace

int main(int argc, char **argv)
{
  // Where it cannot, the cases that start a VDR skip with the reason.
  TakeMachineNetwork();
  SetRealVdrReport(FailTheCase);
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
