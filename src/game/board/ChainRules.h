#ifndef BRISKLANE_GAME_BOARD_CHAINRULES_H
#define BRISKLANE_GAME_BOARD_CHAINRULES_H

#include <string_view>

namespace lang {
class String;
}

// Pure rules that judge and value a chain. A chain is written as one letter
// per jewel: "a".."g" colours, "-" crystal, "*" rainbow, "1".."3" two-colour
// jewels (1 = a/b, 2 = c/d, 3 = g/f). Any other byte (a rock's letter, for
// instance) belongs to no class and restricts nothing.

namespace board {

inline constexpr char CRYSTAL_LETTER = '-';
inline constexpr char RAINBOW_LETTER = '*';

constexpr bool isColourLetter(char c) { return c >= 'a' && c <= 'g'; }
constexpr bool isPairLetter(char c) { return c >= '1' && c <= '3'; }

// True when colour letter `colour` is one of the two colours of pair letter `pair`.
bool pairHoldsColour(char pair, char colour);

// The chain letter of a jewel code. Codes without a letter of their own map to
// the byte code + 96 (taken modulo 256).
char jewelLetter(int code);

// Whether the letters form a chain that may be submitted. Empty is valid.
// The letter functions take a view, a lang::String or a zero-terminated text
// (null counts as empty).
bool isChainValid(std::string_view letters);
bool isChainValid(const lang::String& letters);
bool isChainValid(const char* letters);

// Base value of a chain of `length` jewels; the chain scores 20 times this.
// Not monotonic (7 -> 15, 8 -> 14). Lengths below 0 count as 0.
int chainBaseScore(int length);

// Treasure-meter gain of a chain of `length` jewels.
int meterGainForLength(int length);

// Number of different colour letters "a".."g" in the chain.
int distinctColourCount(std::string_view letters);
int distinctColourCount(const lang::String& letters);
int distinctColourCount(const char* letters);

// True when the chain holds five or more crystals.
bool crystalCountAtLeastFive(std::string_view letters);
bool crystalCountAtLeastFive(const lang::String& letters);
bool crystalCountAtLeastFive(const char* letters);

}  // namespace board

#endif
