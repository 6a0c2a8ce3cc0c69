// One run of the preview: the plug-in, its input, the window and the loop that draws a
// frame through the plug-in and the controls each turn.
#pragma once

#include "preview/preview_options.h"

namespace preview {

enum ExitStatus { kOk = 0, kError = 1, kBadArguments = 2, kStateViolations = 3 };

// Runs until the window closes, or for --frames N frames. Throws fxhost::HostError when
// the plug-in, the input or the window cannot be opened.
int runPreview(const PreviewOptions& options);

}  // namespace preview
