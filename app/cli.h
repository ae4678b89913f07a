#pragma once

namespace app {
// Parses the command line and runs the game in a window or headless; returns the exit code.
int Main(int argc, char** argv);
}  // namespace app
