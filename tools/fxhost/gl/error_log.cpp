#include "fxhost/gl/error_log.h"

#include <utility>

#include "fxhost/gl/gl.h"

namespace fxhost {
namespace {

void APIENTRY onDebugMessage(GLenum source, GLenum type, GLuint /*id*/, GLenum /*severity*/,
                             GLsizei /*length*/, const GLchar* message, const void* log) {
    static_cast<GlErrorLog*>(const_cast<void*>(log))->add(source, type, message);
}

}  // namespace

bool GlErrorLog::install() {
    GLint flags = 0;
    glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    if (!(flags & GL_CONTEXT_FLAG_DEBUG_BIT)) return false;
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_FALSE);
    glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_ERROR, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    glDebugMessageControl(GL_DEBUG_SOURCE_SHADER_COMPILER, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_FALSE);
    glDebugMessageCallback(onDebugMessage, this);
    return true;
}

void GlErrorLog::add(unsigned source, unsigned type, const char* message) {
    if (type == GL_DEBUG_TYPE_ERROR && source != GL_DEBUG_SOURCE_SHADER_COMPILER)
        messages_.emplace_back(message ? message : "(no message)");
}

std::vector<std::string> GlErrorLog::take() { return std::exchange(messages_, {}); }

}  // namespace fxhost
