// The game scene is built here.
