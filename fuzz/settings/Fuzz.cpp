// libFuzzer entry; the work is in Target.cpp, which the corpus regression test shares.
#include "Target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { return fuzzSettings(data, size); }
