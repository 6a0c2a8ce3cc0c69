// The GL state between a host and an FFGL plug-in, as one table: each item says how to
// read and write it and what a host hands a plug-in. The state checker compares the
// checked items after every call with what was handed over; a host that lends its own
// context (OBS) saves every item before the call and writes it back after, so whatever
// the checker would report as a leak cannot reach that host.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

#include "fxhost/gl/gl.h"

namespace fxhost {

// What the host had bound when it made the call.
struct HostBindings {
    GLint drawFramebuffer = 0;
    GLint readFramebuffer = 0;
    std::array<GLint, 4> viewport{};

    static HostBindings current();
};

// One item's value: up to four numbers (a rectangle, a colour, a mask). Names, enums and
// flags are held exactly. An empty value (count 0) means "leave the item as it is".
struct GlStateValue {
    std::array<double, 4> v{};
    int count = 0;

    bool operator==(const GlStateValue& other) const;
    bool operator!=(const GlStateValue& other) const { return !(*this == other); }
};

// How a value reads in a report, and what it is compared with.
enum class GlStateStyle {
    Name,           // an object name: "program 3 (expected 0)"
    Enum,           // "depth function GL_LEQUAL (expected GL_LESS)"
    Number,         // "unpack alignment 1 (expected 4)"
    Capability,     // "blending enabled"
    Switch,         // "depth mask off"
    ColourMask,     // "colour mask r-ba (expected rgba)"
    Colour,         // "blend colour 1,0,0,0 (expected 0,0,0,0)"
    HostName,       // "draw framebuffer 0 (host had 3)"
    HostRectangle,  // "viewport 1,2 3x4 (host had 0,0 64x36)"
};

struct GlStateItem {
    const char* what;
    GlStateStyle style;
    // Whether a plug-in must give it back as handed over. The others (the clear colour, the
    // scissor box) a plug-in may change; a host that lends its context still restores them.
    bool checked;
    GlStateValue (*handed)(const HostBindings& host);
    GlStateValue (*read)();
    void (*write)(const GlStateValue& value);
};

// Bindings held per texture unit, read and written on the active unit.
struct GlUnitStateItem {
    const char* what;  // "GL_TEXTURE_2D", "sampler"
    GLenum target;     // texture target; 0 for the sampler
    GLenum binding;    // its query
};

// The tables, in the order in which they are written back: the vertex array before the
// element-array buffer (vertex-array state), the active unit before the units are walked
// (the walk itself keeps the active unit).
const std::vector<GlStateItem>& glStateItems();
constexpr std::size_t kGlUnitStateItemCount = 12;
const std::array<GlUnitStateItem, kGlUnitStateItemCount>& glUnitStateItems();

// The number of texture units the tables cover on the current context: all of them.
int glStateTextureUnits();

// One value per item and per unit binding.
struct GlState {
    std::vector<GlStateValue> items;  // one per glStateItems() entry
    std::vector<std::array<GLint, kGlUnitStateItemCount>> units;

    // What the context holds now, on `textureUnits` units.
    static GlState current(int textureUnits);
    // What a host hands a plug-in, `host`'s bindings in place; with `checkedOnly`, the
    // unchecked items are left empty (as they are).
    static GlState handedOver(const HostBindings& host, int textureUnits, bool checkedOnly);
};

// One place where the context differed from the wanted state.
struct GlStateDifference {
    const GlStateItem* item = nullptr;          // or
    const GlUnitStateItem* unitItem = nullptr;  // with `unit`
    int unit = 0;
    GlStateValue found, wanted;
};

// Writes `wanted` wherever the context differs from it (empty values are skipped),
// telling `onDifference` of each difference first. Only what differs is written. With
// `holds`, what the context is known to hold (just read), it is compared instead of the
// context, which saves reading every unit again.
void putGlState(const GlState& wanted, const std::function<void(const GlStateDifference&)>& onDifference = {},
                const GlState* holds = nullptr);

}  // namespace fxhost
