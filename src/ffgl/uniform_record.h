// A record, for tests, of the uniform names set on each program and of those the program
// has no active uniform for: a misspelt or renamed name, or one the GLSL compiler removed
// as unused. Off by default; while off, a set costs one flag check and nothing is kept.
#pragma once

#include <string>
#include <vector>

namespace ffglex {

struct ProgramUniforms {
    unsigned program = 0;              // GL name of the program
    std::string title;                 // first comment line of its fragment text
    std::vector<std::string> set;      // every name set on it, ascending
    std::vector<std::string> missing;  // those it has no active uniform for, ascending
};

// Switching on or off starts an empty record.
void recordUniforms(bool on);
bool recordingUniforms();
// The record so far, by program; recording goes on into an empty one.
std::vector<ProgramUniforms> takeUniformRecord();
// Called by Program for every name it sets while recording.
void noteUniform(unsigned program, const std::string& title, const char* name, bool active);

}  // namespace ffglex
