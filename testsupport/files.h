// SPDX-License-Identifier: GPL-2.0-or-later
// Whole-file reads and writes, lines of a text and namespaces of one's
// own, for the tests, the fuzz targets and the real VDR's starter,
// without the test framework: the fuzz targets and the starter have none.
#ifndef VURAZIVARU_TESTSUPPORT_FILES_H
#define VURAZIVARU_TESTSUPPORT_FILES_H

#include <string>
#include <vector>

// All bytes of the file Path into Content; false where it cannot be read.
bool ReadWholeFile(const std::string &Path, std::string &Content);
// All bytes of the file Path ("" when it cannot be read).
std::string ReadFile(const std::string &Path);
// Replaces the file Path by exactly the bytes of Text; false on failure.
bool WriteWholeFile(const std::string &Path, const std::string &Text);

// The lines of Text, without their line feeds.
std::vector<std::string> SplitLines(const std::string &Text);

// Enters a user namespace of its own, together with the namespaces of
// Flags (CLONE_NEW...), in which the user is root: where the system allows
// it, that needs no privilege. Whether it could.
bool EnterUserNamespace(int Flags = 0);

// Enters the namespaces of Flags (CLONE_NEWNS, CLONE_NEWNET, CLONE_NEWPID,
// whose first process is the next child), of this process's own: as root
// itself, as any other user inside a user namespace of its own in which it
// is root. A new mount namespace's mounts are private to it. The one way
// the tests' own processes make namespaces: "" where it could, else why
// not, one line with the cause and what to do.
std::string EnterNamespaces(int Flags);

#endif
