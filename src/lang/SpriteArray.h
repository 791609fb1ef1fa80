#ifndef BRISKLANE_LANG_SPRITEARRAY_H
#define BRISKLANE_LANG_SPRITEARRAY_H

#include "lang/ObjectArray.h"

#endif
