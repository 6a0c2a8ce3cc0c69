#include "obs/saved_gl_state.h"

namespace fxobs {
namespace {

// Capabilities with the value an FFGL host hands a plug-in (GL's defaults, sRGB writes off).
struct Capability {
    GLenum cap;
    GLboolean handed;
};

constexpr Capability kCapabilities[] = {
    {GL_BLEND, GL_FALSE},           {GL_FRAMEBUFFER_SRGB, GL_FALSE},   {GL_SCISSOR_TEST, GL_FALSE},
    {GL_DEPTH_TEST, GL_FALSE},      {GL_STENCIL_TEST, GL_FALSE},       {GL_CULL_FACE, GL_FALSE},
    {GL_POLYGON_OFFSET_FILL, GL_FALSE}, {GL_SAMPLE_ALPHA_TO_COVERAGE, GL_FALSE},
    {GL_RASTERIZER_DISCARD, GL_FALSE}, {GL_PRIMITIVE_RESTART, GL_FALSE}, {GL_PROGRAM_POINT_SIZE, GL_FALSE},
    {GL_DITHER, GL_TRUE},           {GL_MULTISAMPLE, GL_TRUE},
};

GLint integer(GLenum query) {
    GLint value = 0;
    glGetIntegerv(query, &value);
    return value;
}

GLuint name(GLint value) { return static_cast<GLuint>(value); }

void setCapability(GLenum cap, GLboolean on) {
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
}

}  // namespace

SavedGlState::SavedGlState() {
    program_ = integer(GL_CURRENT_PROGRAM);
    vertexArray_ = integer(GL_VERTEX_ARRAY_BINDING);
    arrayBuffer_ = integer(GL_ARRAY_BUFFER_BINDING);
    uniformBuffer_ = integer(GL_UNIFORM_BUFFER_BINDING);
    packBuffer_ = integer(GL_PIXEL_PACK_BUFFER_BINDING);
    unpackBuffer_ = integer(GL_PIXEL_UNPACK_BUFFER_BINDING);
    drawFramebuffer_ = integer(GL_DRAW_FRAMEBUFFER_BINDING);
    readFramebuffer_ = integer(GL_READ_FRAMEBUFFER_BINDING);
    renderbuffer_ = integer(GL_RENDERBUFFER_BINDING);
    activeTexture_ = integer(GL_ACTIVE_TEXTURE);
    for (int u = 0; u < kTextureUnits; ++u) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + u));
        Unit& unit = units_[static_cast<std::size_t>(u)];
        unit.texture2d = integer(GL_TEXTURE_BINDING_2D);
        unit.textureRectangle = integer(GL_TEXTURE_BINDING_RECTANGLE);
        unit.textureCube = integer(GL_TEXTURE_BINDING_CUBE_MAP);
        unit.texture2dArray = integer(GL_TEXTURE_BINDING_2D_ARRAY);
        unit.sampler = integer(GL_SAMPLER_BINDING);
    }
    glActiveTexture(static_cast<GLenum>(activeTexture_));
    glGetIntegerv(GL_VIEWPORT, viewport_.data());
    glGetIntegerv(GL_SCISSOR_BOX, scissorBox_.data());
    blendSrcRgb_ = integer(GL_BLEND_SRC_RGB);
    blendDstRgb_ = integer(GL_BLEND_DST_RGB);
    blendSrcAlpha_ = integer(GL_BLEND_SRC_ALPHA);
    blendDstAlpha_ = integer(GL_BLEND_DST_ALPHA);
    blendEquationRgb_ = integer(GL_BLEND_EQUATION_RGB);
    blendEquationAlpha_ = integer(GL_BLEND_EQUATION_ALPHA);
    glGetFloatv(GL_BLEND_COLOR, blendColour_.data());
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour_.data());
    depthFunc_ = integer(GL_DEPTH_FUNC);
    frontFace_ = integer(GL_FRONT_FACE);
    cullFace_ = integer(GL_CULL_FACE_MODE);
    glGetIntegerv(GL_POLYGON_MODE, polygonMode_);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask_);
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask_.data());
    packAlignment_ = integer(GL_PACK_ALIGNMENT);
    unpackAlignment_ = integer(GL_UNPACK_ALIGNMENT);
    unpackRowLength_ = integer(GL_UNPACK_ROW_LENGTH);
    for (const Capability& c : kCapabilities) enables_.push_back(glIsEnabled(c.cap));
}

void SavedGlState::handOver(GLuint framebuffer, int width, int height) {
    glUseProgram(0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    for (int u = 0; u < kTextureUnits; ++u) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + u));
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindTexture(GL_TEXTURE_RECTANGLE, 0);
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
        glBindSampler(static_cast<GLuint>(u), 0);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glScissor(0, 0, width, height);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ZERO);
    glBlendColor(0, 0, 0, 0);
    glClearColor(0, 0, 0, 0);
    glDepthFunc(GL_LESS);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    for (const Capability& c : kCapabilities) setCapability(c.cap, c.handed);
}

SavedGlState::~SavedGlState() {
    glUseProgram(name(program_));
    glBindVertexArray(name(vertexArray_));
    glBindBuffer(GL_ARRAY_BUFFER, name(arrayBuffer_));
    glBindBuffer(GL_UNIFORM_BUFFER, name(uniformBuffer_));
    glBindBuffer(GL_PIXEL_PACK_BUFFER, name(packBuffer_));
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, name(unpackBuffer_));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, name(drawFramebuffer_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, name(readFramebuffer_));
    glBindRenderbuffer(GL_RENDERBUFFER, name(renderbuffer_));
    for (int u = 0; u < kTextureUnits; ++u) {
        const Unit& unit = units_[static_cast<std::size_t>(u)];
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + u));
        glBindTexture(GL_TEXTURE_2D, name(unit.texture2d));
        glBindTexture(GL_TEXTURE_RECTANGLE, name(unit.textureRectangle));
        glBindTexture(GL_TEXTURE_CUBE_MAP, name(unit.textureCube));
        glBindTexture(GL_TEXTURE_2D_ARRAY, name(unit.texture2dArray));
        glBindSampler(static_cast<GLuint>(u), name(unit.sampler));
    }
    glActiveTexture(static_cast<GLenum>(activeTexture_));
    glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    glScissor(scissorBox_[0], scissorBox_[1], scissorBox_[2], scissorBox_[3]);
    glBlendFuncSeparate(static_cast<GLenum>(blendSrcRgb_), static_cast<GLenum>(blendDstRgb_),
                        static_cast<GLenum>(blendSrcAlpha_), static_cast<GLenum>(blendDstAlpha_));
    glBlendEquationSeparate(static_cast<GLenum>(blendEquationRgb_), static_cast<GLenum>(blendEquationAlpha_));
    glBlendColor(blendColour_[0], blendColour_[1], blendColour_[2], blendColour_[3]);
    glClearColor(clearColour_[0], clearColour_[1], clearColour_[2], clearColour_[3]);
    glDepthFunc(static_cast<GLenum>(depthFunc_));
    glFrontFace(static_cast<GLenum>(frontFace_));
    glCullFace(static_cast<GLenum>(cullFace_));
    glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(polygonMode_[0]));
    glDepthMask(depthMask_);
    glColorMask(colourMask_[0], colourMask_[1], colourMask_[2], colourMask_[3]);
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment_);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, unpackRowLength_);
    for (std::size_t i = 0; i < enables_.size(); ++i) setCapability(kCapabilities[i].cap, enables_[i]);
}

}  // namespace fxobs
