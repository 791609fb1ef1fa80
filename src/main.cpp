// Brisklane: registers the data pack beside the program and runs the game.
#include "game/canvas/SkeletonCanvas.h"
#include "shell/GameMain.h"
#include "shell/MyFrame.h"

int main() {
    MyFrame::setCanvasFactory([] { return new SkeletonCanvas(); });
    return gameMain("Brisklane.bin");
}
