// The random sources shared by the effect sprites: one process-wide
// generator for whole-number draws and the calling thread's real source.
#ifndef BRISKLANE_SPRITES_EFFECTRANDOM_H
#define BRISKLANE_SPRITES_EFFECTRANDOM_H

#include "lang/Random.h"

// The process-wide generator of the sprite effects (nextInt(n) gives 0..n).
lang::Random& effectRandom();

// A real number in [0, 1) from the calling thread's source.
inline double effectFraction() { return lang::randomFraction(); }

#endif
