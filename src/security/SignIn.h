#pragma once

// Registers the sign-in window as start-up's sign-in hand-off.
namespace zat::security {

void installSignIn();
// What the hand-off runs: the sign-in window, modally.
void ShowSignIn();

} // namespace zat::security
