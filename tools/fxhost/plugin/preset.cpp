#include "fxhost/plugin/preset.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ffgl/abi.h"
#include "fxhost/host_error.h"
#include "fxhost/plugin/json_text.h"
#include "fxhost/plugin/parameter_value.h"
#include "fxhost/media/whole_file.h"
#ifndef _WIN32
#include "fxhost/media/guarded_file.h"
#endif

namespace fxhost {
namespace {

// A reader for exactly the preset's shape: one object whose members are numbers or strings.
class PresetReader {
public:
    explicit PresetReader(const std::string& text) : text_(text) {}

    std::vector<PresetEntry> read() {
        std::vector<PresetEntry> entries;
        expect('{');
        if (!take('}')) {
            do {
                PresetEntry entry;
                skipBlanks();
                if (peek() != '"') fail("a parameter name in double quotes expected");
                entry.name = string();
                expect(':');
                skipBlanks();
                entry.value = peek() == '"' ? string() : number();
                entries.push_back(std::move(entry));
            } while (take(','));
            expect('}');
        }
        skipBlanks();
        if (pos_ < text_.size()) fail("text after the closing '}'");
        return entries;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        int line = 1;
        for (size_t i = 0; i < pos_ && i < text_.size(); ++i) line += text_[i] == '\n';
        throw HostError("line " + std::to_string(line) + ": " + what);
    }
    char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    void skipBlanks() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }
    bool take(char c) {
        skipBlanks();
        if (peek() != c) return false;
        ++pos_;
        return true;
    }
    void expect(char c) {
        if (!take(c)) fail(std::string("'") + c + "' expected");
    }

    std::string string() {
        ++pos_;  // the opening quote
        std::string out;
        while (pos_ < text_.size() && text_[pos_] != '"') {
            char c = text_[pos_++];
            if (static_cast<unsigned char>(c) < 0x20) fail("control character inside a string");
            if (c == '\\') {
                static const std::string kEscapes = "\"\"\\\\//b\bf\fn\nr\rt\t";
                const size_t at = kEscapes.find(peek());
                if (at == std::string::npos || at % 2) fail("unsupported escape in a string");
                c = kEscapes[at + 1];
                ++pos_;
            }
            out += c;
        }
        if (pos_ >= text_.size()) fail("unterminated string");
        ++pos_;
        return out;
    }

    // JSON's number grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    std::string number() {
        const size_t start = pos_;
        auto digits = [this] {
            const size_t from = pos_;
            while (std::isdigit(static_cast<unsigned char>(peek()))) ++pos_;
            return pos_ > from;
        };
        if (peek() == '-') ++pos_;
        if (peek() == '0') ++pos_;
        else if (!digits()) fail("a number or a string expected");
        if (peek() == '.') {
            ++pos_;
            if (!digits()) fail("digits expected after '.'");
        }
        if (peek() == 'e' || peek() == 'E') {
            ++pos_;
            if (peek() == '+' || peek() == '-') ++pos_;
            if (!digits()) fail("digits expected in the exponent");
        }
        return text_.substr(start, pos_ - start);
    }

    const std::string& text_;
    size_t pos_ = 0;
};

bool isNumberText(const std::string& text) {
    return !text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-');
}

}  // namespace

std::vector<PresetEntry> parsePreset(const std::string& text) {
    // Editors on Windows begin a UTF-8 file with a byte-order mark.
    static const std::string kByteOrderMark = "\xEF\xBB\xBF";
    if (text.rfind(kByteOrderMark, 0) == 0) return PresetReader(text.substr(kByteOrderMark.size())).read();
    return PresetReader(text).read();
}

std::string formatPreset(const std::vector<PresetEntry>& entries) {
    std::string out = "{\n";
    for (size_t i = 0; i < entries.size(); ++i) {
        const PresetEntry& e = entries[i];
        out += "  " + jsonString(e.name) + ": " + (isNumberText(e.value) ? e.value : jsonString(e.value));
        out += i + 1 < entries.size() ? ",\n" : "\n";
    }
    return out + "}\n";
}

