#include "ffgl/program.h"

#include "ffgl/es_dialect.h"
#include "ffgl/gl_objects.h"
#include "ffgl/source_names.h"
#include "ffgl/uniform_record.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>
#include <vector>

namespace ffglex {
namespace {

struct CacheEntry {
    GLuint program = 0;
    int references = 0;
};

using CacheKey = std::tuple<const void*, std::string, std::string>;

struct ProgramCache {
    std::mutex lock;
    std::map<CacheKey, CacheEntry> entries;
};

ProgramCache& cache() {
    static ProgramCache instance;  // made on first use, or earlier by makeProgramCache
    return instance;
}

void logError(const char* prefix, const std::string& log) {
    const std::string message = prefix + log + "\n";
    fx::platform::debugOutput(message.c_str());
    std::fputs(message.c_str(), stdout);
    std::fflush(stdout);
}

// The driver's log of a shader or program object.
using GetivFn = void (*)(GLuint, GLenum, GLint*);
using GetLogFn = void (*)(GLuint, GLsizei, GLsizei*, GLchar*);
std::string infoLog(GLuint object, GetivFn getiv, GetLogFn getLog) {
    GLint length = 0;
    getiv(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    getLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.data();
}

GLuint compileStage(GLenum stage, const std::string& desktopText, const char* errorPrefix) {
#ifdef __EMSCRIPTEN__
    const std::string text = glslEsText(desktopText);  // WebGL2 compiles GLSL ES 3.00 only
#else
    const std::string& text = desktopText;
#endif
    GLuint shader = glCreateShader(stage);
    if (!shader) return 0;
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        logError(errorPrefix, namedLog(infoLog(shader, glGetShaderiv, glGetShaderInfoLog), text));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint linkProgram(const std::string& vertexText, const std::string& fragmentText) {
    GLuint vertex = compileStage(GL_VERTEX_SHADER, vertexText, "Vertex Shader error: ");
    if (!vertex) return 0;
    GLuint fragment = compileStage(GL_FRAGMENT_SHADER, fragmentText, "Fragment Shader error: ");
    if (!fragment) {
        glDeleteShader(vertex);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        logError("Fragment Shader error: ", infoLog(program, glGetProgramiv, glGetProgramInfoLog));
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// The first comment line of a cached program's fragment text, naming it in the record of
// uniform names.
std::string fragmentTitle(GLuint program, const void* context) {
    ProgramCache& programs = cache();
    std::lock_guard<std::mutex> guard(programs.lock);
    for (const auto& entry : programs.entries) {
        if (std::get<0>(entry.first) != context || entry.second.program != program) continue;
        const std::string& text = std::get<2>(entry.first);
        const size_t start = text.find("// ");
        if (start == std::string::npos) return {};
        const size_t end = std::min(text.find('\n', start), text.size());
        return text.substr(start + 3, end - start - 3);
    }
    return {};
}

}  // namespace

Program::Program(Program&& other) noexcept
    : id_(std::exchange(other.id_, 0)),
      context_(std::exchange(other.context_, nullptr)),
      locations_(std::move(other.locations_)) {}

Program& Program::operator=(Program&& other) noexcept {
    if (this != &other) {
        release();
        id_ = std::exchange(other.id_, 0);
        context_ = std::exchange(other.context_, nullptr);
        locations_ = std::move(other.locations_);
    }
    return *this;
}

bool Program::compile(const std::string& vertexText, const std::string& fragmentText) {
    release();
    const void* context = fx::platform::currentGlContext();
    ProgramCache& programs = cache();
    std::lock_guard<std::mutex> guard(programs.lock);
    CacheKey key(context, vertexText, fragmentText);
    auto found = programs.entries.find(key);
    if (found == programs.entries.end()) {
        GLuint program = linkProgram(vertexText, fragmentText);
        if (!program) return false;
        countGlObject(GlKind::Program, +1);
        found = programs.entries.emplace(std::move(key), CacheEntry{program, 0}).first;
    }
    found->second.references += 1;
    id_ = found->second.program;
    context_ = context;
    return true;
}

void Program::release() {
    locations_.clear();
    if (!id_) return;
    ProgramCache& programs = cache();
    std::lock_guard<std::mutex> guard(programs.lock);
    for (auto it = programs.entries.begin(); it != programs.entries.end(); ++it) {
        if (std::get<0>(it->first) != context_ || it->second.program != id_) continue;
        if (--it->second.references == 0) {
            if (deletableNow(context_)) glDeleteProgram(it->second.program);
            countGlObject(GlKind::Program, -1);
            programs.entries.erase(it);
        }
        break;
    }
    id_ = 0;
    context_ = nullptr;
}

GLint Program::location(const char* name) {
    if (!id_) return -1;
    auto found = locations_.find(name);
    if (found == locations_.end()) found = locations_.emplace(name, glGetUniformLocation(id_, name)).first;
    const GLint location = found->second;
    if (recordingUniforms()) noteUniform(id_, fragmentTitle(id_, context_), name, location >= 0);
    return location;
}

void Program::setFloat(const char* name, float value) {
    const GLint at = location(name);
    if (at >= 0) glProgramUniform1f(id_, at, value);
}

void Program::setVec2(const char* name, float x, float y) {
    const GLint at = location(name);
    if (at >= 0) glProgramUniform2f(id_, at, x, y);
}

void Program::setVec4(const char* name, float x, float y, float z, float w) {
    const GLint at = location(name);
    if (at >= 0) glProgramUniform4f(id_, at, x, y, z, w);
}

void Program::setInt(const char* name, int value) {
    const GLint at = location(name);
    if (at >= 0) glProgramUniform1i(id_, at, value);
}

void Program::setIVec2(const char* name, int x, int y) {
    const GLint at = location(name);
    if (at >= 0) glProgramUniform2i(id_, at, x, y);
}

void makeProgramCache() { cache(); }

int cachedProgramCount() {
    ProgramCache& programs = cache();
    std::lock_guard<std::mutex> guard(programs.lock);
    return static_cast<int>(programs.entries.size());
}

int cachedProgramCount(const void* context) {
    ProgramCache& programs = cache();
    std::lock_guard<std::mutex> guard(programs.lock);
    int count = 0;
    for (const auto& entry : programs.entries) count += std::get<0>(entry.first) == context ? 1 : 0;
    return count;
}

std::string withDefines(const std::string& text, const std::string& defines) {
    const size_t afterVersion = text.find('\n');
    if (afterVersion == std::string::npos) return text + "\n" + defines;
    return text.substr(0, afterVersion + 1) + defines + text.substr(afterVersion + 1);
}

}  // namespace ffglex
