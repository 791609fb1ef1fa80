// The rules of a case: which suspects a clue can describe, which clues a
// level can still award, and how five clues become six suspects with one
// thief among them.
//
// Suspects and clues are numbered 1..20. Clue c describes one suspect of its
// pair: (2c - 1, 2c) for c <= 10, (c - 10, c) for c > 10; every suspect
// belongs to exactly two pairs. A case lays five clues beside six suspects:
// for each clue one suspect of its pair, and the thief, who belongs to the
// pair of none of the five clues.
//
// rand(n) below is a draw from 0 to n inclusive (lang::Random::nextInt).
#ifndef BRISKLANE_GAME_DETECTIVE_CASERULES_H
#define BRISKLANE_GAME_DETECTIVE_CASERULES_H

#include <functional>
#include <vector>

#include "lang/String.h"

class User;
namespace lang {
class Random;
}  // namespace lang

namespace detective {

inline constexpr int SUSPECT_COUNT = 20;
inline constexpr int CLUE_COUNT = 20;
inline constexpr int CASE_CLUES = 5;
inline constexpr int CASE_SUSPECTS = 6;

struct CluePair {
    int a = 0;
    int b = 0;
};

bool isClue(int clue);
bool isSuspect(int suspect);
// The pair of a clue; {0, 0} for a number outside 1..20.
CluePair cluePair(int clue);
// The suspect belongs to the clue's pair.
bool describes(int clue, int suspect);

// A draw from 0 to n inclusive.
using RandFn = std::function<int(int)>;
RandFn randOf(lang::Random& random);

// 8 x size swaps of the entries at rand(size - 1) and rand(size - 1). When
// follow is given, it keeps pointing at the same entry.
void stir(std::vector<int>& values, const RandFn& rand, int* follow = nullptr);

// The clues a level can award, in the order found (not stirred): for each
// suspect not among the past suspects, each clue not among the past clues
// whose pair holds that suspect, unless both suspects of its pair are
// already covered. Covered: in the pair of a past clue or of a clue already
// taken, or a past thief. Counting the past thieves as covered makes every
// clue bring a suspect who can still stand in a line-up, so a case never
// shows a suspect twice or a thief already caught.
std::vector<int> availableClues(const std::vector<int>& pastClues, const std::vector<int>& pastSuspects);

// The five clues of a case: the usable entries of source in order (numbers
// 1..20, no repeats, each bringing a suspect not yet covered), topped up in
// clue order when fewer than five are usable. When the past thieves leave no
// way to complete five, they are set aside and *pastIgnored is set.
std::vector<int> caseClues(const std::vector<int>& source, const std::vector<int>& pastSuspects,
                           bool* pastIgnored = nullptr);

struct Case {
    std::vector<int> clues;  // five clue numbers
    std::vector<int> suspects;  // six suspect numbers, in screen order
    int thief = -1;  // position of the thief in suspects
    int thiefNumber() const { return thief >= 0 && thief < int(suspects.size()) ? suspects[thief] : -1; }
};

// A new case from the clues won: for each clue with pair (a, b) b when
// rand(3) is 1, else a, the other one when the chosen one has left the
// pool (suspects 1..20 without the past thieves); both leave the pool. The
// pool is stirred and its first entry is the thief; the six are stirred
// with the thief's position kept.
Case buildCase(const std::vector<int>& clueSource, const std::vector<int>& pastSuspects, const RandFn& rand);

// Five distinct clues, six distinct suspects, the thief's position 0..5, the
// thief in the pair of no clue and every other suspect in the pair of one.
bool isSolvableCase(const Case& c);

// Index of the first clue whose pair holds the suspect, or -1.
int clearingClue(const std::vector<int>& clues, int suspect);

// The clues the coming level can award, stirred with random. Reads
// "PASTCLUES" and "PASTSUSPECTS" of the profile; with no store or profile
// both are empty.
std::vector<int> rebuildAvailableClues(User* store, const lang::String& profile, lang::Random& random);

}  // namespace detective

#endif
