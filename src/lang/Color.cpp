/*
 * Defines the shared black and white constants, built at compile time.
 */
#include "lang/Color.h"

namespace lang {

constinit const Color Color::black(0, 0, 0);
constinit const Color Color::white(255, 255, 255);

}  // namespace lang
