#include "fxhost/gl/state_checker.h"

#include <cstdio>

namespace fxhost {
namespace {

std::string enumName(GLint value) {
    struct Name {
        GLint value;
        const char* name;
    };
    static constexpr Name kNames[] = {
        {GL_ZERO, "GL_ZERO"}, {GL_ONE, "GL_ONE"}, {GL_FUNC_ADD, "GL_FUNC_ADD"},
        {GL_FUNC_SUBTRACT, "GL_FUNC_SUBTRACT"}, {GL_FUNC_REVERSE_SUBTRACT, "GL_FUNC_REVERSE_SUBTRACT"},
        {GL_MIN, "GL_MIN"}, {GL_MAX, "GL_MAX"}, {GL_SRC_ALPHA, "GL_SRC_ALPHA"},
        {GL_ONE_MINUS_SRC_ALPHA, "GL_ONE_MINUS_SRC_ALPHA"}, {GL_DST_ALPHA, "GL_DST_ALPHA"},
        {GL_SRC_COLOR, "GL_SRC_COLOR"}, {GL_ONE_MINUS_SRC_COLOR, "GL_ONE_MINUS_SRC_COLOR"},
        {GL_NEVER, "GL_NEVER"}, {GL_LESS, "GL_LESS"}, {GL_EQUAL, "GL_EQUAL"}, {GL_LEQUAL, "GL_LEQUAL"},
        {GL_GREATER, "GL_GREATER"}, {GL_NOTEQUAL, "GL_NOTEQUAL"}, {GL_GEQUAL, "GL_GEQUAL"},
        {GL_ALWAYS, "GL_ALWAYS"}, {GL_CW, "GL_CW"}, {GL_CCW, "GL_CCW"}, {GL_FILL, "GL_FILL"},
        {GL_LINE, "GL_LINE"}, {GL_POINT, "GL_POINT"},
    };
    for (const Name& n : kNames)
        if (n.value == value) return n.name;
    constexpr GLint kNamedUnits = 192;  // as many units as llvmpipe has
    if (value >= GL_TEXTURE0 && value < GL_TEXTURE0 + kNamedUnits)
        return "GL_TEXTURE" + std::to_string(value - GL_TEXTURE0);
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%04X", static_cast<unsigned>(value));
    return hex;
}

// Integer state with one expected value. `isName` states hold object names (printed as
// numbers), the others enums.
struct IntegerState {
    const char* what;
    GLenum query;
    GLint expected;
    bool isName;
    void (*reset)();
};

// Order matters: the active unit is reset before the units are walked, and the vertex
// array before the element-array buffer, which is vertex-array state.
const IntegerState kIntegerStates[] = {
    {"program", GL_CURRENT_PROGRAM, 0, true, [] { glUseProgram(0); }},
    {"active texture unit", GL_ACTIVE_TEXTURE, GL_TEXTURE0, false, [] { glActiveTexture(GL_TEXTURE0); }},
    {"vertex array", GL_VERTEX_ARRAY_BINDING, 0, true, [] { glBindVertexArray(0); }},
    {"array buffer", GL_ARRAY_BUFFER_BINDING, 0, true, [] { glBindBuffer(GL_ARRAY_BUFFER, 0); }},
    {"element array buffer", GL_ELEMENT_ARRAY_BUFFER_BINDING, 0, true,
     [] { glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0); }},
    {"uniform buffer", GL_UNIFORM_BUFFER_BINDING, 0, true, [] { glBindBuffer(GL_UNIFORM_BUFFER, 0); }},
    {"pixel pack buffer", GL_PIXEL_PACK_BUFFER_BINDING, 0, true, [] { glBindBuffer(GL_PIXEL_PACK_BUFFER, 0); }},
    {"pixel unpack buffer", GL_PIXEL_UNPACK_BUFFER_BINDING, 0, true,
     [] { glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0); }},
    {"draw indirect buffer", GL_DRAW_INDIRECT_BUFFER_BINDING, 0, true,
     [] { glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0); }},
    {"transform feedback buffer", GL_TRANSFORM_FEEDBACK_BUFFER_BINDING, 0, true,
     [] { glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, 0); }},
    {"blend equation (rgb)", GL_BLEND_EQUATION_RGB, GL_FUNC_ADD, false, [] { glBlendEquation(GL_FUNC_ADD); }},
    {"blend equation (alpha)", GL_BLEND_EQUATION_ALPHA, GL_FUNC_ADD, false, [] { glBlendEquation(GL_FUNC_ADD); }},
    {"blend source factor (rgb)", GL_BLEND_SRC_RGB, GL_ONE, false, [] { glBlendFunc(GL_ONE, GL_ZERO); }},
    {"blend source factor (alpha)", GL_BLEND_SRC_ALPHA, GL_ONE, false, [] { glBlendFunc(GL_ONE, GL_ZERO); }},
    {"blend destination factor (rgb)", GL_BLEND_DST_RGB, GL_ZERO, false, [] { glBlendFunc(GL_ONE, GL_ZERO); }},
    {"blend destination factor (alpha)", GL_BLEND_DST_ALPHA, GL_ZERO, false,
     [] { glBlendFunc(GL_ONE, GL_ZERO); }},
    {"depth function", GL_DEPTH_FUNC, GL_LESS, false, [] { glDepthFunc(GL_LESS); }},
    {"front face", GL_FRONT_FACE, GL_CCW, false, [] { glFrontFace(GL_CCW); }},
    {"polygon mode", GL_POLYGON_MODE, GL_FILL, false, [] { glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); }},
};

