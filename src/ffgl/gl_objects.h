// Move-only owners of GL object names. The destructor deletes a non-zero name; valid()
// says whether creation worked. Live objects are counted per kind, so tests and the
// soak benchmark can see leaks.
#pragma once

#include "ffgl/gl.h"
#include "platform/platform.h"

#include <atomic>
#include <utility>

namespace ffglex {

enum class GlKind { Texture, Framebuffer, Program, Buffer, VertexArray, Query, Sampler, Count };

// Number of live objects of one kind made through these owners, process-wide.
int liveGlObjects(GlKind kind);
void countGlObject(GlKind kind, int delta);

// Whether a name made in `context` may be deleted now. A name is deleted only in the
// context that made it: with none current (a host unloading the library after releasing
// its context) or another one, no GL call is made and the name dies with its context.
inline bool deletableNow(const void* context) { return context == fx::platform::currentGlContext(); }

template <GlKind Kind>
struct GlTraits;

template <>
struct GlTraits<GlKind::Texture> {
    static GLuint create() { GLuint id = 0; glGenTextures(1, &id); return id; }
    static void destroy(GLuint id) { glDeleteTextures(1, &id); }
};
template <>
struct GlTraits<GlKind::Framebuffer> {
    static GLuint create() { GLuint id = 0; glGenFramebuffers(1, &id); return id; }
    static void destroy(GLuint id) { glDeleteFramebuffers(1, &id); }
};
template <>
struct GlTraits<GlKind::Buffer> {
    static GLuint create() { GLuint id = 0; glGenBuffers(1, &id); return id; }
    static void destroy(GLuint id) { glDeleteBuffers(1, &id); }
};
template <>
struct GlTraits<GlKind::VertexArray> {
    static GLuint create() { GLuint id = 0; glGenVertexArrays(1, &id); return id; }
    static void destroy(GLuint id) { glDeleteVertexArrays(1, &id); }
};
template <>
struct GlTraits<GlKind::Query> {
    static GLuint create() { GLuint id = 0; glGenQueries(1, &id); return id; }
    static void destroy(GLuint id) { glDeleteQueries(1, &id); }
};

template <>
struct GlTraits<GlKind::Sampler> {
    static GLuint create() { GLuint id = 0; glGenSamplers(1, &id); return id; }
    static void destroy(GLuint id) { glDeleteSamplers(1, &id); }
};

template <GlKind Kind>
class GlObject {
public:
    GlObject() = default;
    static GlObject create() {
        GlObject object;
        object.id_ = GlTraits<Kind>::create();
        if (object.id_) {
            countGlObject(Kind, +1);
            object.context_ = fx::platform::currentGlContext();
        }
        return object;
    }
    ~GlObject() { reset(); }
    GlObject(GlObject&& other) noexcept
        : id_(std::exchange(other.id_, 0)), context_(std::exchange(other.context_, nullptr)) {}
    GlObject& operator=(GlObject&& other) noexcept {
        if (this != &other) {
            reset();
            id_ = std::exchange(other.id_, 0);
            context_ = std::exchange(other.context_, nullptr);
        }
        return *this;
    }
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;

    GLuint id() const { return id_; }
    bool valid() const { return id_ != 0; }
    void reset() {
        if (id_) {
            if (deletableNow(context_)) GlTraits<Kind>::destroy(id_);
            countGlObject(Kind, -1);
            id_ = 0;
            context_ = nullptr;
        }
    }

private:
    GLuint id_ = 0;
    const void* context_ = nullptr;  // the context the name belongs to
};

using Texture = GlObject<GlKind::Texture>;
using Framebuffer = GlObject<GlKind::Framebuffer>;
using Buffer = GlObject<GlKind::Buffer>;
using VertexArray = GlObject<GlKind::VertexArray>;
using Query = GlObject<GlKind::Query>;
using Sampler = GlObject<GlKind::Sampler>;

// A sampler reading the nearest texel, clamped to the edge: exact texels through
// texture(), which costs a software renderer far less than a filtered read or texelFetch.
Sampler nearestTexelSampler();

}  // namespace ffglex
