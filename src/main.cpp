// Brisklane: registers the data pack beside the program and runs the game.
//
// Until the game's own canvas arrives, the canvas shows the sprites of the
// top-level resource list, or the game's title when the list has none.

#include "media/Font.h"
#include "media/FontMetrics.h"
#include "media/Graphics.h"
#include "shell/GameCanvas2.h"
#include "shell/GameMain.h"
#include "shell/MyFrame.h"
#include "sprites/Sprite.h"

namespace {

// The game's title in large letters, centred on the canvas.
class TitleSprite : public Sprite {
    LANG_CLASS(TitleSprite, Sprite)

    TitleSprite(const lang::String& title, int canvasWidth, int canvasHeight) : title_(title) {
        font_ = new Font(Font::BOLD, Font::getDefaultFaceName(), 56);
        const int w = font_->isValid() ? font_->getFontMetrics()->stringWidth(title_) : 0;
        width = w;
        height = 80;
        x = (canvasWidth - w) / 2;
        y = (canvasHeight - height) / 2;
        repaint();
    }
    ~TitleSprite() override { font_->release(); }

    void paint(Graphics* g) override {
        if (!isShown() || !font_->isValid()) return;
        g->setFont(font_);
        g->setColor(lang::Color(0xFFE8B84Au));
        g->drawString(title_, x, y + 60);
        g->setFont(nullptr);
    }

private:
    lang::String title_;
    Font* font_ = nullptr;
};

class StartCanvas : public GameCanvas2 {
    LANG_CLASS(StartCanvas, GameCanvas2)

    void resourcesLoaded(DataLoader* loader) override {
        bool anyVisible = false;
        for (int i = 0; Sprite* s = getSpriteAt(i); ++i) {
            anyVisible = anyVisible || s->isVisible();
            s->release();
        }
        if (!anyVisible) {
            const lang::Dimension size = getSize();
            lang::ScopedRef<TitleSprite> title(
                new TitleSprite(lang::String::getText("IDS_GAMETITLE"), size.width, size.height));
            addLayerSprite(title.get());
        }
        GameCanvas2::resourcesLoaded(loader);
    }
};

}  // namespace

int main() {
    MyFrame::setCanvasFactory([] { return new StartCanvas(); });
    return gameMain("Brisklane.bin");
}
