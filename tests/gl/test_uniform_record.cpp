// The record of uniform names set on programs: a name with no active uniform in the
// program (misspelt, or removed by the compiler as unused) is reported once with its
// program; active names are not; nothing is kept while recording is off.
#include "ffgl/program.h"
#include "ffgl/uniform_record.h"
#include "support/gl_test.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// `gain` is read; `unused` is declared but never read, so the compiler removes it.
constexpr char kGainFragment[] = R"(#version 410 core
// Gain probe.
in vec2 uv;
out vec4 fragColor;
uniform float gain;
uniform float unused;
uniform vec2 offset;
void main() { fragColor = vec4(uv * gain + offset, 0.0, 1.0); }
)";

class UniformRecordTest : public fxtest::GlTest {
protected:
    void TearDown() override {
        ffglex::recordUniforms(false);
        fxtest::GlTest::TearDown();
    }
};

TEST_F(UniformRecordTest, ReportsEachSetNameTheProgramHasNoActiveUniformFor) {
    const struct {
        const char* name;
        bool recording;
        std::function<void(ffglex::Program&)> set;
        std::vector<std::string> misses;
    } cases[] = {
        {"active names", true,
         [](ffglex::Program& p) {
             p.setFloat("gain", 2.0f);
             p.setVec2("offset", 0.0f, 1.0f);
         },
         {}},
        {"misspelt name", true, [](ffglex::Program& p) { p.setFloat("gian", 2.0f); }, {"gian"}},
        {"misspelt twice, once reported", true,
         [](ffglex::Program& p) {
             p.setFloat("gian", 2.0f);
             p.setFloat("gian", 3.0f);
         },
         {"gian"}},
        {"wrong case", true, [](ffglex::Program& p) { p.setVec2("Offset", 0.0f, 0.0f); }, {"Offset"}},
        {"declared but unused", true, [](ffglex::Program& p) { p.setFloat("unused", 1.0f); }, {"unused"}},
        {"every setter", true,
         [](ffglex::Program& p) {
             p.setFloat("f", 0.0f);
             p.setInt("i", 0);
             p.setVec2("v2", 0.0f, 0.0f);
             p.setVec4("v4", 0.0f, 0.0f, 0.0f, 0.0f);
         },
         {"f", "i", "v2", "v4"}},
        {"recording off", false, [](ffglex::Program& p) { p.setFloat("gian", 2.0f); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ffglex::Program program;
        ASSERT_TRUE(program.compile(fxtest::passThroughVertexShader(), kGainFragment));
        ffglex::recordUniforms(c.recording);
        c.set(program);
        const std::vector<ffglex::ProgramUniforms> record = ffglex::takeUniformRecord();
        if (!c.recording) {
            EXPECT_TRUE(record.empty());
            continue;
        }
        ASSERT_EQ(record.size(), 1u);
        EXPECT_EQ(record[0].program, program.id());
        EXPECT_EQ(record[0].title, "Gain probe.");
        EXPECT_EQ(record[0].missing, c.misses);
        ffglex::recordUniforms(false);
    }
}

// A location looked up before recording began is still reported when set again.
TEST_F(UniformRecordTest, ReportsANameLookedUpBeforeRecordingBegan) {
    ffglex::Program program;
    ASSERT_TRUE(program.compile(fxtest::passThroughVertexShader(), kGainFragment));
    program.setFloat("gian", 1.0f);
    ffglex::recordUniforms(true);
    program.setFloat("gian", 1.0f);
    const std::vector<ffglex::ProgramUniforms> record = ffglex::takeUniformRecord();
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(record[0].set, std::vector<std::string>{"gian"});
    EXPECT_EQ(record[0].missing, std::vector<std::string>{"gian"});
}

}  // namespace
