// SPDX-License-Identifier: GPL-2.0-or-later
//
// The main program of a fuzz target built without libFuzzer: it runs the
// target once over each file named on the command line, and over each file
// of each directory named there, so that the seed corpora run as ordinary
// tests with any compiler. Options (arguments starting with '-') are
// libFuzzer's and are skipped.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size);
// Defined by the targets that prepare something once.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *Argc, char ***Argv);

namespace {

// Runs the target over the bytes of the file Path; false when it cannot be read.
bool RunFile(const std::string &Path)
{
  FILE *file = fopen(Path.c_str(), "rb");
  if (!file) {
    fprintf(stderr, "replay: cannot read %s\n", Path.c_str());
    return false;
  }
  std::vector<uint8_t> data;
  uint8_t buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0)
    data.insert(data.end(), buffer, buffer + n);
  fclose(file);
  // A block of exactly the input's size, so that a read past its end shows
  // under the address sanitizer.
  std::unique_ptr<uint8_t[]> input(new uint8_t[data.size()]);
  std::copy(data.begin(), data.end(), input.get());
  LLVMFuzzerTestOneInput(input.get(), data.size());
  return true;
}

} // namespace

int main(int argc, char **argv)
{
  if (LLVMFuzzerInitialize)
    LLVMFuzzerInitialize(&argc, &argv);
  int inputs = 0;
  bool ok = true;
  for (int i = 1; i < argc; i++) {
    std::string arg = argv[i];
    if (arg.empty() || arg[0] == '-')
      continue;
    std::error_code error;
    if (std::filesystem::is_directory(arg, error)) {
      std::vector<std::string> files;
      for (const auto &entry : std::filesystem::directory_iterator(arg, error)) {
        if (entry.is_regular_file(error))
          files.push_back(entry.path().string());
      }
      std::sort(files.begin(), files.end());
      for (const auto &f : files) {
        ok = RunFile(f) && ok;
        inputs++;
      }
    }
    else {
      ok = RunFile(arg) && ok;
      inputs++;
    }
  }
  printf("replay: %d inputs\n", inputs);
  if (inputs == 0) {
    fprintf(stderr, "replay: no inputs\n");
    return 1;
  }
  return ok ? 0 : 1;
}
