// Move-only owners of the web host's own GL objects (the plug-in keeps its own).
#pragma once

#include <GLES3/gl3.h>

#include <utility>

namespace fxweb {

// Holds one GL name, with 0 meaning none, and passes it to Delete once. The context that made the
// name must be current whenever an owner is reset, assigned over or destroyed.
template <void (*Delete)(GLuint)>
class GlName {
public:
    GlName() = default;
    explicit GlName(GLuint id) : id_(id) {}
    ~GlName() { reset(); }
    // The source is left at 0, so its destructor deletes nothing.
    GlName(GlName&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
    GlName& operator=(GlName&& other) noexcept {
        // Without this check a self-move would delete the name and then keep 0.
        if (this != &other) {
            reset();
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;

    GLuint id() const { return id_; }
    void reset() {
        // Zeroing the name after this makes a second reset do nothing.
        if (id_) Delete(id_);
        id_ = 0;
    }

private:
    GLuint id_ = 0;
};

inline void deleteTexture(GLuint id) { glDeleteTextures(1, &id); }
inline void deleteFramebuffer(GLuint id) { glDeleteFramebuffers(1, &id); }
inline void deleteVertexArray(GLuint id) { glDeleteVertexArrays(1, &id); }
inline void deleteProgram(GLuint id) { glDeleteProgram(id); }

using TextureName = GlName<deleteTexture>;
using FramebufferName = GlName<deleteFramebuffer>;
using VertexArrayName = GlName<deleteVertexArray>;
using ProgramName = GlName<deleteProgram>;

TextureName makeTexture();
FramebufferName makeFramebuffer();
VertexArrayName makeVertexArray();

}  // namespace fxweb
