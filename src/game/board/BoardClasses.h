#ifndef BRISKLANE_GAME_BOARD_BOARDCLASSES_H
#define BRISKLANE_GAME_BOARD_BOARDCLASSES_H

// Makes sure "TileSprite" and "JewelSprite" are registered with lang::Class
// (call once from the program or a test; cheap to repeat). Returns how many.
int registerBoardClasses();

#endif
