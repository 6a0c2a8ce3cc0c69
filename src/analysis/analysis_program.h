// The program of one analysis pass: its fragment text paired with the pass-through vertex
// shader (which hands `uv` to the fragment stage), with every sampler set to its fixed
// texture unit once after linking.
#pragma once

#include "analysis/vec2.h"
#include "ffgl/program.h"

#include <initializer_list>
#include <string>

namespace fx::analysis {

struct SamplerUnit {
    const char* name;
    int unit;
};

using ffglex::withDefines;

class AnalysisProgram {
public:
    // False when compiling or linking fails (the log goes out through ffglex::Program).
    // `name` labels the program for a frame capture.
    bool compile(const std::string& fragmentText, std::initializer_list<SamplerUnit> samplers,
                 const ffglex::DebugLabels& labels = {}, const char* name = "");
    void release() { program_.release(); }
    bool valid() const { return program_.valid(); }

    ffglex::Program& program() { return program_; }
    const ffglex::Program& program() const { return program_; }

private:
    ffglex::Program program_;
};

}  // namespace fx::analysis
