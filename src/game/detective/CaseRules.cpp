/*
 * Clues and suspects are numbers 1..20, and cases are built from them. availableClues lists what a
 * level may award given past clues and past thieves. caseClues picks five usable clues from a
 * source and tops up in clue order. buildCase takes one suspect from each clue's pair, draws the
 * thief from the suspects left over and stirs the six. isSolvableCase checks a case's shape and
 * the rule that only the thief matches no clue. All randomness passes through a RandFn, so a
 * scripted source can drive every draw.
 */
#include "game/detective/CaseRules.h"

#include <algorithm>

#include "game/flow/SavedProgress.h"
#include "lang/Random.h"

namespace detective {

namespace {

bool listed(const std::vector<int>& values, int v) {
    return std::find(values.begin(), values.end(), v) != values.end();
}

// Suspects marked in a 1-based table.
struct SuspectSet {
    // Index 0 is unused so suspect numbers index directly; numbers outside 1..20 are never stored
    // and never reported, so the {0, 0} pair of a bad clue adds nothing.
    bool has[SUSPECT_COUNT + 1] = {};
    bool contains(int s) const { return isSuspect(s) && has[s]; }
    void add(int s) {
        if (isSuspect(s)) has[s] = true;
    }
    void addPair(int clue) {
        const CluePair p = cluePair(clue);
        add(p.a);
        add(p.b);
    }
};

// Takes clues from candidates in order while each brings an uncovered suspect.
void takeUsable(const std::vector<int>& candidates, std::vector<int>& out, SuspectSet& covered) {
    for (int c : candidates) {
        // Stops at five even in the middle of the list, so later candidates are ignored.
        if (int(out.size()) >= CASE_CLUES) return;
        if (!isClue(c) || listed(out, c)) continue;
        const CluePair p = cluePair(c);
        // A clue whose two suspects are both covered cannot bring a fresh face. Example: once clue
        // 2 has taken (3, 4), clue 13 with pair (3, 13) is still kept for 13, but it would be
        // skipped if 13 were covered too.
        if (covered.contains(p.a) && covered.contains(p.b)) continue;
        out.push_back(c);
        covered.addPair(c);
    }
}

// Past thieves count as covered from the start; entries of source go first, then clues 1..20 in
// order fill any gap.
std::vector<int> fiveClues(const std::vector<int>& source, const std::vector<int>& past) {
    SuspectSet covered;
    for (int s : past) covered.add(s);
    std::vector<int> out;
    takeUsable(source, out, covered);
    std::vector<int> all;
    for (int c = 1; c <= CLUE_COUNT; ++c) all.push_back(c);
    takeUsable(all, out, covered);
    return out;
}

}  // namespace

bool isClue(int clue) { return clue >= 1 && clue <= CLUE_COUNT; }
bool isSuspect(int suspect) { return suspect >= 1 && suspect <= SUSPECT_COUNT; }

CluePair cluePair(int clue) {
    if (!isClue(clue)) return {};
    // Clue 4 gives (7, 8), so the first ten pair neighbours; clue 14 gives (4, 14), so the rest
    // pair a suspect with the one ten above.
    if (clue <= 10) return {2 * clue - 1, 2 * clue};
    return {clue - 10, clue};
}

bool describes(int clue, int suspect) {
    const CluePair p = cluePair(clue);
    return isSuspect(suspect) && (p.a == suspect || p.b == suspect);
}

RandFn randOf(lang::Random& random) {
    return [&random](int n) { return random.nextInt(n); };
}

void stir(std::vector<int>& values, const RandFn& rand, int* follow) {
    const int n = static_cast<int>(values.size());
    if (n == 0) return;
    // Indices come from rand(n - 1), which draws 0..n-1; with n == 1 every draw is 0 and nothing
    // moves.
    for (int k = 0; k < 8 * n; ++k) {
        // Draws outside the range (a scripted source) are folded back in.
        const int i = std::clamp(rand(n - 1), 0, n - 1);
        const int j = std::clamp(rand(n - 1), 0, n - 1);
        std::swap(values[i], values[j]);
        // When i == j the swap does nothing and follow keeps its value in either branch.
        if (follow) {
            if (*follow == i) *follow = j;
            else if (*follow == j) *follow = i;
        }
    }
}

std::vector<int> availableClues(const std::vector<int>& pastClues, const std::vector<int>& pastSuspects) {
    std::vector<int> out;
    SuspectSet covered;
    // The pairs of past clues count as covered before any new clue is weighed.
    for (int c : pastClues) covered.addPair(c);
    for (int s : pastSuspects) covered.add(s);
    for (int s = 1; s <= SUSPECT_COUNT; ++s) {
        // A past thief is never the suspect being searched for, but a clue reached through another
        // suspect can still hold a past thief as its partner.
        if (listed(pastSuspects, s)) continue;
        for (int o = 1; o <= CLUE_COUNT; ++o) {
            if (listed(pastClues, o) || !describes(o, s) || listed(out, o)) continue;
            const CluePair p = cluePair(o);
            if (covered.contains(p.a) && covered.contains(p.b)) continue;
            out.push_back(o);
            covered.addPair(o);
        }
    }
    return out;
}

std::vector<int> caseClues(const std::vector<int>& source, const std::vector<int>& pastSuspects, bool* pastIgnored) {
    std::vector<int> out = fiveClues(source, pastSuspects);
    bool ignored = false;
    // With the past set aside at most eight suspects are covered before the fifth pick, and every
    // uncovered suspect has a clue, so this second try always yields five.
    if (int(out.size()) < CASE_CLUES) {
        out = fiveClues(source, {});
        ignored = true;
    }
    if (pastIgnored) *pastIgnored = ignored;
    return out;
}

Case buildCase(const std::vector<int>& clueSource, const std::vector<int>& pastSuspects, const RandFn& rand) {
    Case result;
    bool pastIgnored = false;
    result.clues = caseClues(clueSource, pastSuspects, &pastIgnored);
    std::vector<int> pool;
    for (int s = 1; s <= SUSPECT_COUNT; ++s)
        if (pastIgnored || !listed(pastSuspects, s)) pool.push_back(s);
    for (int c : result.clues) {
        const CluePair p = cluePair(c);
        // rand(3) draws 0..3, so b is chosen one time in four.
        int chosen = rand(3) == 1 ? p.b : p.a;
        if (!listed(pool, chosen)) chosen = chosen == p.a ? p.b : p.a;
        // Both suspects of a pair leave the pool, so a thief drawn from it belongs to no clue's
        // pair.
        std::erase(pool, p.a);
        std::erase(pool, p.b);
        result.suspects.push_back(chosen);
    }
    stir(pool, rand);
    int thief = pool.empty() ? -1 : pool.front();
    if (thief < 0) {
        // Every free suspect was a thief before: take one who wears none of
        // the five clues' features.
        std::vector<int> others;
        for (int s = 1; s <= SUSPECT_COUNT; ++s)
            if (std::none_of(result.clues.begin(), result.clues.end(), [s](int c) { return describes(c, s); }))
                others.push_back(s);
        stir(others, rand);
        // Five clues cover at most ten suspects, so others always holds at least ten and the 1 is
        // never reached.
        thief = others.empty() ? 1 : others.front();
    }
    result.suspects.push_back(thief);
    // The thief is appended last, so its position starts at 5 and stir follows it through every
    // swap.
    result.thief = static_cast<int>(result.suspects.size()) - 1;
    stir(result.suspects, rand, &result.thief);
    return result;
}

bool isSolvableCase(const Case& c) {
    if (int(c.clues.size()) != CASE_CLUES || int(c.suspects.size()) != CASE_SUSPECTS) return false;
    if (c.thief < 0 || c.thief >= CASE_SUSPECTS) return false;
    for (int i = 0; i < CASE_CLUES; ++i) {
        if (!isClue(c.clues[i])) return false;
        for (int k = 0; k < i; ++k)
            if (c.clues[k] == c.clues[i]) return false;
    }
    for (int i = 0; i < CASE_SUSPECTS; ++i) {
        if (!isSuspect(c.suspects[i])) return false;
        for (int k = 0; k < i; ++k)
            if (c.suspects[k] == c.suspects[i]) return false;
        const bool described = clearingClue(c.clues, c.suspects[i]) >= 0;
        // The case fails if the thief matches a clue or any other suspect matches none.
        if (described == (i == c.thief)) return false;
    }
    return true;
}

int clearingClue(const std::vector<int>& clues, int suspect) {
    for (int j = 0; j < int(clues.size()); ++j)
        if (describes(clues[j], suspect)) return j;
    return -1;
}

std::vector<int> rebuildAvailableClues(User* store, const lang::String& profile, lang::Random& random) {
    std::vector<int> pastClues, pastSuspects;
    if (store) {
        SavedProgress progress(store);
        if (progress.setProfile(profile)) {
            pastClues = progress.getPastClues();
            pastSuspects = progress.getPastSuspects();
        }
    }
    std::vector<int> clues = availableClues(pastClues, pastSuspects);
    // Stirred so the clues a level awards do not come in suspect order.
    stir(clues, randOf(random));
    return clues;
}

}  // namespace detective
