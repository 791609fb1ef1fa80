// The families of screen pictures, in the order `brisklane-art list` shows them.
#include "Art.h"

namespace art {

Family detectiveFamily();
Family hudFamily();

std::vector<Family> screenFamilies() { return {hudFamily(), detectiveFamily()}; }

}  // namespace art
