#pragma once

// Registers "TrophyRoom" and "LevelComplete" with lang::Class (cheap to
// repeat); returns how many it registers.
int registerTrophyClasses();
