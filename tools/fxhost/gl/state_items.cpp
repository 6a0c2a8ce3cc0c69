/*
 * Holds the table of GL state items and the functions that read, build and write whole sets of
 * them. Each item carries captureless functions for its handed-over value, its read and its write,
 * so the code that walks the table needs no knowledge of single items. GlState::current() and
 * GlState::handedOver() fill a GlState in table order, and putGlState() walks the same order to
 * bring the context to it, so index i means the same item throughout. Texture and sampler bindings
 * are kept apart, per unit, because reaching them means switching the active unit, which is put
 * back after each walk. Everything except handedOver() and the plain table accessors needs a
 * current context.
 */
#include "fxhost/gl/state_items.h"

namespace fxhost {
namespace {

// The count tells a real value from an empty one: value(0) has count 1 and gets written, while
// GlStateValue{} has count 0 and is skipped. A double holds every 32-bit integer exactly, so names
// and enums survive the round trip through it.
GlStateValue value(double a) { return {{a, 0, 0, 0}, 1}; }
GlStateValue value4(double a, double b, double c, double d) { return {{a, b, c, d}, 4}; }
GLenum asEnum(double v) { return static_cast<GLenum>(v); }
GLuint asName(double v) { return static_cast<GLuint>(v); }
GLint asInt(double v) { return static_cast<GLint>(v); }

GlStateValue integer(GLenum query) {
    // GL leaves the output untouched when it rejects a query, so the initial 0 is what such a
    // query yields instead of an indeterminate number.
    GLint v = 0;
    glGetIntegerv(query, &v);
    return value(v);
}

GlStateValue integers4(GLenum query) {
    GLint v[4] = {};
    glGetIntegerv(query, v);
    return value4(v[0], v[1], v[2], v[3]);
}

GlStateValue floats4(GLenum query) {
    // Widening a float to double is exact, so a colour read here can be compared with == and
    // written back unchanged.
    GLfloat v[4] = {};
    glGetFloatv(query, v);
    return value4(v[0], v[1], v[2], v[3]);
}

GlStateValue booleans4(GLenum query) {
    GLboolean v[4] = {};
    glGetBooleanv(query, v);
    return value4(v[0], v[1], v[2], v[3]);
}

GlStateValue boolean(GLenum query) {
    // GL_TRUE is 1 and GL_FALSE is 0, so the result compares directly with the value(GL_TRUE) that
    // the table hands over.
    GLboolean v = GL_FALSE;
    glGetBooleanv(query, &v);
    return value(v);
}

// Table entries for the common shapes of state; the template parameters let the entries'
// lambdas stay captureless.
template <GLenum kQuery, GLenum kTarget>
GlStateItem bufferBinding(const char* what) {
    // kQuery reads the binding and kTarget writes it, so the two must name the same binding point;
    // with a mismatched pair, the write would change one binding while the difference stayed in
    // another.
    return {what, GlStateStyle::Name, true, [](const HostBindings&) { return value(0); },
            [] { return integer(kQuery); }, [](const GlStateValue& v) { glBindBuffer(kTarget, asName(v.v[0])); }};
}

// kHandedOn is the state a host hands over: false for blending, true for dithering. Reads give 1
// or 0, the same two numbers as the handed value, so equality is enough to spot a change.
template <GLenum kCap, bool kHandedOn>
GlStateItem capability(const char* what) {
    return {what, GlStateStyle::Capability, true, [](const HostBindings&) { return value(kHandedOn ? 1 : 0); },
            [] { return value(glIsEnabled(kCap)); },
            [](const GlStateValue& v) {
                if (v.v[0] != 0)
                    glEnable(kCap);
                else
                    glDisable(kCap);
            }};
}

template <GLenum kName, GLint kHanded>
GlStateItem pixelStore(const char* what) {
    // kHanded is GL's own initial value for the parameter: 4 for the alignments, 0 for the row
    // length.
    return {what, GlStateStyle::Number, true, [](const HostBindings&) { return value(kHanded); },
            [] { return integer(kName); }, [](const GlStateValue& v) { glPixelStorei(kName, asInt(v.v[0])); }};
}

// Blend factors and equations are set together; each item writes its own part and keeps
// the others as the context holds them.
GLenum blendPart(GLenum query) { return asEnum(integer(query).v[0]); }

// kPart is both the query for this factor and the key that picks its slot in the joint setter.
// Four items share that setter, and each reports and repairs its own factor only.
template <GLenum kPart, GLenum kHanded>
GlStateItem blendFactor(const char* what) {
    return {what, GlStateStyle::Enum, true, [](const HostBindings&) { return value(kHanded); },
            [] { return integer(kPart); },
            [](const GlStateValue& v) {
                // This order is the argument order of glBlendFuncSeparate: source and destination
                // for rgb, then source and destination for alpha. Reordering it would hand factors
                // to the wrong slots.
                constexpr GLenum kParts[4] = {GL_BLEND_SRC_RGB, GL_BLEND_DST_RGB, GL_BLEND_SRC_ALPHA, GL_BLEND_DST_ALPHA};
                GLenum f[4];
                // For the item GL_BLEND_DST_RGB with GL_ZERO wanted, f[1] becomes GL_ZERO and the
                // other three are read back from the context. Writing all four wanted factors at
                // once would hide differences in the items that come later in the table.
                for (int i = 0; i < 4; ++i) f[i] = kParts[i] == kPart ? asEnum(v.v[0]) : blendPart(kParts[i]);
                glBlendFuncSeparate(f[0], f[1], f[2], f[3]);
            }};
}

template <GLenum kPart>
GlStateItem blendEquation(const char* what) {
    return {what, GlStateStyle::Enum, true, [](const HostBindings&) { return value(GL_FUNC_ADD); },
            [] { return integer(kPart); },
            [](const GlStateValue& v) {
                const bool rgb = kPart == GL_BLEND_EQUATION_RGB;
                // Reads the half this item does not own, so that the joint call below writes it
                // back unchanged and a difference there is still found by the other item.
                const GLenum other = blendPart(rgb ? GL_BLEND_EQUATION_ALPHA : GL_BLEND_EQUATION_RGB);
                glBlendEquationSeparate(rgb ? asEnum(v.v[0]) : other, rgb ? other : asEnum(v.v[0]));
            }};
}

GlStateValue polygonMode() {
    GLint modes[2] = {GL_FILL, GL_FILL};  // room for drivers that answer front and back
    glGetIntegerv(GL_POLYGON_MODE, modes);
    // Only the first answer is compared; the write sets front and back together.
    return value(modes[0]);
}

// Order matters, because the element-array buffer is read from whichever vertex array is bound. If
// a call leaves vertex array 7 bound with element buffer 9, the vertex array item first binds 0,
// and the next item then looks at array 0. The other way round, buffer 9 would be reported and
// removed from array 7, which is the plug-in's own object.
std::vector<GlStateItem> makeItems() {
    using S = GlStateStyle;
    // Shared by the items whose handed-over value is 0; it captures nothing, so it converts to the
    // plain function pointer an item stores.
    auto zero = [](const HostBindings&) { return value(0); };
    return {
        {"program", S::Name, true, zero, [] { return integer(GL_CURRENT_PROGRAM); },
         [](const GlStateValue& v) { glUseProgram(asName(v.v[0])); }},
        {"active texture unit", S::Enum, true, [](const HostBindings&) { return value(GL_TEXTURE0); },
         [] { return integer(GL_ACTIVE_TEXTURE); }, [](const GlStateValue& v) { glActiveTexture(asEnum(v.v[0])); }},
        {"vertex array", S::Name, true, zero, [] { return integer(GL_VERTEX_ARRAY_BINDING); },
         [](const GlStateValue& v) { glBindVertexArray(asName(v.v[0])); }},
        bufferBinding<GL_ELEMENT_ARRAY_BUFFER_BINDING, GL_ELEMENT_ARRAY_BUFFER>("element array buffer"),
        bufferBinding<GL_ARRAY_BUFFER_BINDING, GL_ARRAY_BUFFER>("array buffer"),
        bufferBinding<GL_UNIFORM_BUFFER_BINDING, GL_UNIFORM_BUFFER>("uniform buffer"),
        bufferBinding<GL_PIXEL_PACK_BUFFER_BINDING, GL_PIXEL_PACK_BUFFER>("pixel pack buffer"),
        bufferBinding<GL_PIXEL_UNPACK_BUFFER_BINDING, GL_PIXEL_UNPACK_BUFFER>("pixel unpack buffer"),
        bufferBinding<GL_DRAW_INDIRECT_BUFFER_BINDING, GL_DRAW_INDIRECT_BUFFER>("draw indirect buffer"),
        bufferBinding<GL_TRANSFORM_FEEDBACK_BUFFER_BINDING, GL_TRANSFORM_FEEDBACK_BUFFER>("transform feedback buffer"),
        {"renderbuffer", S::Name, true, zero, [] { return integer(GL_RENDERBUFFER_BINDING); },
         [](const GlStateValue& v) { glBindRenderbuffer(GL_RENDERBUFFER, asName(v.v[0])); }},
        {"draw framebuffer", S::HostName, true, [](const HostBindings& h) { return value(h.drawFramebuffer); },
         [] { return integer(GL_DRAW_FRAMEBUFFER_BINDING); },
         [](const GlStateValue& v) { glBindFramebuffer(GL_DRAW_FRAMEBUFFER, asName(v.v[0])); }},
        {"read framebuffer", S::HostName, true, [](const HostBindings& h) { return value(h.readFramebuffer); },
         [] { return integer(GL_READ_FRAMEBUFFER_BINDING); },
         [](const GlStateValue& v) { glBindFramebuffer(GL_READ_FRAMEBUFFER, asName(v.v[0])); }},
        {"viewport", S::HostRectangle, true,
         [](const HostBindings& h) { return value4(h.viewport[0], h.viewport[1], h.viewport[2], h.viewport[3]); },
         [] { return integers4(GL_VIEWPORT); },
         [](const GlStateValue& v) { glViewport(asInt(v.v[0]), asInt(v.v[1]), asInt(v.v[2]), asInt(v.v[3])); }},
        // A plug-in that scissors puts the box back, but a host's box is its own: not checked.
        {"scissor box", S::HostRectangle, false,
         [](const HostBindings& h) { return value4(h.viewport[0], h.viewport[1], h.viewport[2], h.viewport[3]); },
         [] { return integers4(GL_SCISSOR_BOX); },
         [](const GlStateValue& v) { glScissor(asInt(v.v[0]), asInt(v.v[1]), asInt(v.v[2]), asInt(v.v[3])); }},
        blendEquation<GL_BLEND_EQUATION_RGB>("blend equation (rgb)"),
        blendEquation<GL_BLEND_EQUATION_ALPHA>("blend equation (alpha)"),
        blendFactor<GL_BLEND_SRC_RGB, GL_ONE>("blend source factor (rgb)"),
        blendFactor<GL_BLEND_SRC_ALPHA, GL_ONE>("blend source factor (alpha)"),
        blendFactor<GL_BLEND_DST_RGB, GL_ZERO>("blend destination factor (rgb)"),
        blendFactor<GL_BLEND_DST_ALPHA, GL_ZERO>("blend destination factor (alpha)"),
        {"blend colour", S::Colour, true, [](const HostBindings&) { return value4(0, 0, 0, 0); },
         [] { return floats4(GL_BLEND_COLOR); },
         [](const GlStateValue& v) {
             glBlendColor(static_cast<GLfloat>(v.v[0]), static_cast<GLfloat>(v.v[1]), static_cast<GLfloat>(v.v[2]),
                          static_cast<GLfloat>(v.v[3]));
         }},
        // Passes clear their own targets and leave the colour: not checked.
        {"clear colour", S::Colour, false, [](const HostBindings&) { return value4(0, 0, 0, 0); },
         [] { return floats4(GL_COLOR_CLEAR_VALUE); },
         [](const GlStateValue& v) {
             glClearColor(static_cast<GLfloat>(v.v[0]), static_cast<GLfloat>(v.v[1]), static_cast<GLfloat>(v.v[2]),
                          static_cast<GLfloat>(v.v[3]));
         }},
        {"depth function", S::Enum, true, [](const HostBindings&) { return value(GL_LESS); },
         [] { return integer(GL_DEPTH_FUNC); }, [](const GlStateValue& v) { glDepthFunc(asEnum(v.v[0])); }},
        {"depth mask", S::Switch, true, [](const HostBindings&) { return value(GL_TRUE); },
         [] { return boolean(GL_DEPTH_WRITEMASK); },
         [](const GlStateValue& v) { glDepthMask(v.v[0] != 0 ? GL_TRUE : GL_FALSE); }},
        {"colour mask", S::ColourMask, true, [](const HostBindings&) { return value4(1, 1, 1, 1); },
         [] { return booleans4(GL_COLOR_WRITEMASK); },
         [](const GlStateValue& v) {
             // Turns any non-zero component into GL_TRUE, the same test the report text uses for a
             // channel that is on.
             auto b = [](double x) -> GLboolean { return x != 0 ? GL_TRUE : GL_FALSE; };
             glColorMask(b(v.v[0]), b(v.v[1]), b(v.v[2]), b(v.v[3]));
         }},
        {"front face", S::Enum, true, [](const HostBindings&) { return value(GL_CCW); },
         [] { return integer(GL_FRONT_FACE); }, [](const GlStateValue& v) { glFrontFace(asEnum(v.v[0])); }},
        {"cull face", S::Enum, true, [](const HostBindings&) { return value(GL_BACK); },
         [] { return integer(GL_CULL_FACE_MODE); }, [](const GlStateValue& v) { glCullFace(asEnum(v.v[0])); }},
        {"polygon mode", S::Enum, true, [](const HostBindings&) { return value(GL_FILL); }, polygonMode,
         [](const GlStateValue& v) { glPolygonMode(GL_FRONT_AND_BACK, asEnum(v.v[0])); }},
        capability<GL_BLEND, false>("blending"),
        capability<GL_DEPTH_TEST, false>("depth test"),
        capability<GL_CULL_FACE, false>("face culling"),
        capability<GL_SCISSOR_TEST, false>("scissor test"),
        capability<GL_STENCIL_TEST, false>("stencil test"),
        capability<GL_FRAMEBUFFER_SRGB, false>("sRGB writes"),
        capability<GL_POLYGON_OFFSET_FILL, false>("polygon offset fill"),
        capability<GL_SAMPLE_ALPHA_TO_COVERAGE, false>("alpha to coverage"),
        capability<GL_RASTERIZER_DISCARD, false>("rasterizer discard"),
        capability<GL_PRIMITIVE_RESTART, false>("primitive restart"),
        capability<GL_PROGRAM_POINT_SIZE, false>("program point size"),
        capability<GL_DITHER, true>("dithering"),
        capability<GL_MULTISAMPLE, true>("multisampling"),
        pixelStore<GL_PACK_ALIGNMENT, 4>("pack alignment"),
        pixelStore<GL_UNPACK_ALIGNMENT, 4>("unpack alignment"),
        pixelStore<GL_UNPACK_ROW_LENGTH, 0>("unpack row length"),
    };
}

// The position of an entry is also its index in each inner array of GlState::units.
// kGlUnitStateItemCount must grow with the table: too many entries fail to compile, while too few
// leave zero-filled ones that would be queried as binding 0.
constexpr std::array<GlUnitStateItem, kGlUnitStateItemCount> kUnitItems = {{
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
    {"GL_TEXTURE_2D_MULTISAMPLE_ARRAY", GL_TEXTURE_2D_MULTISAMPLE_ARRAY, GL_TEXTURE_BINDING_2D_MULTISAMPLE_ARRAY},
    {"sampler", 0, GL_SAMPLER_BINDING},
}};

// glBindTexture acts on the active unit, so the caller must have made `unit` active first.
// glBindSampler takes the unit itself, counted from 0 and not from GL_TEXTURE0, and ignores which
// one is active.
void writeUnitItem(const GlUnitStateItem& item, int unit, GLint name) {
    if (item.target != 0)
        glBindTexture(item.target, static_cast<GLuint>(name));
    else
        glBindSampler(static_cast<GLuint>(unit), static_cast<GLuint>(name));
}

}  // namespace

// Compares exactly, with no tolerance, and only the components in use. Values of different counts
// differ, so an empty value never equals a value of 0, and two empty values are equal.
bool GlStateValue::operator==(const GlStateValue& other) const {
    if (count != other.count) return false;
    for (int i = 0; i < count; ++i)
        if (v[static_cast<std::size_t>(i)] != other.v[static_cast<std::size_t>(i)]) return false;
    return true;
}

// Take this before the call that is to be judged; afterwards it would read whatever the call left
// bound, and a leaked framebuffer or viewport would pass for the host's own.
HostBindings HostBindings::current() {
    HostBindings b;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &b.drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &b.readFramebuffer);
    glGetIntegerv(GL_VIEWPORT, b.viewport.data());
    return b;
}

