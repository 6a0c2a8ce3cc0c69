// The GL errors a debug context reports through its debug-message callback. Only errors
// of the API are kept (GL_DEBUG_TYPE_ERROR; a shader that fails to compile is reported
// by its own call; notifications and performance hints are switched off), and delivery
// is synchronous, so every error arrives inside the GL call that raised it and the host
// can charge it to the plug-in call it was making.
#pragma once

#include <string>
#include <vector>

namespace fxhost {

class GlErrorLog {
public:
    GlErrorLog() = default;
    GlErrorLog(const GlErrorLog&) = delete;
    GlErrorLog& operator=(const GlErrorLog&) = delete;

    // Installs the callback on the current context; false when the context is not a
    // debug context. The log must outlive the context's use.
    bool install();
    // The messages since the last take, oldest first.
    std::vector<std::string> take();

    // What the callback does with one message (public for the callback and the tests).
    void add(unsigned source, unsigned type, const char* message);

private:
    std::vector<std::string> messages_;
};

}  // namespace fxhost
