#pragma once

#include <optional>

// Commands the program runs without any window, before a display is needed:
//   zedovudera --export-csv FILE.tee OUT.csv
// Returns the exit code of a command that ran, or nothing when the windows should start.
std::optional<int> RunWithoutWindows(int argc, char** argv);
