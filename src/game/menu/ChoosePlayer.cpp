/*
 * Runs the profile chooser's two faces, a list of saved profiles and a name entry, by showing and
 * hiding named children of the dialog and keeping the typed name in the "name" sprite. setMode
 * switches faces and rebuilds the list from the store; onKey, typeGridKey and row selection all
 * end in setName, which upper-cases the text and updates the Enter button. The grid's labels are
 * made once in makeGrid, in the order allGridCells yields, so grid_[i] labels cells[i]. Most
 * public entry points take the canvas's monitor before touching children, and a typed Enter leaves
 * its command for takeCommand.
 */
#include "game/menu/ChoosePlayer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "game/flow/SavedProgress.h"
#include "lang/StringArray.h"
#include "platform/Input.h"
#include "sprites/Event.h"
#include "shell/GameCanvas2.h"
#include "settings/User.h"
#include "sprites/ButtonSprite.h"
#include "sprites/NewFontSprite.h"

using lang::Rectangle;
using lang::String;

namespace {

// Gives the fallback when there is no array or i lies past its end.
int numberAt(const lang::IntArray* numbers, int i, int fallback = 0) {
    return numbers && i < numbers->size() ? (*numbers)[i] : fallback;
}

// The letter grid: rows of keys under the name field, on two pages (letters
// and digits; accented letters), and a last row of three wide keys. Each key
// is the character it types (labelled upper-cased, as the name shows it), or
// one of the wide keys.
constexpr int kGridColumns = 13;
// With these numbers a letter key at column c, row r sits at (54 + 24c, 196 + 22r): 'A' is (54,
// 196, 24, 22) and 'N', first of row 1, is (54, 218).
constexpr int kGridCellW = 24;
constexpr int kGridCellH = 22;
constexpr int kGridX = 54;
constexpr int kGridY = 196;
constexpr int kPageKey = -1;
constexpr int kDeleteKey = -2;
constexpr int kDoneKey = -3;
constexpr int kGridPages = 2;
// The second page holds every character 192..255 a name may hold, as it
// stands in a name: y with diaeresis upper-cases to 0x9F; the sharp s, the
// multiplication and division signs have no case.
const unsigned char kGridRows[kGridPages][3][kGridColumns + 1] = {
    {"ABCDEFGHIJKLM", "NOPQRSTUVWXYZ", "0123456789 -."},
    {"\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC", "\xCD\xCE\xCF\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD8\xD9\xDA",
     "\xDB\xDC\xDD\xDE\xDF\xFF\xD7\xF7"}};
// Placed left to right in this order along the last row.
const int kWideKeys[] = {kPageKey, kDeleteKey, kDoneKey};

// Child names of the grid labels; typeGridKey matches incoming names against these, so a rename
// here changes which names it accepts.
String gridKeyName(int key) {
    if (key == kPageKey) return String("KeyPage");
    if (key == kDeleteKey) return String("KeyDelete");
    if (key == kDoneKey) return String("KeyDone");
    if (key == ' ') return String("KeySpace");
    if (key == '-') return String("KeyDash");
    if (key == '.') return String("KeyDot");
    // Any other key, including the second page's bytes, is "Key" followed by that one character.
    return String("Key") + String(static_cast<char>(key));
}

// A key of the grid; page -1: on every page.
struct GridCell {
    // A character code from the rows, or one of the negative wide-key codes.
    int key;
    int page;
    Rectangle cell;
};

// Every key of both pages, then the wide keys.
std::vector<GridCell> allGridCells() {
    std::vector<GridCell> cells;
    // Each row stops at its terminating zero, so a row shorter than 13 characters yields fewer
    // cells.
    for (int p = 0; p < kGridPages; ++p)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; kGridRows[p][r][c]; ++c)
                cells.push_back({kGridRows[p][r][c], p,
                                 Rectangle(kGridX + c * kGridCellW, kGridY + r * kGridCellH, kGridCellW, kGridCellH)});
    // 13 * 24 / 3 = 104: wide key i spans x 54 + 104i, width 104, on row 3 at y 196 + 66 = 262.
    const int third = kGridColumns * kGridCellW / 3;
    for (int i = 0; i < 3; ++i)
        cells.push_back({kWideKeys[i], -1, Rectangle(kGridX + i * third, kGridY + 3 * kGridCellH, third, kGridCellH)});
    return cells;
}

