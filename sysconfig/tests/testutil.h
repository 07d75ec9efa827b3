// SPDX-License-Identifier: GPL-2.0-or-later
//
// Helpers of the system configuration file's tests: the table as Print()
// shows it. Directories, files and what goes to stdout come from the
// test-support library.

#ifndef VURAZIVARU_SYSCONFIG_TESTS_TESTUTIL_H
#define VURAZIVARU_SYSCONFIG_TESTS_TESTUTIL_H

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "sysconfig/sysconfig.h"
#include "testsupport/testsupport.h"

namespace vztest {

// A name/value pair as the tests write it down.
typedef std::pair<std::string, std::string> tEntry;

// The lines that Sysconfig::Print() writes for Entries.
inline std::string PrintedTable(const std::vector<tEntry> &Entries)
{
  std::string out;
  for (const auto &e : Entries)
    out += "Name=" + e.first + " Value=" + e.second + "\n";
  return out;
}

// The lines that Sysconfig::Print() writes for the current table.
inline std::string CurrentTable(Sysconfig &Config)
{
  return CaptureOut([&] { Config.Print(); });
}

} // namespace vztest

#endif // VURAZIVARU_SYSCONFIG_TESTS_TESTUTIL_H
