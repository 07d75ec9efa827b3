// SPDX-License-Identifier: GPL-2.0-or-later
// The cost of a text-mode session start and stop: the plugin's own work (the
// host's SystemExec in dry-run mode, so that no shell is started) beside the
// two /bin/sh spawns that a real session makes. Run it in the test sandbox,
// which provides /etc/default/sysconfig and the stand-in programs.
#include <benchmark/benchmark.h>

#include <vdr/thread.h>

#include "host/hostcore.h"
#include "session/osd.h"
#include "settings/settings.h"

namespace {

void BM_SessionOwnWork(benchmark::State &State)
{
  VurazivaruSetup.mode = 2;
  SystemExecDryRun = true;
  for (auto _ : State) {
    cVurazivaruOsd *osd = new cVurazivaruOsd(VurazivaruSetup);
    delete osd;
  }
  SystemExecDryRun = false;
}
BENCHMARK(BM_SessionOwnWork);

void BM_TwoShellSpawns(benchmark::State &State)
{
  for (auto _ : State) {
    SystemExec("true");
    SystemExec("true");
  }
}
BENCHMARK(BM_TwoShellSpawns);

void BM_SessionWithShells(benchmark::State &State)
{
  VurazivaruSetup.mode = 2;
  for (auto _ : State) {
    cVurazivaruOsd *osd = new cVurazivaruOsd(VurazivaruSetup);
    delete osd;
  }
}
BENCHMARK(BM_SessionWithShells);

} // namespace

BENCHMARK_MAIN();
