/*
 * Keeps arg and target each holding one reference, taken and given back through a single helper.
 */
#include "sprites/Event.h"

namespace {

// Adds the new reference before releasing the old one, so setting the same object again never
// drops it to zero.
void hold(lang::Object*& field, lang::Object* value) {
    if (value) value->addRef();
    lang::Object* old = field;
    field = value;
    if (old) old->release();
}

}  // namespace

Event::Event(int id_, int x_, int y_, int modifiers_, int key_, int clickCount_, uint32_t when_, lang::Object* arg_,
             lang::Object* target_)
    : id(id_), x(x_), y(y_), modifiers(modifiers_), key(key_), clickCount(clickCount_), when(when_) {
    hold(arg, arg_);
    hold(target, target_);
}

Event::~Event() {
    hold(arg, nullptr);
    hold(target, nullptr);
}

void Event::setArg(lang::Object* value) { hold(arg, value); }
void Event::setTarget(lang::Object* value) { hold(target, value); }
