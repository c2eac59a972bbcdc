// The program folder and the Output folder beside the program.
#pragma once

#include <string>

// Folder of the running executable, ending with '/'. Empty when the
// executable's path cannot be had; then the next call tries again.
std::string GetModuleDir();

// GetModuleDir() + "Output" (no trailing separator).
std::string GetOutputDir();

// Creates the Output folder (one level). An existing folder or a failure
// both pass in silence; later writes into a missing folder fail per file.
void CreateOutputDir();