struct Capability {
    const char* what;
    GLenum cap;
};

// Capabilities that must be off.
const Capability kDisabledCapabilities[] = {
    {"blending", GL_BLEND},
    {"depth test", GL_DEPTH_TEST},
    {"face culling", GL_CULL_FACE},
};

struct TextureTarget {
    const char* name;
    GLenum target;
    GLenum binding;
};

const TextureTarget kTextureTargets[] = {
    {"GL_TEXTURE_1D", GL_TEXTURE_1D, GL_TEXTURE_BINDING_1D},
    {"GL_TEXTURE_2D", GL_TEXTURE_2D, GL_TEXTURE_BINDING_2D},
    {"GL_TEXTURE_3D", GL_TEXTURE_3D, GL_TEXTURE_BINDING_3D},
    {"GL_TEXTURE_1D_ARRAY", GL_TEXTURE_1D_ARRAY, GL_TEXTURE_BINDING_1D_ARRAY},
    {"GL_TEXTURE_2D_ARRAY", GL_TEXTURE_2D_ARRAY, GL_TEXTURE_BINDING_2D_ARRAY},
    {"GL_TEXTURE_RECTANGLE", GL_TEXTURE_RECTANGLE, GL_TEXTURE_BINDING_RECTANGLE},
    {"GL_TEXTURE_CUBE_MAP", GL_TEXTURE_CUBE_MAP, GL_TEXTURE_BINDING_CUBE_MAP},
    {"GL_TEXTURE_CUBE_MAP_ARRAY", GL_TEXTURE_CUBE_MAP_ARRAY, GL_TEXTURE_BINDING_CUBE_MAP_ARRAY},
    {"GL_TEXTURE_BUFFER", GL_TEXTURE_BUFFER, GL_TEXTURE_BINDING_BUFFER},
    {"GL_TEXTURE_2D_MULTISAMPLE", GL_TEXTURE_2D_MULTISAMPLE, GL_TEXTURE_BINDING_2D_MULTISAMPLE},
    {"GL_TEXTURE_2D_MULTISAMPLE_ARRAY", GL_TEXTURE_2D_MULTISAMPLE_ARRAY,
     GL_TEXTURE_BINDING_2D_MULTISAMPLE_ARRAY},
};

std::string valueText(GLint value, bool isName) { return isName ? std::to_string(value) : enumName(value); }

}  // namespace

