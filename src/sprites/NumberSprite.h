// A number drawn from a strip of equal digit cells, which can count up or down
// to a new value over several ticks.
//
// Strip: 10 cells "0".."9" in the digits-only format; otherwise 15 cells:
// 0 time separator, 1 minus, 2 the sign before positive signed and money
// values, 3 and 4 the separator pictures (3 for a ',' mark, 4 for '.'), then
// "0".."9". The cell width is the strip's width / 10 or / 15.
//
// Formats: default (thousands separators), digits only, money (the value in
// hundredths; whole amounts of at least 100 drop the cents), time (the value
// is hours * 10000 + minutes * 100 + seconds, separator every two digits),
// signed (a sign cell before positive values). Separators follow the user's
// locale: the thousands mark is left out when it is a blank or 0xA0.
//
// Virtual operations added after AnimateSprite's, in this order:
//   setSeconds, countTo.
#ifndef BRISKLANE_SPRITES_NUMBERSPRITE_H
#define BRISKLANE_SPRITES_NUMBERSPRITE_H

#include <vector>

#include "sprites/AnimateSprite.h"

class NumberSprite : public AnimateSprite {
    LANG_CLASS(NumberSprite, AnimateSprite)

    enum Format { DEFAULT = 0, DIGITS_ONLY = 1, MONEY = 2, TIME = 3, SIGNED = 4 };

    // Symbol cells of the 15-cell strip; digit d is cell DIGIT0 + d.
    static constexpr int CELL_TIME = 0;
    static constexpr int CELL_MINUS = 1;
    static constexpr int CELL_PLUS = 2;
    static constexpr int CELL_COMMA = 3;
    static constexpr int CELL_POINT = 4;
    static constexpr int DIGIT0 = 5;
    static constexpr int NO_CELL = -1;

    explicit NumberSprite(int format = DEFAULT);

    // image: the strip; numbers: x, y, [alignment], [value], [format],
    // [spacing between digits], [minimum digit count].
    void init(lang::ObjectArray* images, lang::IntArray* numbers) override;
    void paint(Graphics* g) override;
    // Counting, then the animation of AnimateSprite.
    bool update(int tick, lang::Rectangle& area, lang::Region* region) override;
    Sprite* clone() override;
    lang::Rectangle getBounds() override;
    // The strip: sets the cell width.
    void setImage(Image* image) override;
    bool containsOpaque(int x, int y) override;

    // Time format: shows h * 10000 + m * 100 + s of the count; other formats
    // the count itself. Immediate.
    virtual void setSeconds(int seconds);
    // Counts from the shown value to value, a step per tick; the step starts
    // at 1 and grows by a fifth plus one each tick, halved near the target.
    virtual void countTo(int value);

    // Immediate; stops counting.
    void setValue(int value);
    int getValue() const { return value; }
    int getCountTarget() const { return counting ? target : value; }
    bool isCounting() const { return counting; }
    void setFormat(int format);
    int getFormat() const { return format; }
    void setAlignment(int alignment);
    int getAlignment() const { return alignment; }
    void setSpacing(int spacing);
    int getSpacing() const { return spacing; }
    void setMinDigits(int n);
    int getMinDigits() const { return minDigits; }
    int getCellWidth() const { return cellWidth; }

    // The cells that show value in format, left to right (digits as
    // DIGIT0 + d even in the digits-only strip), with the given marks.
    static std::vector<int> cellsFor(int value, int format, int minDigits, char thousandsMark, char decimalMark);
    // The cells of this sprite's value with the locale's marks.
    std::vector<int> cells() const;

    // The locale's marks (Windows-1252), read once per process; tests may
    // replace them (0 restores the locale's).
    static char thousandsMark();
    static char decimalMark();
    static void setLocaleMarks(char thousands, char decimal);

private:
    void relayout();
    int cellCount() const { return format == DIGITS_ONLY ? 10 : 15; }
    int alignedX() const;

    int value = 0;
    int drawnWidth = 0;
    int alignment = 0;
    int minDigits = 0;
    int spacing = 0;
    int format = DEFAULT;
    int target = 0;
    bool counting = false;
    int step = 0;
    int cellWidth = 0;
};

#endif
