/*
 * Hides itself on "retry" or "OverMenu" and passes every command on.
 */
#include "game/dialogs/GameOverDialog.h"

using lang::String;

int GameOverDialog::takeCommand(String& out) {
    out = command;
    if (command.equals("retry") || command.equals("OverMenu")) setVisible(false);
    return ROUTE_COMMAND;
}
