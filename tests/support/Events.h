// Input events made in code, and their routing as the canvas routes them.
#ifndef BRISKLANE_TESTS_SUPPORT_EVENTS_H
#define BRISKLANE_TESTS_SUPPORT_EVENTS_H

#include <string>

#include "lang/Object.h"
#include "sprites/Event.h"
#include "sprites/SpriteRouter.h"

namespace testsupport {

// An event as the window makes it (a single click for presses and keys, no
// time, no arg or target), for handlers that take it on the stack.
class TestEvent : public Event {
public:
    TestEvent(int id, int x, int y, int key = 0, int modifiers = 0);
};

// The same event on the heap, for code that keeps a reference to it
// (GameCanvas::postEvent, the canvas's routing).
lang::ScopedRef<Event> newEvent(int id, int x, int y, int key = 0, int modifiers = 0);

// What one event routed through a SpriteRouter gave.
struct Routed {
    bool produced = false;  // the router's answer
    std::string command;  // the command, or for moves and drags the cursor name
    lang::ScopedRef<lang::Object> receiver;
};

// Routes one event by its id: presses, releases and keys (KEY_DOWN) give a
// command, moves and drags a cursor.
Routed route(SpriteRouter& router, int id, int x, int y, int key = 0);

}  // namespace testsupport

#endif