// Read back for a value that does not exist; no stored text equals it.
const char kAbsent[] = "\x01<absent>\x01";

// The text of a whole decimal integer (as the store gives integers back).
bool isIntegerText(const String& text) {
    // Eleven characters is enough for the longest int text with a sign.
    if (text.length() == 0 || text.length() > 11) return false;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    // Round-tripping through String rejects texts that strtoll accepts but the store would not
    // give back as an integer: "007" parses to 7, but "7" differs, so it stays a string.
    return v >= INT32_MIN && v <= INT32_MAX && String(int(v)).equals(text);
}

}  // namespace

ChoosePlayer::ChoosePlayer() = default;

// The chooser holds its own reference to each entry and each grid label besides the child list's,
// and gives those back here.
ChoosePlayer::~ChoosePlayer() {
    for (NewFontSprite*& e : entries_) {
        if (e) e->release();
        e = nullptr;
    }
    for (NewFontSprite* k : grid_) k->release();
}

void ChoosePlayer::init(lang::ObjectArray* images, lang::IntArray* numbers) {
    DialogSprite::init(images, numbers);
    originX_ = numberAt(numbers, 7);
    originY_ = numberAt(numbers, 8);
    maxNameWidth_ = numberAt(numbers, 9);
}

void ChoosePlayer::resourcesLoaded(DataLoader* loader) {
    DialogSprite::resourcesLoaded(loader);
    Sprite* model = findChild("PlayingAs");
    // A non-null first entry means the entries already exist, so a second load makes neither them
    // nor the grid again.
    if (!model || !model->isInstanceOf("NewFontSprite") || entries_[0]) return;
    for (NewFontSprite*& entry : entries_) {
        Sprite* copy = model->clone();
        entry = static_cast<NewFontSprite*>(copy);
        entry->setAlignment(NewFontSprite::ALIGN_CENTRE);
        entry->setText(String());
        entry->setVisible(false);
        entry->addRef();  // the chooser's own reference, beside the child list's
        addChild(copy);
        // Drops the reference the clone came with; the entry stays in entries_ and in the child
        // list.
        copy->release();
    }
    makeGrid();
}

// The grid's labels, drawn in the prompt's font; hidden until a pad types.
void ChoosePlayer::makeGrid() {
    Sprite* model = findChild("NamePrompt");
    // An empty grid_ is the only case that builds labels, so grid_ never holds two sets.
    if (!model || !model->isInstanceOf("NewFontSprite") || !grid_.empty()) return;
    for (const GridCell& c : allGridCells()) {
        auto* k = static_cast<NewFontSprite*>(model->clone());
        k->setAlignment(NewFontSprite::ALIGN_CENTRE);
        k->setVisible(false);
        // Each label is a child under its key's name, so findChild and gridKeys use the same
        // names.
        addChild(gridKeyName(c.key), k);  // the child list's reference
        grid_.push_back(k);  // and the chooser's own
    }
    showGrid();
}

std::vector<ChoosePlayer::GridKey> ChoosePlayer::gridKeys() const {
    std::vector<GridKey> keys;
    // Hidden grid: no keys, so a caller has nothing to hit-test.
    if (!gridShown_) return keys;
    for (const GridCell& c : allGridCells())
        if (c.page < 0 || c.page == gridPage_) keys.push_back({gridKeyName(c.key), c.cell});
    return keys;
}

