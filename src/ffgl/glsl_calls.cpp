#include "ffgl/glsl_calls.h"

namespace ffglex {
namespace {

bool isIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A name counts when nothing of an identifier or a member access stands right before it.
bool startsName(const std::string& text, size_t at) {
    if (at == 0) return true;
    const char before = text[at - 1];
    return !isIdentifierChar(before) && before != '.';
}

// ... and when a "(" follows it on the same line, after blanks or tabs only.
bool opensCall(const std::string& text, size_t after) {
    while (after < text.size() && (text[after] == ' ' || text[after] == '\t')) ++after;
    return after < text.size() && text[after] == '(';
}

bool callAt(const std::string& text, size_t at, const std::string& name) {
    return startsName(text, at) && opensCall(text, at + name.size());
}

}  // namespace

std::string renameCalls(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    while (at != std::string::npos) {
        size_t next = at + 1;
        if (callAt(text, at, from)) {
            text.replace(at, from.size(), to);
            next = at + to.size();
        }
        at = text.find(from, next);
    }
    return text;
}

bool callsFunction(const std::string& text, const std::string& name) {
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1))
        if (callAt(text, at, name)) return true;
    return false;
}

}  // namespace ffglex
