#include "Art.h"
namespace art {
Family jewelsFamily() { return {"jewels", "", {}, [] { return std::vector<Picture>{}; }}; }
Family tilesFamily() { return {"tiles", "", {}, [] { return std::vector<Picture>{}; }}; }
Family effectsFamily() { return {"effects", "", {}, [] { return std::vector<Picture>{}; }}; }
}
