// Names for the source strings of a GLSL text, so a compile error says which file its line
// is in. A composed program marks where each piece starts with `#line 1 N` and names piece
// N with a line "// source N: NAME" anywhere in the text; the driver's log then reads
// "NAME:LINE: message" instead of "N:LINE(COLUMN): message".
#pragma once

#include <string>

namespace ffglex {

// "// source N: NAME\n".
std::string sourceNameLine(int source, const std::string& name);

// The text's named pieces in a driver's compile log. Known forms: Mesa "N:LINE(COL): ...",
// NVIDIA "N(LINE) : ...", AMD and Intel "ERROR: N:LINE: ..." and "WARNING: N:LINE: ...".
// Lines of other forms, or of sources the text does not name, stay as they are.
std::string namedLog(const std::string& log, const std::string& text);

}  // namespace ffglex
