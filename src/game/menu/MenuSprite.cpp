/*
 * Animates the main menu's scene and turns presses on the profile label into a "ChangeProfile"
 * command. update runs once per tick: the ambient countdown always, and while the dialog shows the
 * blinking, window figures, the sign, the clouds and the sparks, each driven by its own countdown
 * or tick and the shared random_. onMove records the pointer in dialog coordinates, which stepSign
 * reads on later ticks. setUp, called after each resource load, resets the countdowns, places the
 * clouds and rests the sign on its first frame; setProfile labels the profile, opens its store key
 * and shows or hides the link button.
 */
#include "game/menu/MenuSprite.h"

#include <limits>

#include "game/flow/SavedProgress.h"
#include "media/AudioClip.h"
#include "sprites/Event.h"
#include "shell/GameCanvas2.h"
#include "settings/User.h"
#include "sprites/AnimateSprite.h"
#include "sprites/ButtonSprite.h"
#include "sprites/NewFontSprite.h"
#include "sprites/SparkleSprite.h"

using lang::Rectangle;
using lang::String;

namespace {

// clouds_[i] drives the child named kClouds[i].
const char* const kClouds[3] = {"cloud11", "cloud21", "cloud31"};
const char* const kPersons[3] = {"WindowPerson1", "WindowPerson2", "WindowPerson3"};

// Gives the fallback when there is no array or i lies past its end.
int numberAt(const lang::IntArray* numbers, int i, int fallback = 0) {
    return numbers && i < numbers->size() ? (*numbers)[i] : fallback;
}

// Where the lantern's sparks start (screen pixels) and how far they spread.
constexpr int kSparkX = 755, kSparkSpreadX = 23;
// The spark's start is offset by the dialog's own position in stepSparks, so these stay fixed on
// screen wherever the dialog sits.
constexpr int kSparkY = 434, kSparkSpreadY = 15;
// A spark circles close to its start and drifts slowly outwards.
constexpr double kSparkRadius = 6.0;
constexpr double kSparkDrift = 0.3;

}  // namespace

MenuSprite::MenuSprite() = default;

MenuSprite::~MenuSprite() {
    for (AudioClip*& clip : ambient_) {
        if (clip) clip->release();
        clip = nullptr;
    }
    if (signClip_) signClip_->release();
}

void MenuSprite::init(lang::ObjectArray* images, lang::IntArray* numbers) {
    DialogSprite::init(images, numbers);
    profileX_ = numberAt(numbers, 7);
    profileY_ = numberAt(numbers, 8);
}

void MenuSprite::resourcesLoaded(DataLoader* loader) {
    DialogSprite::resourcesLoaded(loader);
    const auto sample = [loader](const String& name) {
        // Without a loader the clip is made directly from its name.
        return loader ? loader->sample(name) : new AudioClip(name, AudioClip::KIND_SAMPLE);
    };
    for (int i = 0; i < AMBIENT_COUNT; ++i) {
        // Only empty slots are filled, so a second load keeps the clips it has; names run
        // "+sAmbient1" upwards.
        if (!ambient_[i]) ambient_[i] = sample(String("+sAmbient") + (i + 1));
    }
    if (!signClip_) signClip_ = sample(String("+sMenuSign"));
    setUp();
}

AnimateSprite* MenuSprite::animated(const char* name) {
    Sprite* s = findChild(name);
    return s && s->isInstanceOf("AnimateSprite") ? static_cast<AnimateSprite*>(s) : nullptr;
}

void MenuSprite::setUp() {
    if (Sprite* thief = findChild("thief_in_corner")) thief->setVisible(true);
    if (Sprite* blink = findChild("thief_blink")) blink->setVisible(false);  // eyes open
    if (Sprite* name = findChild("ProfileName")) name->setLocation(profileX_, profileY_);
    // Each countdown is a random draw plus a floor, so none starts at zero: a draw of 40 gives the
    // ambient sound 65 ticks.
    ambientCountdown_ = random_.nextInt(100) + 25;
    blinkCountdown_ = random_.nextInt(75) + 20;
    windowCountdown_ = random_.nextInt(100) + 80;
    windowGap_ = 0;
    for (const char* person : kPersons)
        if (Sprite* p = findChild(person)) p->setVisible(false);
    // Clouds start at differing heights from y 260 down, the third possibly 40 pixels left of the
    // screen.
    clouds_[0] = {double(random_.nextInt(800)), double(260 + random_.nextInt(100)), cloudSpeed()};
    clouds_[1] = {double(random_.nextInt(50)), double(260 + random_.nextInt(150)), cloudSpeed()};
    clouds_[2] = {double(random_.nextInt(700) - 40), double(260 + random_.nextInt(250)), cloudSpeed()};
    for (int i = 0; i < 3; ++i) placeCloud(i);
    if (AnimateSprite* sign = animated("StartAnimation")) {
        sign->setFrame(0);
        sign->setVisible(true);
    }
    signArmed_ = true;
}

