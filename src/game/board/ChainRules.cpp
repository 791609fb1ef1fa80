/*
 * Judges and values chains written one letter per jewel. isChainValid walks the letters once: each
 * colour or pair letter is checked against both its neighbours, while a crystal only checks that
 * the nearest earlier non-crystal letter can bridge to the letter after it. The score and meter
 * tables depend on length alone, and the counting helpers scan the letters without checking
 * validity. Every lang::String and char-pointer overload turns its text into a string_view and
 * calls the view version.
 */
#include "game/board/ChainRules.h"

#include <array>
#include <climits>

#include "game/board/JewelKind.h"
#include "lang/String.h"

namespace board {

namespace {

std::string_view view(const lang::String& s) { return {s.c_str(), static_cast<std::size_t>(s.length())}; }

// A null pointer gives an empty view, so each const char* overload treats null as the empty chain.
std::string_view view(const char* s) { return s ? std::string_view(s) : std::string_view(); }

// Letters that a crystal carries across: anything matches a rainbow or a
// crystal; only two different colours, two different pairs, or a pair and a
// colour outside it clash. Letters of no class (rocks) match anything.
bool compatible(char x, char y) {
    // Only used across a crystal, with x the letter before it and y the letter after: "a-1" passes
    // because pair 1 holds 'a', while "a-b" fails as two different colours.
    if (x == y || x == RAINBOW_LETTER || y == RAINBOW_LETTER || x == CRYSTAL_LETTER || y == CRYSTAL_LETTER) return true;
    if (isColourLetter(x) && isColourLetter(y)) return false;
    if (isPairLetter(x) && isPairLetter(y)) return false;
    if (isPairLetter(x) && isColourLetter(y)) return pairHoldsColour(x, y);
    if (isColourLetter(x) && isPairLetter(y)) return pairHoldsColour(y, x);
    return true;
}

// A colour or pair letter at `self` may stand next to `other`.
bool neighbourAllowed(char self, char other) {
    // A rainbow, crystal or rock next to a colour passes because it is not a colour letter, so
    // "a*b" is valid.
    if (isColourLetter(self)) return !isColourLetter(other) || other == self;
    if (isPairLetter(self)) {
        if (isColourLetter(other)) return pairHoldsColour(self, other);
        if (isPairLetter(other)) return other == self;
    }
    return true;
}

}  // namespace

bool pairHoldsColour(char pair, char colour) {
    switch (pair) {
    case '1': return colour == 'a' || colour == 'b';
    case '2': return colour == 'c' || colour == 'd';
    case '3': return colour == 'g' || colour == 'f';
    default: return false;
    }
}

char jewelLetter(int code) {
    switch (code) {
    case JEWEL_CRYSTAL: return CRYSTAL_LETTER;
    case JEWEL_RAINBOW: return RAINBOW_LETTER;
    case JEWEL_PAIR_AB: return '1';
    case JEWEL_PAIR_CD: return '2';
    case JEWEL_PAIR_GF: return '3';
    default:
        // Colours 1..7 land on "a".."g"; unsigned arithmetic keeps any
        // other code well defined.
        return static_cast<char>(static_cast<unsigned char>(static_cast<unsigned>(code) + 96u));
    }
}

bool isChainValid(std::string_view s) {
    const std::size_t n = s.size();
    bool haveCarried = false;  // a letter other than "-" seen before position i
    char carried = 0;  // the nearest such letter
    for (std::size_t i = 0; i < n; ++i) {
        const char c = s[i];
        // Crystals never become the carried letter, so a run of them is bridged by the letter
        // before the run: in "a--b" the second crystal still compares 'a' with 'b' and fails. A
        // chain opening with crystals has nothing carried, so "-b" passes.
        if (c == CRYSTAL_LETTER) {
            if (i + 1 < n && haveCarried && !compatible(carried, s[i + 1])) return false;
            continue;
        }
        if (i > 0 && !neighbourAllowed(c, s[i - 1])) return false;
        if (i + 1 < n && !neighbourAllowed(c, s[i + 1])) return false;
        haveCarried = true;
        carried = c;
    }
    return true;
}

int chainBaseScore(int n) {
    if (n <= 0) return 0;
    if (n <= 3) return n;
    // Each piece carries on from the last: 5 gives 9, 6 gives 10, 10 gives 28, 11 gives 19. The
    // long long keeps 16 * n - 300 from overflowing for huge n before the clamp to INT_MAX.
    const long long len = n;
    long long base;
    if (n <= 5) base = 3 * len - 6;
    else if (n <= 7) base = 5 * len - 20;
    else if (n <= 10) base = 7 * len - 42;
    else if (n <= 15) base = 9 * len - 80;
    else if (n <= 18) base = 11 * len - 150;
    else if (n <= 20) base = 13 * len - 216;
    else base = 16 * len - 300;
    return base > INT_MAX ? INT_MAX : static_cast<int>(base);
}

int meterGainForLength(int n) {
    static constexpr std::array<int, 14> kShort = {2, 9, 18, 22, 29, 44, 50, 60, 65, 68, 70, 72, 75, 80};  // n = 2..15
    // Lengths 0, 1 and below get the same 80 as a 15-jewel chain; n = 2 reads index 0 and gives 2.
    if (n < 2) return 80;
    if (n <= 15) return kShort[static_cast<std::size_t>(n - 2)];
    if (n <= 20) return 90;
    if (n <= 25) return 100;
    if (n <= 30) return 125;
    return 200;
}

int distinctColourCount(std::string_view letters) {
    bool seen[7] = {};
    int count = 0;
    for (char c : letters) {
        if (!isColourLetter(c)) continue;
        // The index c - 'a' stays within 0..6 because only colour letters reach this line.
        bool& s = seen[c - 'a'];
        if (!s) {
            s = true;
            ++count;
        }
    }
    return count;
}

bool crystalCountAtLeastFive(std::string_view letters) {
    int crystals = 0;
    for (char c : letters)
        if (c == CRYSTAL_LETTER && ++crystals >= 5) return true;
    return false;
}

bool isChainValid(const lang::String& letters) { return isChainValid(view(letters)); }
bool isChainValid(const char* letters) { return isChainValid(view(letters)); }
int distinctColourCount(const lang::String& letters) { return distinctColourCount(view(letters)); }
int distinctColourCount(const char* letters) { return distinctColourCount(view(letters)); }
bool crystalCountAtLeastFive(const lang::String& letters) { return crystalCountAtLeastFive(view(letters)); }
bool crystalCountAtLeastFive(const char* letters) { return crystalCountAtLeastFive(view(letters)); }

}  // namespace board
