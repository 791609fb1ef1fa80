// The families of screen pictures, in the order `brisklane-art list` shows them.
#include "Art.h"

namespace art {

Family detectiveFamily();

std::vector<Family> screenFamilies() { return {detectiveFamily()}; }

}  // namespace art