void ChoosePlayer::showGrid() {
    const std::vector<GridCell> cells = allGridCells();
    // The grid shows only while a pad types, outside the list, and when every cell has a label;
    // otherwise all labels are hidden below.
    gridShown_ = padTyping_ && mode_ != MODE_LIST && grid_.size() == cells.size();
    for (size_t i = 0; i < grid_.size() && i < cells.size(); ++i) {
        NewFontSprite* k = grid_[i];
        const GridCell& c = cells[i];
        // The page key's label depends on the page shown; on page 1 it reads "ABC".
        if (c.key == kPageKey) k->setText(String(gridPage_ == 0 ? "\xC0\xC9\xCE" : "ABC"));
        else if (c.key == kDeleteKey) k->setText(String("DELETE"));
        else if (c.key == kDoneKey) k->setText(String("DONE"));
        else if (c.key == ' ') k->setText(String("_"));
        else k->setText(String(static_cast<char>(lang::toUpperCp1252(static_cast<unsigned char>(c.key)))));
        // The label is anchored at the cell's horizontal centre and centred vertically: a 16-pixel
        // line in a 22-pixel cell starts 3 pixels down.
        k->setLocation(c.cell.x + c.cell.width / 2, c.cell.y + (c.cell.height - k->getLineHeight()) / 2);
        k->setVisible(gridShown_ && (c.page < 0 || c.page == gridPage_));
    }
}

void ChoosePlayer::setPadTyping(bool on) {
    lang::Synchronized guard(canvas_, true);
    // No change, no relabelling.
    if (on == padTyping_) return;
    padTyping_ = on;
    showGrid();
}

bool ChoosePlayer::typeGridKey(const String& name) {
    lang::Synchronized guard(canvas_, true);
    if (!gridShown_) return false;
    for (const GridCell& c : allGridCells()) {
        // Skips keys of the page not shown, so a name is matched only against what is on screen.
        if ((c.page >= 0 && c.page != gridPage_) || !name.equals(gridKeyName(c.key))) continue;
        // "KeyDone" is left to the caller.
        if (c.key == kDoneKey) return false;
        // Delete goes through onKey as a Backspace, with the same colour reset and typed_ flag.
        if (c.key == kDeleteKey) return onKey(NewFontSprite::KEY_BACKSPACE);
        if (c.key == kPageKey) {
            // Two pages: 0 goes to 1 and 1 back to 0.
            gridPage_ = (gridPage_ + 1) % kGridPages;
            showGrid();
            return true;
        }
        // A second-page key arrives as 192..255, inside the range onKey accepts.
        return onKey(c.key);
    }
    return false;
}

NewFontSprite* ChoosePlayer::nameSprite() {
    Sprite* s = findChild("name");
    return s && s->isInstanceOf("NewFontSprite") ? static_cast<NewFontSprite*>(s) : nullptr;
}

String ChoosePlayer::selectedName() {
    NewFontSprite* n = nameSprite();
    // Empty when the dialog has no usable "name" child.
    return n ? n->getText().toUpperCase() : String();
}

void ChoosePlayer::setName(const String& text) {
    if (NewFontSprite* n = nameSprite()) n->setText(text.toUpperCase());
    // Runs even without a name sprite, so the Enter button follows the cleared state.
    updateEnterButton();
}

void ChoosePlayer::updateEnterButton() {
    // The list face has no Enter button to manage.
    if (mode_ == MODE_LIST) return;
    enableButton("bEnterNewName", selectedName().length() > 0);
}

void ChoosePlayer::showChild(const char* name, bool shown) {
    if (Sprite* s = findChild(name)) s->setVisible(shown);
}

void ChoosePlayer::enableButton(const char* name, bool enabled) {
    Sprite* s = findChild(name);
    if (!s || !s->isInstanceOf("ButtonSprite")) return;
    auto* b = static_cast<ButtonSprite*>(s);
    if (enabled) {
        b->setVisible(true);
        // Only a disabled button is re-enabled, so other states it is in are left alone.
        if (b->getState() == ButtonSprite::STATE_DISABLED) b->setEnabled(true);
    } else {
        // Disabling leaves the button's visibility as it was.
        b->setEnabled(false);
    }
}

void ChoosePlayer::setStore(User* store) {
    lang::Synchronized guard(canvas_, true);
    store_ = store;
    String last;
    if (store_) {
        // The last profile recorded in the store fills the name; with no store the name is
        // cleared.
        SavedProgress progress(store_);
        last = progress.getLastProfile();
    }
    setName(last);
}

void ChoosePlayer::setCurrent(const String& name) {
    lang::Synchronized guard(canvas_, true);
    setName(name);
}

