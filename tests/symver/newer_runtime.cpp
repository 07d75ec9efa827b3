// SPDX-License-Identifier: GPL-2.0-or-later
// A library that needs a newer C++ runtime than a plugin may: sized
// deallocation (CXXABI_1.3.9) and the string class of C++11's library
// (GLIBCXX_3.4.21). The symbol version check must refuse it.
#include <string>

struct tRecord {
  int words[4];
};

// Sized operator delete: the size of the record is passed on.
extern "C" void VzReleaseRecord(tRecord *Record)
{
  delete Record;
}

// A member of the library's string, not made inline.
extern "C" void VzReserve(std::string *Text)
{
  Text->reserve(100);
}
