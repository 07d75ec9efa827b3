// SPDX-License-Identifier: GPL-2.0-or-later
// The cost of a text-mode session start and stop: the plugin's own work (the
// host's SystemExec in dry-run mode, so that no shell is started), with the
// session's note kept on tmpfs or on a disk, beside the two /bin/sh spawns
// that a real session makes. Run it in the test sandbox, which provides
// /etc/default/sysconfig and the stand-in programs. The note's directories:
// VZ_NOTE_TMPFS (default /dev/shm) and VZ_NOTE_DISK (default the current
// directory).
#include <cstdlib>

#include <benchmark/benchmark.h>

#include <vdr/thread.h>

#include "host/hostcore.h"
#include "session/note.h"
#include "session/osd.h"
#include "settings/settings.h"

namespace {

// The directory named by the environment variable Name, or Default.
const char *NoteDirectory(const char *Name, const char *Default)
{
  const char *dir = getenv(Name);
  return dir && *dir ? dir : Default;
}

void SessionOwnWork(benchmark::State &State, const char *NoteDir)
{
  SetNoteDirectory(NoteDir);
  VurazivaruSetup.mode = 2;
  SystemExecDryRun = true;
  for (auto _ : State) {
    cVurazivaruOsd *osd = new cVurazivaruOsd(VurazivaruSetup);
    delete osd;
  }
  SystemExecDryRun = false;
}

void TwoShellSpawns(benchmark::State &State)
{
  for (auto _ : State) {
    SystemExec("true");
    SystemExec("true");
  }
}

void SessionWithShells(benchmark::State &State, const char *NoteDir)
{
  SetNoteDirectory(NoteDir);
  VurazivaruSetup.mode = 2;
  for (auto _ : State) {
    cVurazivaruOsd *osd = new cVurazivaruOsd(VurazivaruSetup);
    delete osd;
  }
}

} // namespace

int main(int argc, char **argv)
{
  const char *tmpfs = NoteDirectory("VZ_NOTE_TMPFS", "/dev/shm");
  const char *disk = NoteDirectory("VZ_NOTE_DISK", ".");
  benchmark::RegisterBenchmark("BM_SessionOwnWork/tmpfs", SessionOwnWork, tmpfs);
  benchmark::RegisterBenchmark("BM_SessionOwnWork/disk", SessionOwnWork, disk);
  benchmark::RegisterBenchmark("BM_TwoShellSpawns", TwoShellSpawns);
  benchmark::RegisterBenchmark("BM_SessionWithShells/disk", SessionWithShells, disk);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
