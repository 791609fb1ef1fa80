// The one exception class of the library. Thrown by pointer and released by
// the catcher:
//   throw new lang::Exception("Index out of range");
//   catch (lang::Exception* e) { ...; e->release(); }

#ifndef BRISKLANE_LANG_EXCEPTION_H
#define BRISKLANE_LANG_EXCEPTION_H

#include "lang/String.h"

namespace lang {

class Exception : public Object {
    LANG_CLASS(Exception, Object)

    explicit Exception(const char* message) : message_(message) {}
    explicit Exception(const String& message) : message_(message) {}

    String toString() const override { return String(message_); }
    const String& getMessage() const { return message_; }

private:
    String message_;
};

}  // namespace lang

#endif
