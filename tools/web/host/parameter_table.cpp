/*
 * Translates between the values the plug-in takes and those the page shows, by parameter name.
 * valueFor turns a page value into an index and a plug-in value without storing it; the caller
 * sends that change and reports it through note, and pageValue and presetJson read what was
 * stored. Options differ most: the page counts their elements, while the plug-in uses each
 * element's own value. Text parameters are kept from the page by isNumeric.
 */
#include "parameter_table.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ffgl/abi.h"
#include "fxhost/plugin/opaque_defaults.h"
#include "json_text.h"

namespace fxweb {
namespace {

bool isNumeric(const fxhost::ParameterInfo& p) { return !fxhost::isTextType(p.type); }

struct KindName {
    std::uint32_t type;
    const char* kind;
};
// A type not listed here is shown as a slider by kindOf.
constexpr KindName kKinds[] = {
    {ffgl::kTypeBoolean, "toggle"}, {ffgl::kTypeEvent, "event"}, {ffgl::kTypeOption, "option"}};

const char* kindOf(const fxhost::ParameterInfo& p) {
    for (const KindName& k : kKinds)
        if (k.type == p.type) return k.kind;
    return "slider";
}

// An option type without elements still has the kind "option", but its range and values are
// handled as a plain number's.
bool isOption(const fxhost::ParameterInfo& p) { return p.type == ffgl::kTypeOption && !p.elements.empty(); }
bool isSwitch(const fxhost::ParameterInfo& p) { return p.type == ffgl::kTypeBoolean || p.type == ffgl::kTypeEvent; }

// The page's range: options by index, switches 0..1, the rest the declared range.
std::pair<float, float> pageRange(const fxhost::ParameterInfo& p) {
    // Three elements give 0..2. isOption guarantees at least one, so the subtraction cannot wrap.
    if (isOption(p)) return {0.0f, static_cast<float>(p.elements.size() - 1)};
    if (isSwitch(p) || !p.hasRange) return {0.0f, 1.0f};
    // A range declared backwards is turned round, because std::clamp in valueFor needs low <=
    // high.
    return {std::min(p.min, p.max), std::max(p.min, p.max)};
}

// The element index of a plug-in value (the nearest element when none is equal).
size_t elementIndex(const fxhost::ParameterInfo& p, float value) {
    size_t best = 0;
    // The strict comparison keeps the earlier element on a tie: with element values 0 and 1, a
    // value of 0.5 gives index 0.
    for (size_t i = 1; i < p.elements.size(); ++i)
        if (std::fabs(p.elements[i].value - value) < std::fabs(p.elements[best].value - value)) best = i;
    return best;
}

float pageValueOf(const fxhost::ParameterInfo& p, float pluginValue) {
    return isOption(p) ? static_cast<float>(elementIndex(p, pluginValue)) : pluginValue;
}

}  // namespace

ParameterTable::ParameterTable(fxhost::PluginDescription description) : description_(std::move(description)) {
    for (const fxhost::ParameterInfo& p : description_.parameters) {
        // Indices may come in any order or with gaps: index 5 grows an empty list to six entries,
        // the unused ones 0.
        if (values_.size() <= p.index) values_.resize(p.index + 1, 0.0f);
        // Until a change is noted, the plug-in is taken to hold its defaults.
        values_[p.index] = p.defaultValue;
    }
}

const fxhost::ParameterInfo* ParameterTable::numeric(const std::string& name) const {
    const fxhost::ParameterInfo* p = fxhost::findParameter(description_, name);
    return p && isNumeric(*p) ? p : nullptr;
}

std::string ParameterTable::describeJson() const {
    std::string out = "[";
    for (const fxhost::ParameterInfo& p : description_.parameters) {
        if (!isNumeric(p)) continue;
        const auto [low, high] = pageRange(p);
        out += out.size() > 1 ? ",\n" : "\n";
        out += "{\"name\": " + jsonString(p.name) +
               ", \"label\": " + jsonString(p.displayName.empty() ? p.name : p.displayName) +
               ", \"kind\": \"" + kindOf(p) + "\", \"min\": " + jsonNumber(low) + ", \"max\": " + jsonNumber(high) +
               ", \"defaultValue\": " + jsonNumber(pageValueOf(p, p.defaultValue));
        if (isOption(p)) {
            std::vector<std::string> labels;
            for (const fxhost::ParameterElement& e : p.elements) labels.push_back(e.label);
            out += ", \"options\": " + jsonStrings(labels);
        }
        out += "}";
    }
    return out + "\n]";
}

SetError ParameterTable::valueFor(const std::string& name, double pageValue,
                                  std::pair<std::uint32_t, float>* change) const {
    const fxhost::ParameterInfo* p = numeric(name);
    if (!p) return SetError::UnknownName;
    // std::clamp lets NaN through, and rounding it would give no usable element index.
    if (std::isnan(pageValue)) return SetError::BadValue;
    const auto [low, high] = pageRange(*p);
    // Clamped as a double, so infinities and numbers too big for a float are cut to the range
    // before the cast.
    const float clamped = static_cast<float>(std::clamp(pageValue, static_cast<double>(low), static_cast<double>(high)));
    // With elements valued 0, 2 and 5, a page value of 1.6 rounds to index 2 and sends 5.
    float value = clamped;
    if (isOption(*p))
        value = p->elements[static_cast<size_t>(std::lround(clamped))].value;
    else if (isSwitch(*p))
        value = clamped >= 0.5f ? 1.0f : 0.0f;
    *change = {p->index, value};
    return SetError::None;
}

SetError ParameterTable::valueFor(const std::string& name, const std::string& text,
                                  std::pair<std::uint32_t, float>* change) const {
    const fxhost::ParameterInfo* p = numeric(name);
    if (!p) return SetError::UnknownName;
    // Labels are tried before numbers, so the text "2" picks an element labelled "2" even if its
    // index is another.
    for (const fxhost::ParameterElement& e : p->elements) {
        if (!fxhost::sameName(e.label, text)) continue;
        *change = {p->index, e.value};
        return SetError::None;
    }
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    // The whole text must be a number, so "1.5x" is refused. Empty text needs its own test: strtod
    // stops at its terminator and gives 0.
    if (text.empty() || *end != '\0') return SetError::BadValue;
    return valueFor(name, number, change);
}

std::optional<double> ParameterTable::pageValue(const std::string& name) const {
    const fxhost::ParameterInfo* p = numeric(name);
    if (!p) return std::nullopt;
    return pageValueOf(*p, values_[p->index]);
}

std::vector<std::pair<std::uint32_t, float>> ParameterTable::defaults(bool opaqueSource) const {
    std::vector<std::pair<std::uint32_t, float>> changes;
    for (const fxhost::ParameterInfo& p : description_.parameters) {
        if (!isNumeric(p)) continue;
        changes.emplace_back(p.index, opaqueSource ? fxhost::opaqueSourceDefault(p) : p.defaultValue);
    }
    return changes;
}

void ParameterTable::note(const std::pair<std::uint32_t, float>& change) {
    // Holds the plug-in's value, not the page's; an index past the table is ignored.
    if (change.first < values_.size()) values_[change.first] = change.second;
}

std::string ParameterTable::presetJson() const {
    return fxhost::formatPreset(fxhost::presetEntries(description_, values_));
}

fxhost::ResolvedPreset ParameterTable::resolvePreset(const std::string& text) const {
    return fxhost::resolvePreset(fxhost::parsePreset(text), description_);
}

}  // namespace fxweb
