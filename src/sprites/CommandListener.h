// What a sprite tells when an animation, move or fade it was asked to report
// on has finished: the receiver (the game canvas) gets the sender and the
// command name set with AnimateSprite::setListener.
#ifndef BRISKLANE_SPRITES_COMMANDLISTENER_H
#define BRISKLANE_SPRITES_COMMANDLISTENER_H

#include "lang/Object.h"
#include "lang/String.h"

class CommandListener {
public:
    // source: the sprite that finished (borrowed for the call).
    virtual void handleCommand(lang::Object* source, const lang::String& command) = 0;

protected:
    CommandListener() = default;
    CommandListener(const CommandListener&) = default;
    CommandListener& operator=(const CommandListener&) = default;
    ~CommandListener() = default;
};

#endif
