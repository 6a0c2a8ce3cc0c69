// Command lines read against a table of option rules: "--name value" or "--name=value",
// each applied to the options in the order given. Shared by the headless host and the
// preview.
#pragma once

#include "fxhost/host_error.h"

#include <functional>
#include <string>
#include <vector>

namespace fxhost {

template <typename Options>
struct OptionRule {
    const char* name;
    bool takesValue;
    std::function<void(const std::string& value, Options& options)> apply;
};

// Throws UsageError for an unknown option, a missing value or a value given to a switch.
template <typename Options>
void applyOptionRules(const std::vector<std::string>& arguments, const std::vector<OptionRule<Options>>& rules,
                      Options& options) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::string value;
        bool inlineValue = false;
        if (const size_t equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            inlineValue = true;
        }
        const OptionRule<Options>* rule = nullptr;
        for (const OptionRule<Options>& r : rules)
            if (name == r.name) rule = &r;
        if (!rule) throw UsageError("unknown argument '" + arguments[i] + "'");
        if (rule->takesValue && !inlineValue) {
            if (i + 1 >= arguments.size()) throw UsageError(name + " needs a value");
            value = arguments[++i];
        } else if (!rule->takesValue && inlineValue) {
            throw UsageError(name + " takes no value");
        }
        rule->apply(value, options);
    }
}

}  // namespace fxhost
