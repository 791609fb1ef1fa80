// The profile chooser: a list of up to five players to pick, add or delete,
// and a name entry for a new player.
//
// Modes (setMode):
//   MODE_NEW_NAME (0)  a new name from the list ("bAddPlayer"): the heading
//                      "NewPlayer", the prompt "NamePrompt", the editable
//                      "name" on its "NameField" and "bEnterNewName";
//                      "CancelChoose" goes back to the list
//   MODE_LIST (2)      the profiles (sub-keys of the game's key, at most five)
//                      with the select bar on the selected one, "PlayingAs",
//                      "bChangeProfile", "bAddPlayer" (fewer than five),
//                      "DeletePlayer" (two or more), "CancelChoose"
//   MODE_FIRST (3)     the first player: the name entry alone
//
// Typing (while "name" shows): Backspace removes the last character, Enter
// with a name gives "bEnterNewName", any other character is added while the
// name has fewer than 8 characters, is narrower than the maximum width and
// the character passes the name filter (lang::isNameChar). The name is kept
// and shown in upper case; selectedName() is that text.
//
// The letter grid (setPadTyping(true), a pad being used): under the name
// field, the letters, digits, space, '-' and '.' ("KeyA".."KeyZ", "Key0"..
// "Key9", "KeySpace", "KeyDash", "KeyDot"), or on its second page the
// characters 192..255 ("Key" and the character typed; 0xFF shows as the
// upper-case 0x9F), over "KeyPage" (turns the page), "KeyDelete" and
// "KeyDone"; typeGridKey() types a key as the keyboard would. Shown in the
// name modes only; a new name starts on the letters.
//
// Commands handled here (dropped before the canvas): "bAddPlayer",
// "DeletePlayer", and "CancelChoose" outside the list. Every other command
// goes on to the canvas.
//
// Numbers after the dialog's seven: the list origin x, y and the maximum
// width of a name.
#ifndef BRISKLANE_GAME_MENU_CHOOSEPLAYER_H
#define BRISKLANE_GAME_MENU_CHOOSEPLAYER_H

#include <vector>

#include "sprites/CanvasScreen.h"
#include "sprites/DialogSprite.h"

class AudioClip;
class GameCanvas2;
class NewFontSprite;
class User;

class ChoosePlayer : public DialogSprite, public CanvasScreen {
    LANG_CLASS(ChoosePlayer, DialogSprite)

    static constexpr int MODE_NEW_NAME = 0;
    static constexpr int MODE_LIST = 2;
    static constexpr int MODE_FIRST = 3;
    static constexpr int MAX_PROFILES = 5;
    static constexpr int MAX_NAME_LENGTH = 8;

    ChoosePlayer();
    ~ChoosePlayer() override;

    // Dialog numbers, then the list origin x, y ([7], [8]) and the maximum
    // name width ([9]).
    void init(lang::ObjectArray* images, lang::IntArray* numbers) override;
    // Looks the children up and makes the five list entries from "PlayingAs".
    void resourcesLoaded(DataLoader* loader) override;
    // A press on a listed name selects it (no command).
    int onPress(Event* event) override;
    // Typing into the name (see above); other keys are refused.
    bool onKey(int key) override;
    // Runs the chooser's own commands and drops them; passes the rest.
    int takeCommand(lang::String& out) override;
    // "CancelChoose" outside the list, "bAddPlayer" and "DeletePlayer" sent
    // by the canvas run here (answer ROUTE_SWALLOWED); others: ROUTE_NONE.
    int handleCommand(const lang::String& command) override;

    void attach(GameCanvas2* canvas, User* store, AudioClip*) override {
        setCanvas(canvas);
        setStore(store);
    }
    // --- operations the canvas calls ---
    // Borrowed; its monitor guards the chooser's changes from the input thread.
    void setCanvas(GameCanvas2* canvas) { canvas_ = canvas; }
    // Borrowed; "name" takes "LASTPROFILE".
    void setStore(User* store);
    void setMode(int mode);
    // The selected name (shown upper-cased).
    void setCurrent(const lang::String& name);
    // The name as shown: upper case.
    lang::String selectedName();
    // The row of list entry i in dialog coordinates (the whole row answers a
    // press); empty when the entry is not listed.
    lang::Rectangle rowBounds(int i);
    // Selects list entry i, as a press on its row does; false when not listed.
    bool selectRow(int i);
    // The letter grid shows (in the name modes) while a pad is being used.
    void setPadTyping(bool on);
    bool isGridShown() const { return gridShown_; }
    // The grid's keys: name and cell (dialog coordinates); empty while hidden.
    struct GridKey {
        lang::String name;
        lang::Rectangle cell;
    };
    std::vector<GridKey> gridKeys() const;
    // Types the named grid key of the page shown (a character or "KeyDelete")
    // as the keyboard does, or turns the page ("KeyPage"); false for
    // "KeyDone" and names that are no key there.
    bool typeGridKey(const lang::String& name);

    // --- state, for the canvas and tests ---
    int getMode() const { return mode_; }
    bool isTyped() const { return typed_; }
    // Profiles as listed (at most five) at the last setMode(MODE_LIST).
    const std::vector<lang::String>& getListed() const { return listed_; }
    int getProfileCount() const { return profileCount_; }
    // List entry i (0..4, borrowed), or null.
    NewFontSprite* getEntry(int i) const { return i >= 0 && i < MAX_PROFILES ? entries_[i] : nullptr; }
    int getOriginX() const { return originX_; }
    int getOriginY() const { return originY_; }
    int getMaxNameWidth() const { return maxNameWidth_; }

protected:
    // The sub-keys of the game's key (all of them, sorted).
    std::vector<lang::String> listProfiles();
    // Deletes the selected profile (never the last one) and lists again.
    void deleteSelected();
    // Runs one of the chooser's own commands; false for any other.
    bool runOwnCommand(const lang::String& command);
    NewFontSprite* nameSprite();
    void setName(const lang::String& text);
    void updateEnterButton();
    void showChild(const char* name, bool shown);
    // Enables (and shows) or disables a button.
    void enableButton(const char* name, bool enabled);
    void makeGrid();
    // Labels and places the grid's keys; shows the page's when the grid is up.
    void showGrid();

    GameCanvas2* canvas_ = nullptr;
    User* store_ = nullptr;
    NewFontSprite* entries_[MAX_PROFILES] = {};
    std::vector<NewFontSprite*> grid_;  // one label per key of both pages (own references)
    int gridPage_ = 0;  // 0 letters and digits, 1 accented letters
    bool padTyping_ = false;
    bool gridShown_ = false;
    std::vector<lang::String> listed_;
    int profileCount_ = 0;
    int mode_ = MODE_LIST;
    bool typed_ = false;
    // The name selected in the list when a new name was asked for.
    lang::String listNameBeforeEntry_;
    int originX_ = 0;
    int originY_ = 0;
    int maxNameWidth_ = 0;
};

#endif