const std::vector<GlStateItem>& glStateItems() {
    // Built on first use and never changed after that, so the item pointers that putGlState() puts
    // into a GlStateDifference stay valid.
    static const std::vector<GlStateItem> items = makeItems();
    return items;
}

const std::array<GlUnitStateItem, kGlUnitStateItemCount>& glUnitStateItems() { return kUnitItems; }

int glStateTextureUnits() {
    GLint units = 0;
    // The combined limit counts the units of all shader stages together, not those of the fragment
    // stage alone.
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
    return units;
}

GlState GlState::current(int textureUnits) {
    GlState state;
    for (const GlStateItem& item : glStateItems()) state.items.push_back(item.read());
    // The walk below moves the active unit, so the one in use is remembered first; without that,
    // taking a snapshot would itself change the state.
    GLint active = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    state.units.resize(static_cast<std::size_t>(textureUnits));
    for (int unit = 0; unit < textureUnits; ++unit) {
        // The binding queries, the sampler's included, answer for the active unit, so each unit
        // has to be selected before it is read.
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        for (std::size_t i = 0; i < kGlUnitStateItemCount; ++i)
            glGetIntegerv(kUnitItems[i].binding, &state.units[static_cast<std::size_t>(unit)][i]);
    }
    glActiveTexture(static_cast<GLenum>(active));
    return state;
}

