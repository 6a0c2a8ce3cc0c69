// The error types of the headless host: a message fit to show the user on one line.
#pragma once

#include <stdexcept>
#include <string>

namespace fxhost {

class HostError : public std::runtime_error {
public:
    explicit HostError(const std::string& message) : std::runtime_error(message) {}
};

// A command line that cannot be understood (the tools exit 2 for it).
class UsageError : public HostError {
public:
    using HostError::HostError;
};

}  // namespace fxhost