double MenuSprite::cloudSpeed() {
    const int draw = random_.nextInt(1000);
    // A draw of 0 gives an infinite speed, which makes stepClouds wrap that cloud on its next
    // step; a draw of 1 gives 1.5, and higher draws approach 0.5.
    return draw == 0 ? std::numeric_limits<double>::infinity() : 0.5 + 1.0 / draw;
}

void MenuSprite::placeCloud(int i) {
    Sprite* c = findChild(kClouds[i]);
    if (!c) return;
    // Positions are truncated to whole pixels, and a sprite is moved only when its pixel changes.
    const int nx = int(clouds_[i].x), ny = int(clouds_[i].y);
    if (nx != c->getX() || ny != c->getY()) c->setLocation(nx, ny);
}

bool MenuSprite::update(int tick, Rectangle& area, lang::Region* region) {
    // The ambient countdown runs even while the menu is hidden.
    stepAmbient();
    if (isVisible()) {
        stepBlink();
        stepWindows();
        stepSign();
        stepClouds();
        stepSparks(tick);
    } else if (sparks_.size() > 0) {
        // The sparks share the canvas template's picture, which a hidden
        // dialog would free with its children's.
        clearSparks();
    }
    return DialogSprite::update(tick, area, region);
}

void MenuSprite::playClip(AudioClip* clip) {
    if (!clip) return;
    // Through the canvas when there is one, else played directly.
    if (canvas_) canvas_->playClip(clip);
    else clip->play();
}

void MenuSprite::stepAmbient() {
    if (--ambientCountdown_ > 0) return;
    if (ambientOn_) playClip(ambient_[random_.nextInt(AMBIENT_COUNT - 1)]);
    // After its turn, the next sound waits 175 ticks plus a draw below 350.
    ambientCountdown_ = random_.nextInt(350) + 175;
}

void MenuSprite::stepBlink() {
    Sprite* blink = findChild("thief_blink");
    --blinkCountdown_;
    // The blink sprite shows for the last two ticks of the countdown, then hides as a new
    // countdown starts.
    if (blinkCountdown_ == 2) {
        if (blink) blink->setVisible(true);
    } else if (blinkCountdown_ <= 0) {
        if (blink) blink->setVisible(false);
        blinkCountdown_ = random_.nextInt(75) + 25;
    }
}

void MenuSprite::stepWindows() {
    --windowCountdown_;
    // Every figure fades out once the countdown reaches the gap chosen last time: gap 100 and
    // countdown 250 show a figure for 150 ticks, then leave the windows empty for 100.
    if (windowCountdown_ == windowGap_) {
        for (const char* person : kPersons)
            if (AnimateSprite* p = animated(person)) p->fadeTo(0, 4);
    }
    if (windowCountdown_ > 0) return;
    // The shown figure restarts its fade from 0 up to 128.
    if (AnimateSprite* p = animated(kPersons[random_.nextInt(2)])) {
        p->setColour(0, 128, 128, 128);
        p->fadeTo(128, 4);
        p->setVisible(true);
    }
    windowGap_ = random_.nextInt(100) + 80;
    // The countdown always exceeds the new gap by at least 80 ticks, so a figure shows for at
    // least that long.
    windowCountdown_ = windowGap_ + random_.nextInt(100) + 80;
}

void MenuSprite::stepSign() {
    AnimateSprite* sign = animated("StartAnimation");
    if (!sign || !sign->isVisible()) return;
    const Rectangle r(sign->getX(), sign->getY(), sign->getWidth(), sign->getHeight());
    // The pointer leaving the sign rewinds it and re-arms it.
    if (!r.contains(pointerX_, pointerY_)) {
        if (sign->getFrame() != 0) sign->setFrame(0);
        signArmed_ = true;
        return;
    }
    if (!signArmed_) return;
    const int frame = sign->getFrame();
    // Having played through, the sign rests on frame 1 and stays disarmed until the pointer
    // leaves.
    if (frame >= sign->getFrameCount() - 1) {
        sign->setFrame(1);
        signArmed_ = false;
        return;
    }
    // The sound plays once, as the animation leaves frame 0.
    if (frame == 0) playClip(signClip_);
    sign->setFrame(frame + 1);
}

void MenuSprite::stepClouds() {
    for (int i = 0; i < 3; ++i) {
        Sprite* c = findChild(kClouds[i]);
        if (!c) continue;
        Cloud& cloud = clouds_[i];
        cloud.x += cloud.speed;
        // Written as a negated comparison, it also wraps a cloud whose x has become infinite.
        if (!(cloud.x <= SCREEN_RIGHT)) {
            // Re-enters from just left of the screen with a new height and speed.
            cloud.x = -c->getWidth();
            cloud.y = random_.nextInt(250) + 260;
            cloud.speed = cloudSpeed();
        }
        placeCloud(i);
    }
}