GlState GlState::handedOver(const HostBindings& host, int textureUnits, bool checkedOnly) {
    GlState state;
    // Unchecked items get an empty value instead of being left out, which keeps items[i] in step
    // with glStateItems()[i].
    for (const GlStateItem& item : glStateItems())
        state.items.push_back(checkedOnly && !item.checked ? GlStateValue{} : item.handed(host));
    // Zero in each slot stands for no texture and no sampler bound, on every unit.
    state.units.assign(static_cast<std::size_t>(textureUnits), {});
    return state;
}

void putGlState(const GlState& wanted, const std::function<void(const GlStateDifference&)>& onDifference,
                const GlState* holds) {
    const std::vector<GlStateItem>& items = glStateItems();
    // The second bound allows for a shorter `wanted`: a default GlState has no items and no units,
    // so nothing is written for it.
    for (std::size_t i = 0; i < items.size() && i < wanted.items.size(); ++i) {
        const GlStateValue& want = wanted.items[i];
        // Without this test an empty value would differ from any real one, and its zeros would be
        // written: the clear colour would be reset to 0,0,0,0 instead of being left alone.
        if (want.count == 0) continue;
        // Items are read afresh even with `holds`: writing one may change another (the
        // vertex array holds the element-array buffer).
        const GlStateValue found = items[i].read();
        if (found == want) continue;
        // The report comes before the write, so the callback runs while the context still holds
        // the value that was found.
        if (onDifference) onDifference({&items[i], nullptr, 0, found, want});
        items[i].write(want);
    }
    // Read after the items are written, so this is the wanted unit and not the one left behind. If
    // a call leaves unit 5 active and GL_TEXTURE0 is wanted, the loop above has already selected
    // unit 0, and the last line returns to it; read earlier, it would bring unit 5 back.
    GLint active = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    // Only the unit bindings of `holds` are used, and only if they cover every wanted unit: a
    // snapshot of 16 units against 32 wanted is set aside and all units are queried. The snapshot
    // must still be true, since a binding changed after it was taken would go unnoticed.
    const bool known = holds && holds->units.size() >= wanted.units.size();
    for (std::size_t unit = 0; unit < wanted.units.size(); ++unit) {
        // Units that are known to hold what is wanted are not visited at all.
        if (known && holds->units[unit] == wanted.units[unit]) continue;
        // Needed for the writes as well as the queries, because glBindTexture has no unit
        // argument.
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        for (std::size_t i = 0; i < kGlUnitStateItemCount; ++i) {
            GLint found = 0;
            if (known)
                found = holds->units[unit][i];
            else
                glGetIntegerv(kUnitItems[i].binding, &found);
            const GLint want = wanted.units[unit][i];
            // Each binding is compared on its own, so a unit that wants texture 7 on GL_TEXTURE_2D
            // and already has the rest gets a single bind.
            if (found == want) continue;
            // Here the item pointer is null and the unit item is set, the reverse of the report
            // above; describeDifference() tells the two kinds apart by that.
            if (onDifference) onDifference({nullptr, &kUnitItems[i], static_cast<int>(unit), value(found), value(want)});
            writeUnitItem(kUnitItems[i], static_cast<int>(unit), want);
        }
    }
    // Runs even if no unit was visited, in which case it selects the unit that is already active.
    glActiveTexture(static_cast<GLenum>(active));
}

}  // namespace fxhost