std::vector<String> ChoosePlayer::listProfiles() {
    if (!store_) return {};
    SavedProgress progress(store_);
    return progress.listProfiles();
}

void ChoosePlayer::setMode(int mode) {
    lang::Synchronized guard(canvas_, true);
    // Any mode value other than the two name modes becomes the list.
    mode_ = mode == MODE_NEW_NAME || mode == MODE_FIRST ? mode : MODE_LIST;
    // A fresh entry: the first printable key replaces whatever name is shown.
    typed_ = false;
    NewFontSprite* name = nameSprite();

    if (mode_ != MODE_LIST) {
        showChild("NewPlayer", true);
        showChild("ChoosePlayer", false);
        setName(String());
        if (name) {
            name->setVisible(true);
            name->setCursorEnabled(true);
        }
        for (NewFontSprite* e : entries_)
            if (e) e->setVisible(false);
        showChild("PlayingAs", false);
        showChild("BackGround", false);
        showChild("NameField", true);
        showChild("NamePrompt", true);
        showChild("SelectBar", false);
        showChild("DeletePlayer", false);
        showChild("bChangeProfile", false);
        showChild("bAddPlayer", false);
        // Going back to the list is offered for a new name; the first
        // player has no list to go back to.
        if (mode_ == MODE_NEW_NAME) enableButton("CancelChoose", true);
        else showChild("CancelChoose", false);
        updateEnterButton();
        // A new name always starts on the letters page, after setName cleared the name.
        gridPage_ = 0;
        showGrid();
        return;
    }
    // In list mode this hides the grid.
    showGrid();

    // Read before the name sprite is hidden; hiding does not clear its text, and the list marks
    // this name.
    const String selected = selectedName();
    if (name) {
        name->setCursorEnabled(false);
        name->setVisible(false);
    }
    showChild("NewPlayer", false);
    showChild("ChoosePlayer", true);
    showChild("bEnterNewName", false);
    showChild("NameField", false);
    showChild("NamePrompt", false);
    if (Sprite* s = findChild("PlayingAs")) {
        if (s->isInstanceOf("NewFontSprite")) static_cast<NewFontSprite*>(s)->setText(String("Playing as ") + selected);
        s->setVisible(true);
    }
    showChild("BackGround", true);

    const std::vector<String> profiles = listProfiles();
    // profileCount_ keeps the full count while listed_ holds at most five, so "bAddPlayer" stays
    // off once five or more exist.
    profileCount_ = static_cast<int>(profiles.size());
    listed_.assign(profiles.begin(), profiles.begin() + std::min<int>(profileCount_, MAX_PROFILES));

    Sprite* bar = findChild("SelectBar");
    bool barPlaced = false;
    for (int i = 0; i < MAX_PROFILES; ++i) {
        NewFontSprite* e = entries_[i];
        if (!e) continue;
        if (i >= static_cast<int>(listed_.size())) {
            e->setText(String());
            e->setVisible(false);
            continue;
        }
        const int h = e->getLineHeight();
        // Rows step by line height plus 2: with h 20 and originY_ 100, row 2 sits at y 44 + 70 =
        // 114; all rows share x originX_ - 30.
        const int ex = originX_ - 30, ey = (h + 2) * i + originY_ - 30;
        e->setText(listed_[i].toUpperCase());
        e->setLocation(ex, ey);
        e->setVisible(true);
        // Only the first case-insensitive match gets the bar.
        if (bar && !barPlaced && listed_[i].equalsIgnoreCase(selected)) {
            // Centred on the entry's row.
            bar->setLocation(ex - bar->getWidth() / 2, ey + (h - bar->getHeight()) / 2);
            bar->setVisible(true);
            barPlaced = true;
        }
    }
    // No listed profile is the selected one: the bar is hidden rather than left on a stale row.
    if (bar && !barPlaced) bar->setVisible(false);

    enableButton("bChangeProfile", selected.length() > 0);
    enableButton("bAddPlayer", profileCount_ < MAX_PROFILES);
    // Deleting needs a second profile, matching deleteSelected's own check.
    enableButton("DeletePlayer", profileCount_ >= 2);
    enableButton("CancelChoose", true);
}

