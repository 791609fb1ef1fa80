/*
 * "ExitClose" closes and reports closed; "EndGame" closes and still goes on.
 */
#include "game/dialogs/ExitDlgSprite.h"

using lang::String;

int ExitDlgSprite::takeCommand(String& out) {
    out = command;
    if (command.equals("ExitClose")) {
        close();
        return ROUTE_CLOSED;
    }
    if (command.equals("EndGame")) close();
    return ROUTE_COMMAND;
}
