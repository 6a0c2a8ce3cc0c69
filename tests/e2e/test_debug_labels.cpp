// What a frame capture (RenderDoc, apitrace) shows of the plug-in, driven through plugMain
// on Mesa: every pass of a frame inside a debug group named "section/pass", pushed and
// popped in pairs inside whatever group the host has open, and every program, texture and
// framebuffer the plug-in made carrying a label, the field and table targets by their
// names. The host's state checker (the fixture) sees nothing changed after any call.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "e2e/test_embers_support.h"
#include "fxhost/gl/gl.h"
#include "support/debug_group_recorder.h"

namespace {

using fxhost::InputTexture;
using fxhost::Instance;

constexpr int kWidth = 64;
constexpr int kHeight = 36;

using fxtest::GroupRecorder;
using fxtest::groupDepth;

// The pushed names, in order, after checking that every push has its pop right after the
// passes inside it (no group left open, none nested).
std::vector<std::string> pushedGroups(const std::vector<GroupRecorder::Message>& messages) {
    std::vector<std::string> names;
    for (size_t i = 0; i < messages.size(); ++i) {
        if (i % 2 == 0) {
            EXPECT_TRUE(messages[i].push) << "a pop without its push: " << messages[i].name;
            names.push_back(messages[i].name);
        } else {
            EXPECT_FALSE(messages[i].push) << "a group opened inside " << messages[i - 1].name;
            EXPECT_EQ(messages[i].name, messages[i - 1].name);
        }
    }
    EXPECT_EQ(messages.size() % 2, 0u) << "a group left open";
    return names;
}

// Names are small numbers, freed ones used again: every object of a context has a name
// well below this.
constexpr GLuint kNamesLooked = 1u << 16;

// The label of every object of one kind, by name.
std::map<GLuint, std::string> labelsOf(GLenum identifier, GLboolean (*exists)(GLuint)) {
    std::map<GLuint, std::string> labels;
    for (GLuint name = 1; name < kNamesLooked; ++name) {
        if (exists(name)) labels[name] = fxtest::objectLabel(identifier, name);
    }
    return labels;
}

GLboolean isTexture(GLuint name) { return glIsTexture(name); }
GLboolean isFramebuffer(GLuint name) { return glIsFramebuffer(name); }
GLboolean isProgram(GLuint name) { return glIsProgram(name); }

class DebugLabelsTest : public fxtest::EffectClipTest {
protected:
    bool drawFrame(Instance& instance, InputTexture& input, int index, float renderScale, float material) {
        input.upload(fxhost::performerFrame(kWidth, kHeight, index));
        return instance.setParameter(description_, "Render_Scale", renderScale) &&
               instance.setParameter(description_, "Material", material) && instance.setTime(index / 30.0) &&
               instance.process(input);
    }
};

TEST_F(DebugLabelsTest, EveryPassOfAFrameIsInAGroupNamedAfterItsSectionAndPass) {
    const std::vector<std::string> analysis = {"stab/input stabilisation", "fields/mask and motion field",
                                               "fields/mask blur and smoothing", "fields/body physics"};
    const std::vector<std::string> effect = {"pre/pre pass", "main/scatter", "main/main pass"};
    const struct {
        const char* name;
        float renderScale, material;  // option indices: full 1, half 3; "None" 0, "Auto" 1
        std::vector<std::string> after;
    } cases[] = {
        {"direct", 1, 0, {}},
        {"half scale", 3, 0, {"blit/output copy"}},
        {"debris", 1, 1, {"debris/simulation", "debris/atlas", "debris/reach", "debris/composite"}},
    };
    Instance instance(host_, kWidth, kHeight);
    InputTexture input;
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(drawFrame(instance, input, index++, c.renderScale, c.material));  // makes what the path needs
        GroupRecorder recorder;
        ASSERT_TRUE(drawFrame(instance, input, index++, c.renderScale, c.material));
        std::vector<std::string> expected = analysis;
        expected.insert(expected.end(), effect.begin(), effect.end());
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(pushedGroups(recorder.take()), expected);
        EXPECT_EQ(groupDepth(), 1);
        EXPECT_TRUE(recorder.errors().empty()) << recorder.errors()[0];
    }
}

// A host that captures inside a group of its own finds the plug-in's groups inside it and
// its own still open after the call.
TEST_F(DebugLabelsTest, TheGroupsNestInsideTheHostsOwnAndLeaveItsStackAsItWas) {
    Instance instance(host_, kWidth, kHeight);
    InputTexture input;
    ASSERT_TRUE(drawFrame(instance, input, 0, 1, 0));
    GroupRecorder recorder;
    glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 7, -1, "host frame");
    recorder.take();
    ASSERT_TRUE(drawFrame(instance, input, 1, 1, 0));
    EXPECT_EQ(groupDepth(), 2);
    const std::vector<std::string> names = pushedGroups(recorder.take());
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "stab/input stabilisation");
    glPopDebugGroup();
    EXPECT_EQ(groupDepth(), 1);
    const std::vector<GroupRecorder::Message> last = recorder.take();
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].name, "host frame");
}