void MenuSprite::stepSparks(int tick) {
    // Walked from the end so removals do not shift elements still to be checked; a spark that hid
    // itself, or a missing one, is dropped.
    for (int i = sparks_.size() - 1; i >= 0; --i) {
        Sprite* s = sparks_.getAs<Sprite>(i);
        if (s && s->isVisible()) continue;
        if (s) removeChild(s);
        sparks_.removeElementAt(i);
    }
    // A new spark only every SPARK_PERIOD ticks, and only with a canvas to hold the template.
    if (tick % SPARK_PERIOD != 0 || !canvas_) return;
    Sprite* model = canvas_->findSprite(String("TrophySparks"));
    if (!model) return;
    Sprite* spark = model->clone();
    // A dialog at (0, 0) starts sparks at x 755..777 and y 434..448 if the draws span their
    // spreads.
    const int sx = kSparkX + random_.nextInt(kSparkSpreadX) - x;
    const int sy = kSparkY + random_.nextInt(kSparkSpreadY) - y;
    if (spark->isInstanceOf("SparkleSprite")) {
        static_cast<SparkleSprite*>(spark)->launch(sx, sy, 0, true, kSparkRadius, kSparkDrift);
    } else {
        spark->setLocation(sx - spark->getWidth() / 2, sy - spark->getHeight() / 2);
    }
    spark->setVisible(true);
    addChild(spark);
    sparks_.addElement(spark);
    // The child list and sparks_ keep the spark; the clone's own reference is given back.
    spark->release();
}

void MenuSprite::clearSparks() {
    for (int i = sparks_.size() - 1; i >= 0; --i)
        if (Sprite* s = sparks_.getAs<Sprite>(i)) removeChild(s);
    sparks_.removeAllElements();
}

int MenuSprite::onPress(Event* e) {
    if (e && isVisible()) {
        Sprite* name = findChild("ProfileName");
        // The label's bounds are in dialog coordinates, so the press is shifted by the dialog's
        // position.
        if (name && name->isVisible() && name->getBounds().contains(e->x - x, e->y - y)) {
            lastX = e->x;
            lastY = e->y;
            pending = String();
            // Reported as a command, not passed to the dialog's own press handling.
            command = String("ChangeProfile");
            return ROUTE_COMMAND;
        }
    }
    return DialogSprite::onPress(e);
}

bool MenuSprite::onMove(Event* e) {
    if (!e) return false;
    // Kept for stepSign, which tests it on the next tick.
    pointerX_ = e->x - x;
    pointerY_ = e->y - y;
    bool over = DialogSprite::onMove(e);
    Sprite* name = findChild("ProfileName");
    // Hovering the profile label also counts as over something.
    if (name && name->isVisible() && name->getBounds().contains(pointerX_, pointerY_)) over = true;
    return over;
}

void MenuSprite::setProfile(const String& name) {
    profile_ = name;
    if (Sprite* s = findChild("ProfileName")) {
        const bool named = name.length() > 0;
        if (s->isInstanceOf("NewFontSprite"))
            static_cast<NewFontSprite*>(s)->setText(named ? String("Playing as ") + name.toUpperCase() : String());
        s->setVisible(named);
    }
    int showLink = saved::DEFAULT_SHOW_LINK;
    bool address = false;
    if (store_) {
        lang::Synchronized guard(store_, true);
        SavedProgress progress(store_);
        showLink = progress.getShowLink();
        address = progress.getVisitUrl().length() > 0;
        // The profile's key is current while a profile is.
        if (saved::isValidProfileName(name)) store_->open(String(User::GAME_KEY) + name);
    }
    Sprite* logo = findChild("ibuttonwyndcraft1");
    if (logo && logo->isInstanceOf("ButtonSprite")) {
        auto* button = static_cast<ButtonSprite*>(logo);
        // Without a configured address the button has nowhere to go.
        if (showLink == 1 && address) {
            button->setVisible(true);
            button->setEnabled(true);
        } else {
            button->setEnabled(false);
            button->setVisible(false);
        }
    }
}

void MenuSprite::setAmbient(bool on) {
    ambientOn_ = on;
    // Turning on only allows stepAmbient's next turns to play.
    if (on) return;
    for (AudioClip* clip : ambient_) {
        if (!clip) continue;
        if (canvas_) canvas_->stopClip(clip);
        else clip->stop();
    }
}

bool MenuSprite::isSnowName(const String& name) {
    // Matched without regard to case.
    return name.equalsIgnoreCase("SNOW") || name.equalsIgnoreCase("XMAS");
}

void MenuSprite::addSnow() {
    Sprite* snow = findChild("snow");
    if (!snow) return;
    if (!snowShown_) {
        // On top of the scene and the buttons, under later sparks.
        addChild(String("snow"), snow);
        snowShown_ = true;
    }
    snow->setVisible(true);
}
