// Names of the FFGL function codes, for messages.
#pragma once

#include <cstdint>
#include <string>

namespace fxhost {

// "PROCESS_OPENGL" for 17 and so on; "code 99" for a code with no name.
std::string ffglCodeName(std::uint32_t code);

}  // namespace fxhost
