/*
 * Builds input events for tests and routes them as the canvas does. TestEvent and newEvent pass
 * identical arguments to Event, with modifiers before key and one click for presses and key
 * events. route picks the SpriteRouter method from the event id: KEY_UP and any other unlisted id
 * fall to routeMove. It then copies the command text and the receiver into a Routed.
 */
#include "Events.h"

namespace testsupport {

namespace {

int clicksOf(int id) { return id == Event::MOUSE_DOWN || id == Event::KEY_DOWN || id == Event::KEY_UP ? 1 : 0; }

}  // namespace

TestEvent::TestEvent(int id, int x, int y, int key, int modifiers)
    : Event(id, x, y, modifiers, key, clicksOf(id), 0, nullptr, nullptr) {}

lang::ScopedRef<Event> newEvent(int id, int x, int y, int key, int modifiers) {
    return lang::ScopedRef<Event>(new Event(id, x, y, modifiers, key, clicksOf(id), 0, nullptr, nullptr));
}

// The receiver and command are filled in by the router through references.
Routed route(SpriteRouter& router, int id, int x, int y, int key) {
    TestEvent e(id, x, y, key);
    lang::Object* receiver = nullptr;
    lang::String command;
    Routed r;
    switch (id) {
    case Event::MOUSE_DOWN: r.produced = router.routePress(&e, receiver, command); break;
    case Event::MOUSE_UP: r.produced = router.routeRelease(&e, receiver, command); break;
    case Event::KEY_DOWN: r.produced = router.routeKey(&e, receiver, command); break;
    default: r.produced = router.routeMove(&e, receiver, command); break;
    }
    r.command = command.c_str();
    r.receiver.reset(receiver);
    return r;
}

}  // namespace testsupport
