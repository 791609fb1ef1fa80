#include "lang/ObjectArray.h"
