// Names a frame capture (RenderDoc, apitrace) shows: programs, textures and framebuffers
// labelled, and each pass drawn inside a debug group named "section/pass". Through
// KHR_debug (core in OpenGL 4.3) where the context has it; nothing where it has not.
// Every call of that kind is in debug_labels.cpp, which a build for a GL without
// KHR_debug (WebGL) compiles to nothing with FX_KHR_DEBUG 0.
#pragma once

#include "ffgl/gl.h"

#ifndef FX_KHR_DEBUG
#ifdef __EMSCRIPTEN__
#define FX_KHR_DEBUG 0
#else
#define FX_KHR_DEBUG 1
#endif
#endif

namespace ffglex {

// What a label names; the GL enums for them are debug_labels.cpp's alone (WebGL lacks them).
enum class LabelledObject { Program, Texture, Framebuffer };

// Whether the context takes labels and groups: asked once per instance (at InitGL), then
// carried by value to whatever names objects or draws passes.
class DebugLabels {
public:
    DebugLabels() = default;  // off
    // Also looks at the group stack now, as forFrame() does.
    static DebugLabels forCurrentContext();
    // This frame's copy, which looks once whether the host's group stack has room for one
    // more group. The plug-in's groups never nest and only the host changes the stack
    // between frames, so one look tells for every pass of the frame.
    DebugLabels forFrame() const;

    bool enabled() const { return enabled_; }
    // Whether a pass may push its group: on, with room on the stack when last looked.
    bool groupFits() const { return groupFits_; }
    // glObjectLabel. `text` is a constant string; nothing happens when off or `name` is 0.
    void label(LabelledObject kind, GLuint name, const char* text) const;

private:
    bool groupFitsNow() const;

    bool enabled_ = false;
    bool groupFits_ = false;
#if FX_KHR_DEBUG
    GLint maxGroupDepth_ = 0;  // the deepest stack the context allows; the host's groups count
#endif
};

// One debug group for a scope: pushed at construction, popped at scope end, so the
// group stack is as it was. On a stack the host has filled there is no group
// (DebugLabels::groupFits): a refused push would raise an error and its pop take one of
// the host's groups. `name` is a constant string ("fields/mask field"), passed as it is:
// nothing is formatted per frame.
class ScopedDebugGroup {
public:
    ScopedDebugGroup(const DebugLabels& labels, const char* name);
    ~ScopedDebugGroup();
    ScopedDebugGroup(const ScopedDebugGroup&) = delete;
    ScopedDebugGroup& operator=(const ScopedDebugGroup&) = delete;

private:
#if FX_KHR_DEBUG
    bool pushed_ = false;
#endif
};

}  // namespace ffglex
