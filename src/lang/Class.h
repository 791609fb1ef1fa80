// Class descriptors: create objects from class names written in resource lists.
//
// Registering a creatable class (at namespace scope in the class's own .cpp,
// inside its namespace, so the name resolves):
//   LANG_REGISTER_CLASS(TileSprite);
// or, for a type whose C++ name differs from its registered name:
//   LANG_REGISTER_CLASS_AS(TileSprite, "TileSprite", tileSpriteClass);
// The class needs a default constructor. Then
//   lang::Class* c = lang::Class::forName("TileSprite");  // borrowed, null if unknown
//   lang::Object* o = c->newInstance();                     // count 1, caller owns it
//
// Note for static libraries: the linker only pulls in object files that are
// referenced, so keep the registration in a .cpp that the program links anyway
// (the class's own implementation file, referenced by its users).

#ifndef BRISKLANE_LANG_CLASS_H
#define BRISKLANE_LANG_CLASS_H

#include "lang/Object.h"

namespace lang {

class Hashtable;

class Class : public Object {
    LANG_CLASS(Class, Object)

    // Registers the descriptor under its name (creating the registry on first use).
    explicit Class(const String& name);
    // Removes the name from the registry; the last one frees the registry.
    ~Class() override;
    Class(const Class&) = delete;
    Class& operator=(const Class&) = delete;

    // A new instance with count 1, owned by the caller.
    virtual Object* newInstance() = 0;

    const String& getName() const { return name_; }

    // The descriptor registered under name (borrowed), or null.
    static Class* forName(const String& name);
    static Class* forName(const char* name);
    // The registry itself, null while no descriptor exists.
    static Hashtable* getRegistry();

private:
    String name_;
};

// Descriptor that creates T with its default constructor.
template <class T>
class ClassOf : public Class {
public:
    explicit ClassOf(const char* name) : Class(String(name, true)) {}
    Object* newInstance() override { return new T(); }
};

}  // namespace lang

#define LANG_REGISTER_CLASS_AS(Type, NameText, Ident) static ::lang::ClassOf<Type> Ident(NameText)
#define LANG_REGISTER_CLASS(Name) LANG_REGISTER_CLASS_AS(Name, #Name, lang_class_##Name)

#endif
