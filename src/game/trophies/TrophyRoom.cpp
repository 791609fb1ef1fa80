/*
 * Shows the trophy room from the saved profile. resourcesLoaded fills the child and text arrays;
 * show colours the trophies, reveals the reached ranks and writes the best values. Pointer moves
 * feed hoverText, whose answer replaces the line only when it changes. resourcesLoaded must run
 * first, and without setStore, show uses a best score of 0 and no trophies earned.
 */
#include "game/trophies/TrophyRoom.h"

#include "game/flow/SavedProgress.h"
#include "sprites/Event.h"
#include "sprites/NewFontSprite.h"
#include "sprites/NumberSprite.h"

using lang::String;

namespace {

// A point counts only for a present, visible sprite, so hidden ranks give no line.
bool over(Sprite* s, int x, int y) { return s && s->isVisible() && s->getBounds().contains(x, y); }

void setText(Sprite* s, const String& text) {
    if (!s) return;
    if (s->isInstanceOf("NewFontSprite")) static_cast<NewFontSprite*>(s)->setText(text);
}

}  // namespace

TrophyRoom::TrophyRoom() = default;
TrophyRoom::~TrophyRoom() = default;

void TrophyRoom::setStore(User* store) { progress_ = std::make_unique<SavedProgress>(store); }

void TrophyRoom::resourcesLoaded(DataLoader* loader) {
    DialogSprite::resourcesLoaded(loader);
    lang::Synchronized guard(this, true);
    for (int r = 0; r < trophies::RANK_COUNT; ++r) {
        // Rank r reads child "RankSmall" r + 1 but text "IDS_RANK" r, so rank 0 pairs RankSmall1
        // with IDS_RANK0.
        rank_[r] = findChild(String("RankSmall") + (r + 1));
        rankName_[r] = String::getText(String("IDS_RANK") + r);
    }
    for (int n = 1; n <= trophies::TROPHY_COUNT; ++n) {
        trophy_[n - 1] = findChild(String("Trophy") + n);
        // Each trophy's line is its upper-cased name, then " - ", then its description.
        trophyLine_[n - 1] = String::getText(String("IDS_TrophyName") + n).toUpperCase() + " - " +
            String::getText(String("IDS_Trophy") + n);
    }
    bestScore_ = findChild("BestScore");
    bestWord_ = findChild("BestWord");
    line_ = findChild("TrophyName");
}

void TrophyRoom::show(const String& profileName) {
    lang::Synchronized guard(this, true);
    int best = 0;
    String word;
    bool earned[trophies::TROPHY_COUNT] = {};
    // With no store or a failed setProfile, best stays 0, the word stays empty and nothing is
    // earned.
    if (progress_ && progress_->setProfile(profileName)) {
        best = progress_->getBestScore();
        word = progress_->getBestWord();
        for (int n = 1; n <= trophies::TROPHY_COUNT; ++n) earned[n - 1] = progress_->isTrophyEarned(n);
    }
    for (int n = 0; n < trophies::TROPHY_COUNT; ++n) {
        if (!trophy_[n]) continue;
        // Unearned trophies are still made visible, only with first colour value 0 instead of 128.
        trophy_[n]->setColour(earned[n] ? 128 : 0, 128, 128, 128);
        trophy_[n]->setVisible(true);
    }
    const int reached = trophies::rankOf(best);
    // Ranks from 0 up to the reached one show: a best of 320000 gives rank 3, so RankSmall1..4 are
    // visible.
    for (int r = 0; r < trophies::RANK_COUNT; ++r)
        if (rank_[r]) rank_[r]->setVisible(r <= reached);
    if (bestScore_) {
        // A number sprite takes the raw value; any other sprite gets "$" and the grouped text.
        if (bestScore_->isInstanceOf("NumberSprite")) static_cast<NumberSprite*>(bestScore_)->setValue(best);
        else setText(bestScore_, String("$") + lang::formatThousands(best));
        bestScore_->setVisible(true);
    }
    if (bestWord_) {
        // The longest chain shows as its letter count, not its letters.
        if (bestWord_->isInstanceOf("NumberSprite")) static_cast<NumberSprite*>(bestWord_)->setValue(word.length());
        else setText(bestWord_, String(word.length()));
        bestWord_->setVisible(true);
    }
    setText(line_, String());
    setVisible(true);
}

String TrophyRoom::hoverText(int x, int y) {
    lang::Synchronized guard(this, true);
    // Trophies are tested before ranks, so where both lie under the point the trophy's line wins.
    for (int n = 0; n < trophies::TROPHY_COUNT; ++n)
        if (over(trophy_[n], x, y)) return trophyLine_[n];
    for (int r = 0; r < trophies::RANK_COUNT; ++r) {
        if (!over(rank_[r], x, y)) continue;
        if (r == 0) return rankName_[r];
        // Rank r names the score where it starts, rankThreshold(r - 1): rank 2 gives 200000. Rank
        // 0 has no start score.
        return rankName_[r] + " - Recovering $" + lang::formatThousands(trophies::rankThreshold(r - 1));
    }
    if (over(bestScore_, x, y)) return String("BEST SCORE");
    if (over(bestWord_, x, y)) return String("LONGEST CHAIN");
    return String();
}

String TrophyRoom::lineText() {
    if (line_ && line_->isInstanceOf("NewFontSprite")) return static_cast<NewFontSprite*>(line_)->getText();
    return String();
}

void TrophyRoom::hoverAt(int px, int py) {
    const String text = hoverText(px, py);
    // The line is set only when its text differs from the new one.
    if (!(lineText() == text)) setText(line_, text);
}

bool TrophyRoom::onMove(Event* event) {
    // Event coordinates minus the dialog's position give dialog coordinates. There is no hover
    // while dragging or hidden, but the dialog's own handling always runs.
    if (event && isVisible() && !isDragging()) hoverAt(event->x - x, event->y - y);
    return DialogSprite::onMove(event);
}
