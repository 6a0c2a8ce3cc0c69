#include "framework/frame_params.h"

namespace fx {
namespace {

struct Field {
    const char* name;
    ParamValue FrameParams::*member;
};

constexpr Field kFields[] = {
    {"Edge_Smooth", &FrameParams::edgeSmooth}, {"Scope", &FrameParams::scope},
    {"Mask_Source", &FrameParams::maskSource}, {"Luma_Key", &FrameParams::lumaKey},
    {"Motion_Mode", &FrameParams::motionMode}, {"Motion", &FrameParams::motion},
    {"Motion_Sens", &FrameParams::motionSens}, {"Motion_Decay", &FrameParams::motionDecay},
    {"Inertia", &FrameParams::inertia},        {"Debris", &FrameParams::debris},
    {"Material", &FrameParams::material},      {"Collide", &FrameParams::collide},
    {"Ground", &FrameParams::ground},          {"Delay", &FrameParams::delay},
    {"Render_Scale", &FrameParams::renderScale}, {"Studio_3D", &FrameParams::studio3D},
    {"Volume_3D", &FrameParams::volume3D},
};

}  // namespace

FrameParams FrameParams::read(const ffglqs::ParamList& params) {
    FrameParams values;
    for (const Field& field : kFields) {
        if (const ffglqs::Param* param = params.find(field.name)) values.*field.member = {true, param->value()};
    }
    return values;
}

}  // namespace fx
