// Records the push and pop messages of the application's debug groups, and any GL error,
// while it lives; the debug callback that was installed (a host's error log, the GL test
// fixture's check) comes back after. Also the group stack's depth and an object's label. GL comes from the includer: the GL tests' loader
// (ffgl/gl.h) or the host toolkit's (fxhost/gl/gl.h), which must be included first.
#pragma once

// GLEW calls the calling convention GLAPIENTRY, glcorearb.h APIENTRY.
#if defined(GLAPIENTRY)
#define FX_TEST_GL_CALLBACK GLAPIENTRY
#else
#define FX_TEST_GL_CALLBACK APIENTRY
#endif

#include <string>
#include <utility>
#include <vector>

namespace fxtest {

inline GLint groupDepth() {
    GLint depth = 0;
    glGetIntegerv(GL_DEBUG_GROUP_STACK_DEPTH, &depth);
    return depth;
}

inline std::string objectLabel(GLenum identifier, GLuint name) {
    char text[256] = {};
    GLsizei length = 0;
    glGetObjectLabel(identifier, name, sizeof text, &length, text);
    return std::string(text, static_cast<size_t>(length));
}

class GroupRecorder {
public:
    struct Message {
        bool push;
        std::string name;
    };

    GroupRecorder() {
        glGetPointerv(GL_DEBUG_CALLBACK_FUNCTION, &savedCallback_);
        glGetPointerv(GL_DEBUG_CALLBACK_USER_PARAM, &savedUser_);
        glDebugMessageCallback(&GroupRecorder::onMessage, this);
        for (GLenum type : {GL_DEBUG_TYPE_PUSH_GROUP, GL_DEBUG_TYPE_POP_GROUP})
            glDebugMessageControl(GL_DEBUG_SOURCE_APPLICATION, type, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    }
    ~GroupRecorder() {
        for (GLenum type : {GL_DEBUG_TYPE_PUSH_GROUP, GL_DEBUG_TYPE_POP_GROUP})
            glDebugMessageControl(GL_DEBUG_SOURCE_APPLICATION, type, GL_DONT_CARE, 0, nullptr, GL_FALSE);
        glDebugMessageCallback(reinterpret_cast<GLDEBUGPROC>(savedCallback_), savedUser_);
    }
    GroupRecorder(const GroupRecorder&) = delete;
    GroupRecorder& operator=(const GroupRecorder&) = delete;

    std::vector<Message> take() { return std::exchange(messages_, {}); }
    const std::vector<std::string>& errors() const { return errors_; }

private:
    static void FX_TEST_GL_CALLBACK onMessage(GLenum source, GLenum type, GLuint, GLenum, GLsizei length, const GLchar* text,
                                     const void* self) {
        auto* recorder = static_cast<GroupRecorder*>(const_cast<void*>(self));
        const std::string message = length >= 0 ? std::string(text, static_cast<size_t>(length)) : std::string(text);
        if (type == GL_DEBUG_TYPE_ERROR) recorder->errors_.push_back(message);
        if (source != GL_DEBUG_SOURCE_APPLICATION) return;
        if (type == GL_DEBUG_TYPE_PUSH_GROUP) recorder->messages_.push_back({true, message});
        if (type == GL_DEBUG_TYPE_POP_GROUP) recorder->messages_.push_back({false, message});
    }

    void* savedCallback_ = nullptr;
    void* savedUser_ = nullptr;
    std::vector<Message> messages_;
    std::vector<std::string> errors_;
};

}  // namespace fxtest
