/*
 * libFuzzer entry that passes each input unchanged to imageFuzzInput.
 */
#include "ImageFuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { return imageFuzzInput(data, size); }
