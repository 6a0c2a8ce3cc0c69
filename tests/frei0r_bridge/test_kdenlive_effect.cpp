// The Kdenlive effect description: sliders in the parameter's own units (or per cent of a
// range that does not start at 0), option lists with the bridge's values, text escaped.
#include <gtest/gtest.h>

#include "ffgl/abi.h"
#include "frei0r/kdenlive_effect.h"

namespace {

TEST(Frei0rKdenliveEffect, DescribesSlidersAndListsAsTheModuleTakesThem) {
    fxhost::PluginDescription description;
    description.name = "Zod ZirEvarodive";
    description.about = "Embers & <glow>";
    fxhost::ParameterInfo drift;
    drift.name = "Drift";
    drift.type = ffgl::kTypeStandard;
    drift.min = 0;
    drift.max = 2;
    drift.defaultValue = 1;
    fxhost::ParameterInfo life = drift;
    life.name = "Life_Span";
    life.min = 0.5f;
    life.max = 6;
    life.defaultValue = 0.5f;
    fxhost::ParameterInfo scope;
    scope.name = "Scope";
    scope.type = ffgl::kTypeOption;
    scope.elements = {{"Full Frame", 0}, {"Person", 1}, {"A \"quoted\" one", 2}};
    scope.defaultValue = 1;
    description.parameters = {drift, life, scope};

    const std::string xml = fxbridge::kdenliveEffect(description, "frei0r.zir_evarodive");
    const char* const expected[] = {
        "<effect tag=\"frei0r.zir_evarodive\" id=\"frei0r.zir_evarodive\">",
        "<author>Embers &amp; &lt;glow&gt;</author>",
        "<parameter type=\"animated\" name=\"Drift\" default=\"1\" min=\"0\" max=\"2\" factor=\"2\" decimals=\"3\">",
        "<parameter type=\"animated\" name=\"Life_Span\" default=\"0\" min=\"0\" max=\"100\" factor=\"100\"",
        "<name>Life Span (% of 0.5 to 6)</name>",
        "<parameter type=\"list\" name=\"Scope\" default=\"0.5\" paramlist=\"0;0.5;1\">",
        "<paramlistdisplay>Full Frame,Person,A &quot;quoted&quot; one</paramlistdisplay>",
    };
    for (const char* line : expected) EXPECT_NE(xml.find(line), std::string::npos) << line << "\nin\n" << xml;
}

}  // namespace