void ChoosePlayer::deleteSelected() {
    if (!store_) return;
    const String selected = selectedName();
    std::vector<String> profiles = listProfiles();
    // With fewer than two profiles nothing is deleted.
    if (profiles.size() < 2) return;  // the last profile stays
    auto it =
        std::find_if(profiles.begin(), profiles.end(), [&](const String& p) { return p.equalsIgnoreCase(selected); });
    // An unlisted selection, or a listed name holding a backslash, is left as it is.
    if (it == profiles.end() || it->indexOf('\\') >= 0) return;
    const String victim = *it;
    {
        lang::Synchronized sync(store_, true);
        SavedProgress progress(store_);  // the game's key current
        progress.listProfiles();
        // A value of the same name under the game's key would be removed in
        // the profile's place: set it aside and put it back afterwards.
        const String value = store_->getString(victim, String(kAbsent, true));
        // Compares with the sentinel to tell a missing value from any stored text, including an
        // empty one.
        const bool hadValue = !value.equals(kAbsent);
        store_->remove(victim);
        if (hadValue) {
            store_->remove(victim);
            // Put back with its kind: integer text goes back as an int, anything else as a string.
            if (isIntegerText(value)) store_->setInt(victim, std::atoi(value.c_str()));
            else store_->setString(victim, value);
        }
    }
    // The last of the listed names other than the deleted one.
    const int shown = std::min<int>(static_cast<int>(profiles.size()), MAX_PROFILES);
    String next;
    for (int i = 0; i < shown; ++i)
        if (!profiles[i].equalsIgnoreCase(victim)) next = profiles[i];
    // Set before relisting so the bar lands on the new selection.
    setName(next);
    setMode(MODE_LIST);
    {
        // "LASTPROFILE" never names a profile that is gone.
        lang::Synchronized sync(store_, true);
        SavedProgress progress(store_);
        if (progress.getLastProfile().equalsIgnoreCase(victim)) progress.setLastProfile(next);
    }
    // The canvas hears of the deletion only after the store and the list agree.
    if (canvas_) canvas_->handleCommand(this, String("PlayerDeleted"));
}

bool ChoosePlayer::runOwnCommand(const String& cmd) {
    lang::Synchronized guard(canvas_, true);
    if (cmd.equalsIgnoreCase("bAddPlayer")) {
        // Only a selection made in the list is remembered; adding again from a name face keeps the
        // earlier one.
        if (mode_ == MODE_LIST) listNameBeforeEntry_ = selectedName();
        setMode(MODE_NEW_NAME);
        return true;
    }
    if (cmd.equalsIgnoreCase("CancelChoose")) {
        // In the list, "CancelChoose" is not the chooser's and goes on to the canvas.
        if (mode_ == MODE_LIST) return false;
        // In MODE_FIRST the command is swallowed with no effect: the first player cannot leave.
        if (mode_ == MODE_NEW_NAME) {
            // Back to the list with the name that was selected there.
            showChild("name", false);
            // Restored before relisting, so the list reopens on the name selected before.
            setName(listNameBeforeEntry_);
            setMode(MODE_LIST);
        }
        return true;
    }
    if (cmd.equalsIgnoreCase("DeletePlayer")) {
        // Swallowed in any mode but acts only in the list.
        if (mode_ == MODE_LIST) deleteSelected();
        return true;
    }
    return false;
}

int ChoosePlayer::takeCommand(String& out) {
    // Nothing pending: nothing to route.
    if (command.length() == 0) return ROUTE_SWALLOWED;
    if (runOwnCommand(command)) {
        command = String();
        return ROUTE_SWALLOWED;
    }
    // A command not handled here is handed on.
    out = command;
    return ROUTE_COMMAND;
}

int ChoosePlayer::handleCommand(const String& cmd) {
    if (runOwnCommand(cmd)) return ROUTE_SWALLOWED;
    return DialogSprite::handleCommand(cmd);
}

