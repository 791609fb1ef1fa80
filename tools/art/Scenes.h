// Shared pieces of the screen pictures (HUD, menu, dialogs, portraits, comics):
// lettering, navy glass panels, button strips, the night city and the bust
// portraits of the commissioner and the twenty suspects.
#ifndef BRISKLANE_TOOLS_ART_SCENES_H
#define BRISKLANE_TOOLS_ART_SCENES_H

#include <string>
#include <vector>

#include "Art.h"

namespace art {

// --- lettering ---
enum class Type { Serif, Sans, SansBold };
enum class Align { Left, Centre, Right };

struct Lettering {
    Type type = Type::Serif;
    double px = 24;
    Rgb fill = palette::gold;
    Rgb fillLow = palette::goldShadow;  // gradient bottom colour (same as fill for flat)
    double outline = 0;  // dark outline width, 0 = none
    Rgb outlineColour = palette::night;
    double shadow = 0.6;  // soft drop shadow opacity, 0 = none
};

// Draws text with its baseline at y, aligned around x. Returns the width.
double letter(cairo_t* cr, const std::string& text, double x, double y, Align align, const Lettering& l);
double textWidth(cairo_t* cr, const std::string& text, const Lettering& l);

// --- panels and buttons ---
// Navy glass (night at ~85 %) with a 2 px gold border and 10 px corners.
void glassPanel(cairo_t* cr, double x, double y, double w, double h, double radius = 10, double opacity = 0.86);
// Cream paper with a soft grain and a faint edge.
void paperCard(cairo_t* cr, double x, double y, double w, double h, double radius, std::uint32_t seed);
// A speech bubble: rounded body with a tail toward (tx, ty); cream or glass.
void speechBubble(cairo_t* cr, double x, double y, double w, double h, double tx, double ty, bool glass);

// Button frames left to right: 0 normal, 1 hover (brighter glow), 2 pressed
// (one pixel lower), 3 disabled (dim).
constexpr int kButtonFrames = 4;
Picture buttonStrip(const std::string& name, const std::string& label, int w, int h, double px = 20);

// --- night city ---
void nightSky(cairo_t* cr, double w, double h, Rgb top, Rgb bottom);
void stars(cairo_t* cr, double w, double h, int count, std::uint32_t seed);
void moon(cairo_t* cr, double x, double y, double r);
// Rooftop silhouettes along the bottom band [y0, h]; lit windows in warm gold.
struct Window {
    double x, y, w, h;
};
std::vector<Window> rooftops(cairo_t* cr, double w, double y0, double h, Rgb colour, double windowChance,
                             std::uint32_t seed, double minHeight = 40, double maxHeight = 140);
void softCloud(cairo_t* cr, double cx, double cy, double w, double h, double alpha, std::uint32_t seed);
void vignette(cairo_t* cr, double w, double h, double strength);
void rain(cairo_t* cr, double w, double h, int drops, double alpha, std::uint32_t seed);

// --- portraits ---
enum class Hair { Short, Bald, Long, Bun, Ponytail, Curly, Slick, Crop };
enum class Clothes { Jacket, Sweater, Shirt, Coat, Dress, Uniform, Leotard };

struct Bust {
    Rgb skin, hair, clothes, shirt;
    Hair hairStyle = Hair::Short;
    Clothes wear = Clothes::Jacket;
    double faceW = 30, faceH = 35;  // head half-width and half-height
    bool feminine = false;  // lashes and lipstick
    bool old = false;  // wrinkles
    bool smile = true;
    // The clue features (see assets/README.md, the suspect table).
    bool redScarf = false, roundGlasses = false, moustache = false, goldEarring = false, flatCap = false,
         bowTie = false, topHat = false, beard = false, stripes = false, monocle = false, flower = false,
         greyHair = false, pearls = false, pipe = false, pencil = false, plaster = false, braces = false,
         ponytail = false, redHair = false, medal = false;
    // Trade details (not clue features).
    bool violin = false, soot = false, paint = false, brokenNose = false, policeCap = false, walrus = false,
         silhouette = false;
};

// Draws the bust with its head centre at (cx, cy), scaled by k.
void drawBust(cairo_t* cr, const Bust& b, double cx, double cy, double k);
// Only the hats of a bust, around the head centre at the origin (unscaled).
void drawHeadwear(cairo_t* cr, const Bust& b);
// Suspect n = 1..20 and the commissioner.
Bust suspectBust(int n);
Bust commissionerBust();
// A bust drawn with only the clue feature c = 1..20 (for clue cards).
Bust clueBust(int c);

// Suspect portrait card (frame, night backdrop, bust), kThiefW x kThiefH.
constexpr int kThiefW = 150, kThiefH = 200;
void portraitCard(Surface& s, const Bust& b, std::uint32_t seed);

Picture withPicture(const std::string& name, int w, int h, const std::function<void(Surface&)>& draw);

}  // namespace art

#endif
