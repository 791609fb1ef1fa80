// The families of screen pictures, in the order `brisklane-art list` shows them.
#include "Art.h"

namespace art {

Family detectiveFamily();
Family hudFamily();
Family dialogsFamily();
Family trophiesFamily();
Family scenesFamily();
Family comicsFamily();
Family instructionsFamily();

std::vector<Family> screenFamilies() {
    return {scenesFamily(),    hudFamily(),    dialogsFamily(),     trophiesFamily(),
            detectiveFamily(), comicsFamily(), instructionsFamily()};
}

}  // namespace art
