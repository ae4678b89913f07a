#pragma once
// Whether a player is at the screen. Batch runs have nobody: whatever waits for an answer from
// the player (a dialog, a card) has to answer itself there, or the run would wait for ever.
namespace engine {

class Services;

// True unless a host said otherwise.
bool PlayerPresent(Services& engine);
void SetPlayerPresent(Services& engine, bool present);

// Whether the game's window has the focus and is not minimised: a player who turned to another
// window is not watching. True unless a host said otherwise (no window: always in view).
bool WindowInView(Services& engine);
void SetWindowInView(Services& engine, bool inView);

}  // namespace engine
