// The AVX2 forms of the faded, tinted, additive and shadow rows. This file is
// compiled for AVX2 (see src/CMakeLists.txt); PixelBlit.cpp calls into it only
// when the processor has AVX2.
#include "media/PixelKernels.h"

namespace pixel {

#if defined(__AVX2__)
const ModKernels* avx2ModKernels() { return &kern::VectorKernels<kern::V256>::table; }
#else
const ModKernels* avx2ModKernels() { return nullptr; }
#endif

}  // namespace pixel
