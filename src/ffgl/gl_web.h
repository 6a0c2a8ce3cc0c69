// OpenGL as WebGL2 offers it (OpenGL ES 3.0 through Emscripten), with the few desktop
// names the plug-in uses mapped onto it. Included through ffgl/gl.h only.
#pragma once

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

// WebGL2 has no switch for point sizes from the vertex stage: they are always on.
constexpr bool kProgramPointSizeSwitch = false;
#ifndef GL_PROGRAM_POINT_SIZE
#define GL_PROGRAM_POINT_SIZE 0x8642
#endif

// ES names the point size range by its aliased limit only.
#ifndef GL_POINT_SIZE_RANGE
#define GL_POINT_SIZE_RANGE GL_ALIASED_POINT_SIZE_RANGE
#endif

// Timer queries come with EXT_disjoint_timer_query_webgl2 when the browser has it. Its
// TIMESTAMP counter has no bits, so timestamps read as zero and timings that need them
// collect nothing.
#ifndef GL_TIME_ELAPSED
#define GL_TIME_ELAPSED 0x88BF
#endif
#ifndef GL_TIMESTAMP
#define GL_TIMESTAMP 0x8E28
#endif

inline void glQueryCounter(GLuint, GLenum) {}

inline void glGetQueryObjectui64v(GLuint, GLenum, GLuint64* value) { *value = 0; }

inline void glGetQueryObjectiv(GLuint query, GLenum name, GLint* value) {
    GLuint answer = 0;
    glGetQueryObjectuiv(query, name, &answer);
    *value = static_cast<GLint>(answer);
}

// WebGL2 sets uniforms of the bound program only: these bind the program for the call
// and bind the previous one again.
class ScopedUniformProgram {
public:
    explicit ScopedUniformProgram(GLuint program) {
        glGetIntegerv(GL_CURRENT_PROGRAM, &previous_);
        if (static_cast<GLuint>(previous_) != program) glUseProgram(program);
        switched_ = static_cast<GLuint>(previous_) != program;
    }
    ~ScopedUniformProgram() {
        if (switched_) glUseProgram(static_cast<GLuint>(previous_));
    }
    ScopedUniformProgram(const ScopedUniformProgram&) = delete;
    ScopedUniformProgram& operator=(const ScopedUniformProgram&) = delete;

private:
    GLint previous_ = 0;
    bool switched_ = false;
};

inline void glProgramUniform1f(GLuint program, GLint location, GLfloat x) {
    ScopedUniformProgram bound(program);
    glUniform1f(location, x);
}
inline void glProgramUniform2f(GLuint program, GLint location, GLfloat x, GLfloat y) {
    ScopedUniformProgram bound(program);
    glUniform2f(location, x, y);
}
inline void glProgramUniform4f(GLuint program, GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
    ScopedUniformProgram bound(program);
    glUniform4f(location, x, y, z, w);
}
inline void glProgramUniform1i(GLuint program, GLint location, GLint x) {
    ScopedUniformProgram bound(program);
    glUniform1i(location, x);
}
inline void glProgramUniform2i(GLuint program, GLint location, GLint x, GLint y) {
    ScopedUniformProgram bound(program);
    glUniform2i(location, x, y);
}
