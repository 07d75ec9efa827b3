// SPDX-License-Identifier: GPL-2.0-or-later
// Settings of the host layer that only the host program itself changes.
#ifndef VDRHOST_HOSTCORE_H
#define VDRHOST_HOSTCORE_H

// When set, SystemExec shows each command on standard error and runs nothing.
extern bool SystemExecDryRun;

#endif
