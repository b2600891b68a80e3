// The window layer's hook for the player of user actions.
#include "platform/win/user/player_p.h"

namespace win::detail {

namespace {

Player*& Installed() {
    static Player* player = nullptr;
    return player;
}

} // namespace

Player& CurrentPlayer() {
    static Player none;
    Player* player = Installed();
    return player ? *player : none;
}

bool PlayerInstalled() {
    return Installed() != nullptr;
}

void InstallPlayer(Player* player) {
    Installed() = player;
}

} // namespace win::detail
