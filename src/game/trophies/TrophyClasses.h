#ifndef BRISKLANE_GAME_TROPHIES_TROPHYCLASSES_H
#define BRISKLANE_GAME_TROPHIES_TROPHYCLASSES_H

// Registers "TrophyRoom" and "LevelComplete" with lang::Class (cheap to
// repeat); returns how many it registers.
int registerTrophyClasses();

#endif