int ChoosePlayer::onPress(Event* e) {
    if (e && isVisible() && mode_ != MODE_NEW_NAME) {
        lang::Synchronized guard(canvas_, true);
        // Events are in screen pixels and rows in dialog coordinates: a press at x 300 on a dialog
        // at x 100 tests x 200.
        const int lx = e->x - x, ly = e->y - y;
        for (int i = 0; i < MAX_PROFILES; ++i) {
            if (!rowBounds(i).contains(lx, ly)) continue;
            lastX = e->x;
            lastY = e->y;
            // Clearing both leaves the dialog with no command from this press; selecting the row
            // is its whole effect.
            command = String();
            pending = String();
            selectRow(i);
            return ROUTE_SWALLOWED;
        }
    }
    return DialogSprite::onPress(e);
}

Rectangle ChoosePlayer::rowBounds(int i) {
    NewFontSprite* entry = getEntry(i);
    // An empty rectangle marks a row that cannot be pressed: the new-name face, or an entry
    // missing, hidden or blank.
    if (mode_ == MODE_NEW_NAME || !entry || !entry->isVisible() || entry->getText().length() == 0)
        return Rectangle(0, 0, 0, 0);
    // The whole row of the entry answers, not only its letters.
    const int h = entry->getLineHeight() + 2;
    // The row's width is the widest of the name limit, the entry and the bar: limit 160, entry 90,
    // bar 200 give half 100, so the row spans x - 100 to x + 100.
    int half = std::max(maxNameWidth_, entry->getWidth()) / 2;
    if (Sprite* bar = findChild("SelectBar")) half = std::max(half, bar->getWidth() / 2);
    return Rectangle(entry->getX() - half, entry->getY(), 2 * half, h);
}

bool ChoosePlayer::selectRow(int i) {
    lang::Synchronized guard(canvas_, true);
    // A zero width is rowBounds' mark for an unlisted row.
    if (rowBounds(i).width == 0) return false;
    setName(entries_[i]->getText());
    // Relisting moves the bar and the "Playing as" text to the new name.
    setMode(MODE_LIST);
    return true;
}

bool ChoosePlayer::onKey(int key) {
    lang::Synchronized guard(canvas_, true);
    // Any key clears a pending Enter command, so a later takeCommand does not repeat it.
    command = String();
    NewFontSprite* n = nameSprite();
    // Keys go to the name only while it shows and outside the list.
    if (!n || !n->isVisible() || mode_ == MODE_LIST) return false;
    String text = n->getText();
    if (key == NewFontSprite::KEY_BACKSPACE) {
        n->setColour(128, 128, 128, 128);
        if (text.length() > 0) text.setLength(text.length() - 1);
        // Backspace also marks the name as typed, so a filled-in name is edited rather than
        // replaced on the next key.
        typed_ = true;
        setName(text);
        return true;
    }
    // Enter with an empty name is consumed but gives no command.
    if (key == 13) {
        if (text.length() > 0) command = String("bEnterNewName");
        return true;
    }
    // Refuses control codes, 127 and anything past 255, but lets the unrepresentable marker
    // through to be shown as a bad key.
    if (key != platform::kUnrepresentable && (key < 32 || key > 255 || key == 127)) return false;
    if (!typed_) text = String();  // a name filled in for the player gives way to typing
    typed_ = true;
    if (key == platform::kUnrepresentable || !lang::isNameChar(key)) {
        // A character a name cannot hold: the name turns red until the next good key.
        n->setColour(128, 255, 60, 60);
        // Setting the name even for a bad key shows the cleared text when this was the first key.
        setName(text);
        return true;
    }
    n->setColour(128, 128, 128, 128);
    // Both limits must hold: fewer than MAX_NAME_LENGTH characters and, when a width is set, the
    // current text narrower than it; a key that fails them is dropped silently.
    const bool fits = text.length() < MAX_NAME_LENGTH && (maxNameWidth_ <= 0 || n->measure(text) < maxNameWidth_);
    // The name is stored upper-cased in the same code page the grid uses.
    if (fits) text += static_cast<char>(lang::toUpperCp1252(static_cast<unsigned char>(key)));
    setName(text);
    return true;
}
