#include "framework/effect_uniforms.h"

namespace fx {

Vec2 texelOf(Size size) {
    return {1.0f / static_cast<float>(size.width), 1.0f / static_cast<float>(size.height)};
}

void SamplerBinder::bind(const FixedSampler& sampler, GLuint texture) {
    units_.add(sampler.unit, texture);
    program_.setInt(sampler.name, sampler.value());
}

void sendResolution(ffglex::Program& program, Size size) {
    program.setVec2("resolution", static_cast<float>(size.width), static_cast<float>(size.height));
}

void sendMaxUV(ffglex::Program& program, Vec2 maxUV) { program.setVec2("maxUV", maxUV.x, maxUV.y); }

void FieldUniforms::send(ffglex::Program& program) const {
    sendMaxUV(program, maxUV);
    program.setVec2("fieldTexel", fieldTexel.x, fieldTexel.y);
    program.setFloat("beatClock", beatClock);
}

void PreTableUniforms::send(ffglex::Program& program) const { program.setVec2("preTexel", preTexel.x, preTexel.y); }

void StateUniforms::send(ffglex::Program& program) const {
    program.setVec2("stateTexel", stateTexel.x, stateTexel.y);
    program.setFloat("stateDt", stateDt);
}

void StateUniforms::sendIteration(ffglex::Program& program, int iteration) { program.setInt("stateIter", iteration); }

void EchoUniforms::send(ffglex::Program& program) const {
    program.setVec4("echoAge", ages[0], ages[1], ages[2], ages[3]);
    program.setInt("echoCount", count);
}

void sendInertiaPre(ffglex::Program& program, bool on) { program.setFloat("fxInertiaPre", on ? 1.0f : 0.0f); }

void sendFieldSlopesMap(ffglex::Program& program, Size field) {
    const Size slopes = fieldSlopesSize(field);
    const float width = static_cast<float>(slopes.width), height = static_cast<float>(slopes.height);
    program.setVec4("fieldSlopesMap", static_cast<float>(field.width) / width, static_cast<float>(field.height) / height,
                    1.0f / width, 1.0f / height);
}

void sendScatterOn(ffglex::Program& program, bool on) { program.setFloat("scatterOn", on ? 1.0f : 0.0f); }

void sendScatterMargin(ffglex::Program& program, int margin) {
    program.setFloat("fxScatterMargin", static_cast<float>(margin));
}

void sendScatterDraw(ffglex::Program& program, const ScatterDraw& draw) {
    program.setInt("fxScatterTileIndex", draw.tile);
    program.setInt("fxScatterColumns", draw.columns);
    program.setIVec2("fxScatterTile", draw.tileX, draw.tileY);
    program.setIVec2("fxScatterFirst", draw.firstColumn, draw.firstRow);
}

}  // namespace fx
