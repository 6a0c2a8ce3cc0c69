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
        {GL_LINE, "GL_LINE"}, {GL_POINT, "GL_POINT"}, {GL_FRONT, "GL_FRONT"}, {GL_BACK, "GL_BACK"},
        {GL_FRONT_AND_BACK, "GL_FRONT_AND_BACK"},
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

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

std::string joined(const GlStateValue& value, const char* separator) {
    std::string text;
    for (int i = 0; i < value.count; ++i) text += (i ? separator : "") + number(value.v[static_cast<std::size_t>(i)]);
    return text;
}

std::string rectangle(const GlStateValue& v) {
    return number(v.v[0]) + "," + number(v.v[1]) + " " + number(v.v[2]) + "x" + number(v.v[3]);
}

std::string colourMask(const GlStateValue& v) {
    std::string text;
    for (int i = 0; i < 4; ++i) text += v.v[static_cast<std::size_t>(i)] != 0 ? "rgba"[i] : '-';
    return text;
}

// The first differing component, for items of one component compared as enums.
std::string enumText(const GlStateValue& v) { return enumName(static_cast<GLint>(v.v[0])); }

std::string describeItem(const GlStateItem& item, const GlStateValue& found, const GlStateValue& wanted) {
    const std::string what = item.what;
    switch (item.style) {
    case GlStateStyle::Name:
    case GlStateStyle::Number: return what + " " + number(found.v[0]) + " (expected " + number(wanted.v[0]) + ")";
    case GlStateStyle::Enum: return what + " " + enumText(found) + " (expected " + enumText(wanted) + ")";
    case GlStateStyle::Capability: return what + (found.v[0] != 0 ? " enabled" : " disabled");
    case GlStateStyle::Switch: return what + (found.v[0] != 0 ? " on" : " off");
    case GlStateStyle::ColourMask: return what + " " + colourMask(found) + " (expected " + colourMask(wanted) + ")";
    case GlStateStyle::Colour: return what + " " + joined(found, ",") + " (expected " + joined(wanted, ",") + ")";
    case GlStateStyle::HostName: return what + " " + number(found.v[0]) + " (host had " + number(wanted.v[0]) + ")";
    case GlStateStyle::HostRectangle: return what + " " + rectangle(found) + " (host had " + rectangle(wanted) + ")";
    }
    return what;
}

std::string describeDifference(const GlStateDifference& d) {
    if (d.item) return describeItem(*d.item, d.found, d.wanted);
    const std::string name = number(d.found.v[0]);
    if (d.unitItem->target == 0) return "sampler " + name + " bound on unit " + std::to_string(d.unit);
    return "texture " + name + " bound to " + d.unitItem->what + " on unit " + std::to_string(d.unit);
}

}  // namespace

GlStateChecker::GlStateChecker() : textureUnits_(glStateTextureUnits()) {}

void GlStateChecker::check(const std::string& call, const HostBindings& expected) {
    putGlState(GlState::handedOver(expected, textureUnits_, true),
               [&](const GlStateDifference& d) { record(call, describeDifference(d)); });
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
