// A record, for tests, of the uniform names set on each program and of those the program
// has no active uniform for: a misspelt or renamed name, or one the GLSL compiler removed
// as unused. Off by default; while off, a set costs one flag check and nothing is kept.
#pragma once

#include <string>
#include <vector>

namespace ffglex {

struct UniformMiss {
    unsigned program = 0;  // GL name of the program
    std::string title;     // first comment line of its fragment text
    std::string name;
};

struct UniformRecord {
    std::vector<unsigned> programs;   // every program a name was set on, ascending
    std::vector<UniformMiss> misses;  // once per program and name, by program then name
};

// Switching on or off starts an empty record.
void recordUniforms(bool on);
bool recordingUniforms();
// The record so far; recording goes on into an empty one.
UniformRecord takeUniformRecord();
// Called by Program for every name it sets while recording.
void noteUniform(unsigned program, const char* name, bool active, const std::string& title);

}  // namespace ffglex
