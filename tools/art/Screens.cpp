// The families of screen pictures, in the order `brisklane-art list` shows them.
#include "Art.h"

namespace art {

Family detectiveFamily();
Family hudFamily();
Family dialogsFamily();
Family trophiesFamily();

std::vector<Family> screenFamilies() { return {hudFamily(), dialogsFamily(), trophiesFamily(), detectiveFamily()}; }

}  // namespace art
