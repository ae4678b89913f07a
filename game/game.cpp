// The game components live in the subsystem folders below.
