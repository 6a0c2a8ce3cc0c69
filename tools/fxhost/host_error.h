// The one error type of the headless host: a message fit to show the user on one line.
#pragma once

#include <stdexcept>
#include <string>

namespace fxhost {

class HostError : public std::runtime_error {
public:
    explicit HostError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace fxhost
