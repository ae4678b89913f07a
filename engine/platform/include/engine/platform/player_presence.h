#pragma once
// Whether a player is at the screen. Batch runs have nobody: whatever waits for an answer from
// the player (a dialog, a card) has to answer itself there, or the run would wait for ever.
namespace engine {

class Services;

// True unless a host said otherwise.
bool PlayerPresent(Services& engine);
void SetPlayerPresent(Services& engine, bool present);

}  // namespace engine
