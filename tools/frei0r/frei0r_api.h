// The frei0r API header, which declares its functions without C linkage.
#pragma once

extern "C" {
#include <frei0r.h>
}
