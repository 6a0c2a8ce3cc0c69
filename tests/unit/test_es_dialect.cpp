// The GLSL ES 3.00 text WebGL2 compiles, made from a desktop GLSL 4.10 text: the version
// line and default precisions in place of the desktop version line, the text's own line
// numbers kept, and calls of textureGather and findLSB routed to replacements whose
// texts come in front only when called.
#include "ffgl/es_dialect.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ffglex::esLowestBitText;
using ffglex::esTextureGatherText;
using ffglex::glslEsText;

const std::string kEsHeader =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"
    "precision highp usampler2D;\n"
    "precision highp isampler2D;\n"
    "precision highp sampler3D;\n"
    "precision highp sampler2DArray;\n";

struct Case {
    const char* name;
    std::string desktop;
    std::string es;
};

TEST(EsDialect, TextsBecomeEsWithTheirLineNumbersKept) {
    const Case cases[] = {
        {"version line replaced, the rest as it was",
         "#version 410 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n",
         kEsHeader + "#line 2\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n"},
        {"a text of its version line alone", "#version 410 core", kEsHeader + "#line 2\n"},
        {"a text without a version line starts at line 1", "void main() {}\n", kEsHeader + "#line 1\nvoid main() {}\n"},
        {"source-string lines of composed texts pass unchanged",
         "#version 410 core\n#line 1 1\nfloat a;\n#line 1 2\nfloat b;\n",
         kEsHeader + "#line 2\n#line 1 1\nfloat a;\n#line 1 2\nfloat b;\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(glslEsText(c.desktop), c.es) << c.name;
}

TEST(EsDialect, MissingBuiltInsAreReplacedWhenCalled) {
    const Case cases[] = {
        {"every textureGather call, blanks before the bracket too; the replacement once",
         "#version 410 core\nvec4 a = textureGather(s, p);\nvec4 b = textureGather (s, q) + textureGather\t(s, r);\n",
         kEsHeader + esTextureGatherText() +
             "#line 2\nvec4 a = fxTextureGather(s, p);\nvec4 b = fxTextureGather (s, q) + fxTextureGather\t(s, r);\n"},
        {"findLSB", "#version 410 core\nint i = 32 * w + findLSB(bits);\n",
         kEsHeader + esLowestBitText() + "#line 2\nint i = 32 * w + fxFindLSB(bits);\n"},
        {"both, in a fixed order", "#version 410 core\nint i = findLSB(b);\nvec4 g = textureGather(s, p);\n",
         kEsHeader + esTextureGatherText() + esLowestBitText() +
             "#line 2\nint i = fxFindLSB(b);\nvec4 g = fxTextureGather(s, p);\n"},
        {"names that are not calls of them stay, with no replacement",
         "#version 410 core\n// textureGather of the blur, findLSB of the word\nint myfindLSB(uint x);\n"
         "int a = myfindLSB(1u) + s.findLSB(2u);\nvec4 o = textureGatherOffset(t, p, ivec2(1));\n",
         kEsHeader +
             "#line 2\n// textureGather of the blur, findLSB of the word\nint myfindLSB(uint x);\n"
             "int a = myfindLSB(1u) + s.findLSB(2u);\nvec4 o = textureGatherOffset(t, p, ivec2(1));\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(glslEsText(c.desktop), c.es) << c.name;
}

// The replacements are plain functions of their own names: desktop GLSL compiles them
// beside the built-ins (the GL test compares the two), and ES, which has neither
// built-in, never sees a call of a missing one.
TEST(EsDialect, ReplacementsDefineTheirOwnNamesOnly) {
    EXPECT_NE(esTextureGatherText().find("vec4 fxTextureGather(sampler2D s, vec2 p)"), std::string::npos);
    EXPECT_NE(esLowestBitText().find("int fxFindLSB(uint x)"), std::string::npos);
    EXPECT_NE(esLowestBitText().find("int fxFindLSB(int x)"), std::string::npos);
    for (const std::string& text : {esTextureGatherText(), esLowestBitText()}) {
        EXPECT_EQ(text.find("textureGather("), std::string::npos);
        EXPECT_EQ(text.find("findLSB("), std::string::npos);
        EXPECT_EQ(text.find("#version"), std::string::npos);
    }
}

}  // namespace