// A host deep in groups of its own: the plug-in's groups go where there is room, and where
// the stack is full the frame draws without them, its push refused no error and its pop
// never taking one of the host's groups.
TEST_F(DebugLabelsTest, AHostsFullGroupStackKeepsItsGroups) {
    GLint maxDepth = 0;
    glGetIntegerv(GL_MAX_DEBUG_GROUP_STACK_DEPTH, &maxDepth);
    const struct {
        const char* name;
        int free;  // stack entries the host leaves free
        bool groupsShown;
    } cases[] = {
        {"one entry free", 1, true},
        {"full", 0, false},
    };
    Instance instance(host_, kWidth, kHeight);
    InputTexture input;
    int index = 0;
    ASSERT_TRUE(drawFrame(instance, input, index++, 1, 0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GroupRecorder recorder;
        const GLint hostDepth = maxDepth - c.free;
        while (groupDepth() < hostDepth) glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 7, -1, "host group");
        recorder.take();
        ASSERT_TRUE(drawFrame(instance, input, index++, 1, 0));
        EXPECT_EQ(groupDepth(), hostDepth);
        EXPECT_EQ(pushedGroups(recorder.take()).empty(), !c.groupsShown);
        EXPECT_TRUE(recorder.errors().empty()) << recorder.errors()[0];
        while (groupDepth() > 1) glPopDebugGroup();
        EXPECT_EQ(recorder.take().size(), static_cast<size_t>(hostDepth - 1)) << "the host's own pops";
    }
}

// Calls other than a frame open no group.
TEST_F(DebugLabelsTest, OnlyFramesOpenGroups) {
    GroupRecorder recorder;
    {
        Instance instance(host_, kWidth, kHeight);
        EXPECT_TRUE(instance.setParameter(description_, "Glow", 0.7f));
        EXPECT_TRUE(instance.setTime(1.0));
        EXPECT_TRUE(instance.resize(kWidth * 2, kHeight * 2));
    }
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_EQ(groupDepth(), 1);
}

TEST_F(DebugLabelsTest, EveryProgramTextureAndFramebufferThePluginMadeIsLabelled) {
    const std::map<GLuint, std::string> hostTextures = labelsOf(GL_TEXTURE, isTexture);
    const std::map<GLuint, std::string> hostFramebuffers = labelsOf(GL_FRAMEBUFFER, isFramebuffer);
    Instance instance(host_, kWidth, kHeight);
    InputTexture input;
    // Every path once, and a look that needs the field slopes, so that what is made on
    // first need is there too.
    int index = 0;
    for (const float material : {0.0f, 1.0f}) ASSERT_TRUE(drawFrame(instance, input, index++, 1, material));
    ASSERT_TRUE(drawFrame(instance, input, index++, 3, 0));
    ASSERT_TRUE(instance.setParameter(description_, "Studio_3D", 1.0f));
    ASSERT_TRUE(drawFrame(instance, input, index++, 1, 0));

    std::set<std::string> seen;
    auto expectLabelled = [&](const std::map<GLuint, std::string>& labels, const std::map<GLuint, std::string>& host,
                              const char* kind) {
        for (const auto& [name, label] : labels) {
            if (host.count(name) || name == instance.outputTexture() || name == instance.outputFramebuffer() ||
                name == input.record().Handle)
                continue;  // the host's own
            EXPECT_FALSE(label.empty()) << kind << " " << name << " has no label";
            seen.insert(label);
        }
    };
    expectLabelled(labelsOf(GL_PROGRAM, isProgram), {}, "program");
    expectLabelled(labelsOf(GL_TEXTURE, isTexture), hostTextures, "texture");
    expectLabelled(labelsOf(GL_FRAMEBUFFER, isFramebuffer), hostFramebuffers, "framebuffer");

    for (const char* name :
         {"main program", "mask field", "mask and motion field", "separable blur (horizontal)", "body physics signal",
          "input stabilisation", "pre-pass program", "output copy", "debris simulation", "debris picture",
          "maskFieldRaw", "maskField[0]", "maskField[1]", "motionField[1]", "physField[0]",
          "physVTex[1]", "stabTex[0]", "preTex", "scatterTex", "scaledTex", "fxTex", "s3Tex[1]", "atlasTex[0]",
          "debris reach", "fieldSlopes", "maskBlurH (small)", "physics signal", "mask blur outputs"})
        EXPECT_EQ(seen.count(name), 1u) << name;
    // The variants' names tell which variant: the material's shape, points or squares.
    for (const char* prefix : {"debris render (", "scatter (table, "}) {
        const auto at = seen.lower_bound(prefix);
        EXPECT_TRUE(at != seen.end() && at->rfind(prefix, 0) == 0) << prefix;
    }
}

}  // namespace
