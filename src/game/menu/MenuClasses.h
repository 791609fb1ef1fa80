// The menu screens that resource lists create by name.
#ifndef BRISKLANE_GAME_MENU_MENUCLASSES_H
#define BRISKLANE_GAME_MENU_MENUCLASSES_H

// Makes sure "MenuSprite", "ChoosePlayer" and "OptionsSprite" are registered
// with lang::Class (cheap to repeat). Returns how many it registers.
int registerMenuClasses();

#endif
