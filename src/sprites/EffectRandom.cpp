/*
 * One generator, built on first use and then shared by every caller.
 */
#include "sprites/EffectRandom.h"

lang::Random& effectRandom() {
    static lang::Random generator;
    return generator;
}
