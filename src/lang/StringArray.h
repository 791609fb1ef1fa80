#ifndef BRISKLANE_LANG_STRINGARRAY_H
#define BRISKLANE_LANG_STRINGARRAY_H

#include "lang/ObjectArray.h"

#endif