std::vector<PresetEntry> presetEntries(const PluginDescription& description, const std::vector<float>& values) {
    std::vector<PresetEntry> entries;
    for (const ParameterInfo& parameter : description.parameters) {
        if (parameter.type == ffgl::kTypeText || parameter.index >= values.size()) continue;
        const float value = values[parameter.index];
        std::string text;
        for (const ParameterElement& e : parameter.elements)
            if (parameter.type == ffgl::kTypeOption && e.value == value) text = e.label;
        if (text.empty()) text = shortestNumberText(value);
        entries.push_back({parameter.name, text});
    }
    return entries;
}

ResolvedPreset resolvePreset(const std::vector<PresetEntry>& entries, const PluginDescription& description) {
    ResolvedPreset resolved;
    int skipped = 0;
    for (const PresetEntry& entry : entries) {
        const ParameterInfo* parameter = findParameter(description, entry.name);
        std::string problem, warning;
        if (!parameter || parameter->type == ffgl::kTypeText) {
            problem = "unknown parameter '" + entry.name + "'";
            warning = problem + " skipped";
        } else {
            try {
                resolved.values.emplace_back(parameter->index, parameterValue(*parameter, entry.value));
            } catch (const HostError& e) {
                problem = e.what();
                warning = problem + "; skipped";
            }
        }
        if (problem.empty()) continue;
        if (++skipped <= kMaxPresetWarnings) {
            resolved.problems.push_back(std::move(problem));
            resolved.warnings.push_back(std::move(warning));
        }
    }
    if (skipped > kMaxPresetWarnings) {
        const std::string more = "and " + std::to_string(skipped - kMaxPresetWarnings) + " more";
        resolved.problems.push_back(more);
        resolved.warnings.push_back(more + " entries skipped");
    }
    return resolved;
}

namespace {

// At most `limit` bytes of the file, whatever it is: a device that never ends, or (where
// there are FIFOs) a FIFO no one writes to, which is given up after a while.
std::string presetText(const std::string& path, std::size_t limit) {
    auto cannotRead = [&path](const std::string& reason) { return HostError("cannot read preset '" + path + "': " + reason); };
    std::string text(limit, '\0');
#ifdef _WIN32
    const OpenFile file(std::fopen(path.c_str(), "rb"));
    if (!file) throw cannotRead(std::strerror(errno));
    text.resize(std::fread(text.data(), 1, text.size(), file.get()));
    if (std::ferror(file.get())) throw cannotRead(std::strerror(errno));
#else
    std::size_t size = 0;
    try {
        GuardedFile file(path == "-" ? "./-" : path);  // a file of that name, as ever, not standard input
        while (size < limit) {
            const int n = file.read(reinterpret_cast<std::uint8_t*>(text.data() + size), static_cast<int>(limit - size));
            if (n == 0) break;
            if (n < 0) throw cannotRead(file.stalled().empty() ? std::strerror(file.errorCode()) : file.stalled());
            size += static_cast<std::size_t>(n);
        }
    } catch (const GuardedFile::OpenError& e) {
        throw cannotRead(e.what());
    }
    text.resize(size);
#endif
    return text;
}

}  // namespace

std::vector<PresetEntry> readPresetFile(const std::string& path) {
    // One byte past the limit tells a file that is too large.
    const std::string text = presetText(path, kMaxPresetBytes + 1);
    if (text.size() > kMaxPresetBytes)
        throw HostError("preset '" + path + "' is larger than " + std::to_string(kMaxPresetBytes / 1024) +
                        " KB; a preset is a few lines");
    try {
        return parsePreset(text);
    } catch (const HostError& e) {
        throw HostError("preset '" + path + "' is not a flat JSON object of parameter values: " + e.what());
    }
}

void writePresetFile(const std::string& path, const std::vector<PresetEntry>& entries) {
    const std::string text = formatPreset(entries);
    writeWholeFile(path, text.data(), text.size());
}

}  // namespace fxhost
