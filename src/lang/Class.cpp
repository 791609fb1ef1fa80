#include "lang/Class.h"

#include "lang/Hashtable.h"

namespace lang {

namespace {
// Null until the first descriptor is constructed (zero-initialised before any
// static constructor runs).
Hashtable* registry = nullptr;
}  // namespace

Class::Class(const String& name) : name_(name) {
    if (!registry) registry = new Hashtable();
    registry->put(name_, this);
}

Class::~Class() {
    if (!registry) return;
    registry->remove(name_);
    if (registry->size() == 0) {
        registry->release();
        registry = nullptr;
    }
}

Class* Class::forName(const String& name) {
    if (!registry) return nullptr;
    return static_cast<Class*>(registry->get(name));
}

Class* Class::forName(const char* name) { return forName(String(name, true)); }

Hashtable* Class::getRegistry() { return registry; }

}  // namespace lang
