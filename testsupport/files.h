// SPDX-License-Identifier: GPL-2.0-or-later
// Whole-file reads and writes for the tests and the fuzz targets, without
// the test framework: the fuzz targets have none.
#ifndef VURAZIVARU_TESTSUPPORT_FILES_H
#define VURAZIVARU_TESTSUPPORT_FILES_H

#include <string>

// All bytes of the file Path into Content; false where it cannot be read.
bool ReadWholeFile(const std::string &Path, std::string &Content);
// Replaces the file Path by exactly the bytes of Text; false on failure.
bool WriteWholeFile(const std::string &Path, const std::string &Text);

#endif
