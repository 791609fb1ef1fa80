// The program's entry path: registers the data pack, runs the main window
// until it is closed, and releases everything in order.
#ifndef BRISKLANE_SHELL_GAMEMAIN_H
#define BRISKLANE_SHELL_GAMEMAIN_H

#include "lang/String.h"

// packName is looked up beside the program, in the current directory, then
// in ../share/brisklane/ (a path with a directory part is used as it is).
// Returns 0 after an orderly quit; 1 when the pack is missing (a message box
// names the path looked for) or no window can be made.
int gameMain(const lang::String& packName);

#endif
