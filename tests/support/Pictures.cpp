#include "Pictures.h"

namespace testsupport {

Image* solidPicture(int w, int h, std::uint32_t argb, bool alpha) {
    Image* img = new Image(w, h, 0);
    std::uint32_t* px = img->pixelData();
    for (int i = 0; i < w * h; ++i) px[i] = argb;
    img->setHasAlpha(alpha);
    return img;
}

std::uint32_t& pixelAt(Image* img, int x, int y) { return img->pixelData()[y * img->getWidth() + x]; }

DrawTarget::DrawTarget(int w, int h) : image(solidPicture(w, h, 0xFF000000u, false)), g(new GraphicsI(image)) {}

DrawTarget::~DrawTarget() {
    g->release();
    image->release();
}

}  // namespace testsupport
