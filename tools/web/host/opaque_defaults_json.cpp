/*
 * Joins the toolkit's opaque-source overrides into one JSON object, in table order; a length above
 * 1 means an entry came before.
 */
#include "opaque_defaults_json.h"

#include "fxhost/plugin/opaque_defaults.h"
#include "json_text.h"

namespace fxweb {

std::string opaqueDefaultsJson() {
    std::string out = "{";
    for (const fxhost::DefaultOverride& o : fxhost::kOpaqueSourceDefaults)
        out += (out.size() > 1 ? ", " : "") + jsonString(o.parameter) + ": " + jsonNumber(o.value);
    return out + "}";
}

}  // namespace fxweb
