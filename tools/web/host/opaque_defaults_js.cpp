// Prints the opaque-source defaults as the module's exported constant (run at build).
#include <cstdio>

#include "opaque_defaults_json.h"

int main() {
    std::printf("// Starting values for opaque sources (a camera), in place of the plug-in's defaults.\n"
                "export const opaqueSourceDefaults = Object.freeze(%s);\n",
                fxweb::opaqueDefaultsJson().c_str());
    return 0;
}
