// The outputs of a render checked before anything is read or written: none is an input,
// none is named twice, and each can be made.
#pragma once

#include "fxhost/cli/options.h"

namespace fxhost {

// Throws UsageError for an output that is an input (the same file, or the input folder
// as --out), one named twice (a file named like one of --out's frames included), a
// contact sheet not named .png, or an --out folder holding frame files the host did not write; HostError for a place no file can be made (no such
// folder, a folder of that name, no permission).
void checkOutputs(const CliOptions& options);

}  // namespace fxhost
