// Compile logs with the text's named source strings: each driver's form of "source,
// line" becomes "NAME:LINE: ", and what is not named or not recognised stays as it was.
#include <gtest/gtest.h>

#include "ffgl/source_names.h"

namespace {

TEST(SourceNames, DriverLogsNameTheFileOfEachLine) {
    const std::string text = "#version 410 core\n" + ffglex::sourceNameLine(1, "zir_evarodive_body.glsl") +
                             ffglex::sourceNameLine(2, "wrapper_main.glsl") + "#line 1 1\nvoid main() {}\n";
    const struct {
        const char* driver;
        const char* log;
        const char* named;
    } cases[] = {
        {"Mesa", "1:186(41): error: syntax error, unexpected IDENTIFIER",
         "zir_evarodive_body.glsl:186: error: syntax error, unexpected IDENTIFIER"},
        {"Mesa, framework text after the body", "2:12(3): warning: unused",
         "wrapper_main.glsl:12: warning: unused"},
        {"NVIDIA", "1(186) : error C0000: syntax error", "zir_evarodive_body.glsl:186: error C0000: syntax error"},
        {"AMD", "ERROR: 1:186: 'x' : undeclared identifier",
         "zir_evarodive_body.glsl:186: ERROR: 'x' : undeclared identifier"},
        {"unnamed source 0 keeps its number", "0:770(41): error: x", "0:770(41): error: x"},
        {"not a located line", "error: linking failed", "error: linking failed"},
        {"a source number too long to be one", "1234567:1(1): error: x", "1234567:1(1): error: x"},
    };
    for (const auto& c : cases) EXPECT_EQ(ffglex::namedLog(c.log, text), c.named) << c.driver;

    EXPECT_EQ(ffglex::namedLog("1:2(3): error: a\n1:4(5): error: b\n", text),
              "zir_evarodive_body.glsl:2: error: a\nzir_evarodive_body.glsl:4: error: b\n");
    EXPECT_EQ(ffglex::namedLog("1:2(3): error: a", "void main() {}"), "1:2(3): error: a") << "a text with no names";
}

}  // namespace
