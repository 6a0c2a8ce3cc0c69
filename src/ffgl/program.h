// A linked GL program, shared through a per-context cache: every user in one GL context
// that compiles identical texts gets the same program, reference-counted.
#pragma once

#include "ffgl/debug_labels.h"
#include "ffgl/gl.h"

#include <string>
#include <unordered_map>

namespace ffglex {

// The text with `defines` (whole lines) placed right after its first line, the version:
// the variants of one program, each compiling only what it uses.
std::string withDefines(const std::string& text, const std::string& defines);

class Program {
public:
    Program() = default;
    ~Program() { release(); }
    Program(Program&& other) noexcept;
    Program& operator=(Program&& other) noexcept;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Compiles and links (or takes the cached program). On failure the driver's log goes
    // to the debugger output and standard output, and false is returned.
    bool compile(const std::string& vertexText, const std::string& fragmentText);
    void release();
    // Names the program for a frame capture (constant text).
    void label(const DebugLabels& labels, const char* name) const { labels.label(LabelledObject::Program, id_, name); }

    bool valid() const { return id_ != 0; }
    GLuint id() const { return id_; }

    // Uniform setters by name; a name the program does not declare is ignored.
    void setFloat(const char* name, float value);
    void setVec2(const char* name, float x, float y);
    void setVec4(const char* name, float x, float y, float z, float w);
    void setInt(const char* name, int value);
    void setIVec2(const char* name, int x, int y);
    GLint location(const char* name);

private:
    GLuint id_ = 0;
    const void* context_ = nullptr;
    std::unordered_map<std::string, GLint> locations_;
};

// Makes the process-wide program cache now rather than on first use. Static objects made
// after it are destroyed before it, so they may still release programs into it.
void makeProgramCache();

// Number of programs in the cache for all contexts, or for one (for tests).
int cachedProgramCount();
int cachedProgramCount(const void* context);

}  // namespace ffglex
