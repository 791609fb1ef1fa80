/*
 * Supplies an "effects" family that lists no items and makes no pictures.
 */
#include "Art.h"
namespace art {
Family effectsFamily() { return {"effects", "", {}, [] { return std::vector<Picture>{}; }}; }
}