HostBindings HostBindings::current() {
    HostBindings b;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &b.drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &b.readFramebuffer);
    glGetIntegerv(GL_VIEWPORT, b.viewport.data());
    return b;
}

GlStateChecker::GlStateChecker() { glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &textureUnits_); }

void GlStateChecker::check(const std::string& call, const HostBindings& expected) {
    for (const IntegerState& s : kIntegerStates) {
        // Room for queries that answer two values (polygon mode); both must match.
        GLint value[2] = {s.expected, s.expected};
        glGetIntegerv(s.query, value);
        for (GLint v : value) {
            if (v == s.expected) continue;
            record(call, std::string(s.what) + " " + valueText(v, s.isName) + " (expected " +
                             valueText(s.expected, s.isName) + ")");
            s.reset();
            break;
        }
    }
    for (const Capability& c : kDisabledCapabilities) {
        if (!glIsEnabled(c.cap)) continue;
        record(call, std::string(c.what) + " enabled");
        glDisable(c.cap);
    }
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    if (!depthMask) {
        record(call, "depth mask off");
        glDepthMask(GL_TRUE);
    }
    GLboolean colourMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    if (!(colourMask[0] && colourMask[1] && colourMask[2] && colourMask[3])) {
        record(call, std::string("colour mask ") + (colourMask[0] ? "r" : "-") + (colourMask[1] ? "g" : "-") +
                         (colourMask[2] ? "b" : "-") + (colourMask[3] ? "a" : "-") + " (expected rgba)");
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    checkTextureUnits(call);
    checkHostBindings(call, expected);
}

void GlStateChecker::checkTextureUnits(const std::string& call) {
    GLint activeUnit = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    for (GLint unit = 0; unit < textureUnits_; ++unit) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        for (const TextureTarget& t : kTextureTargets) {
            GLint texture = 0;
            glGetIntegerv(t.binding, &texture);
            if (texture == 0) continue;
            record(call, "texture " + std::to_string(texture) + " bound to " + t.name + " on unit " +
                             std::to_string(unit));
            glBindTexture(t.target, 0);
        }
        GLint sampler = 0;
        glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
        if (sampler == 0) continue;
        record(call, "sampler " + std::to_string(sampler) + " bound on unit " + std::to_string(unit));
        glBindSampler(static_cast<GLuint>(unit), 0);
    }
    glActiveTexture(static_cast<GLenum>(activeUnit));
}

void GlStateChecker::checkHostBindings(const std::string& call, const HostBindings& expected) {
    const HostBindings now = HostBindings::current();
    if (now.drawFramebuffer != expected.drawFramebuffer) {
        record(call, "draw framebuffer " + std::to_string(now.drawFramebuffer) + " (host had " +
                         std::to_string(expected.drawFramebuffer) + ")");
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(expected.drawFramebuffer));
    }
    if (now.readFramebuffer != expected.readFramebuffer) {
        record(call, "read framebuffer " + std::to_string(now.readFramebuffer) + " (host had " +
                         std::to_string(expected.readFramebuffer) + ")");
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(expected.readFramebuffer));
    }
    if (now.viewport != expected.viewport) {
        auto text = [](const std::array<GLint, 4>& v) {
            return std::to_string(v[0]) + "," + std::to_string(v[1]) + " " + std::to_string(v[2]) + "x" +
                   std::to_string(v[3]);
        };
        record(call, "viewport " + text(now.viewport) + " (host had " + text(expected.viewport) + ")");
        const auto& v = expected.viewport;
        glViewport(v[0], v[1], v[2], v[3]);
    }
}

void GlStateChecker::recordGlError(const std::string& call, const std::string& message) {
    record(call, "GL error: " + message);
}

void GlStateChecker::record(const std::string& call, std::string state) {
    violations_.push_back({call, std::move(state)});
}

std::string describeViolation(const GlStateViolation& violation) {
    return "after " + violation.call + ": " + violation.state;
}

}  // namespace fxhost
