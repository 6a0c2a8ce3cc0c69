#include "ffgl/gl_loader.h"

#include "ffgl/gl.h"

#include <atomic>
#include <mutex>

namespace ffglex {
namespace {

std::atomic<int> gInitCalls{0};

}  // namespace

bool glewResultUsable(unsigned glewResult, bool entryPointsPresent) {
    const bool loaded = glewResult == GLEW_OK || glewResult == kGlewErrorNoGlxDisplay;
    return loaded && entryPointsPresent;
}

bool requiredEntryPointsPresent() {
    const void* const required[] = {
        reinterpret_cast<const void*>(glActiveTexture),
        reinterpret_cast<const void*>(glAttachShader),
        reinterpret_cast<const void*>(glBindBuffer),
        reinterpret_cast<const void*>(glBindFramebuffer),
        reinterpret_cast<const void*>(glBindSampler),
        reinterpret_cast<const void*>(glBindVertexArray),
        reinterpret_cast<const void*>(glBufferData),
        reinterpret_cast<const void*>(glCheckFramebufferStatus),
        reinterpret_cast<const void*>(glCompileShader),
        reinterpret_cast<const void*>(glCreateProgram),
        reinterpret_cast<const void*>(glCreateShader),
        reinterpret_cast<const void*>(glDeleteBuffers),
        reinterpret_cast<const void*>(glDeleteFramebuffers),
        reinterpret_cast<const void*>(glDeleteProgram),
        reinterpret_cast<const void*>(glDeleteQueries),
        reinterpret_cast<const void*>(glDeleteSamplers),
        reinterpret_cast<const void*>(glDeleteShader),
        reinterpret_cast<const void*>(glDeleteVertexArrays),
        reinterpret_cast<const void*>(glDetachShader),
        reinterpret_cast<const void*>(glEnableVertexAttribArray),
        reinterpret_cast<const void*>(glFramebufferTexture2D),
        reinterpret_cast<const void*>(glGenBuffers),
        reinterpret_cast<const void*>(glGenFramebuffers),
        reinterpret_cast<const void*>(glGenQueries),
        reinterpret_cast<const void*>(glGenSamplers),
        reinterpret_cast<const void*>(glGenVertexArrays),
        reinterpret_cast<const void*>(glGetProgramInfoLog),
        reinterpret_cast<const void*>(glGetProgramiv),
        reinterpret_cast<const void*>(glGetShaderInfoLog),
        reinterpret_cast<const void*>(glGetShaderiv),
        reinterpret_cast<const void*>(glGetUniformLocation),
        reinterpret_cast<const void*>(glLinkProgram),
        reinterpret_cast<const void*>(glProgramUniform1f),
        reinterpret_cast<const void*>(glProgramUniform1i),
        reinterpret_cast<const void*>(glProgramUniform2f),
        reinterpret_cast<const void*>(glProgramUniform4f),
        reinterpret_cast<const void*>(glSamplerParameteri),
        reinterpret_cast<const void*>(glShaderSource),
        reinterpret_cast<const void*>(glUseProgram),
        reinterpret_cast<const void*>(glVertexAttribPointer),
    };
    for (const void* entry : required)
        if (!entry) return false;
    return true;
}

bool loadGlEntryPointsOnce() {
    static std::once_flag once;
    static bool usable = false;
    std::call_once(once, [] {
        gInitCalls += 1;
        glewExperimental = GL_TRUE;
        const GLenum result = glewInit();
        usable = glewResultUsable(result, requiredEntryPointsPresent());
        // GLEW's extension probing may leave an error flag behind in a core context.
        for (int i = 0; usable && i < 16 && glGetError() != GL_NO_ERROR; ++i) {
        }
    });
    return usable;
}

int glewInitCalls() { return gInitCalls.load(); }

}  // namespace ffglex
