// The one table of GL state, seen from both sides: a stand-in plug-in leaves each item of
// the table (and each binding on a unit, the last unit included) changed in turn; the
// host's checker reports that item, and OBS's save and restore around the call gives the
// host back every item as it was, read through the same table.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fxhost/gl/context.h"
#include "fxhost/gl/gl.h"
#include "fxhost/gl/state_checker.h"
#include "fxhost/gl/state_items.h"
#include "obs/saved_gl_state.h"
#include "obs_gl/context_suite.h"

namespace {

using fxhost::GlState;
using fxhost::GlStateValue;

// A value with a single component: the unused places are 0, so that two such values compare equal
// when their first number does.
GlStateValue one(double a) { return {{a, 0, 0, 0}, 1}; }
// For state with four components, such as the viewport's x, y, width and height or a colour.
GlStateValue four(double a, double b, double c, double d) { return {{a, b, c, d}, 4}; }

// Objects the odd values name.
struct Objects {
    // Index 0 and index 1 give the host and the plug-in different objects to bind. The third
    // framebuffer is the output handed to the plug-in, so it differs from both of the others.
    GLuint programs[2] = {}, vertexArrays[2] = {}, buffers[2] = {}, framebuffers[3] = {}, colour[3] = {},
           renderbuffers[2] = {}, samplers[2] = {};
    // The host's texture is stored under the target itself and the plug-in's under the target plus
    // 0x10000. Texture target values fit in 16 bits, so the two kinds of key cannot meet:
    // GL_TEXTURE_2D is 0x0DE1, and its second key is 0x10DE1.
    std::map<GLenum, GLuint> texturesFor;  // two textures of each target, host's and plug-in's

    // Needs the suite's context to be current. Objects are bound once where GL creates them at the
    // first binding, and the binding is then set back to 0.
    Objects() {
        const GLuint shader = glCreateShader(GL_VERTEX_SHADER);
        const char* text = "#version 410 core\nvoid main() { gl_Position = vec4(0.0); }\n";
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        for (GLuint& program : programs) {
            // Both programs share one shader but each must be linked, since glUseProgram refuses
            // an unlinked program. Two are needed so that the plug-in's program differs from the
            // host's as well as from 0.
            program = glCreateProgram();
            glAttachShader(program, shader);
            glLinkProgram(program);
        }
        glDeleteShader(shader);
        glGenVertexArrays(2, vertexArrays);
        for (GLuint va : vertexArrays) glBindVertexArray(va);
        glBindVertexArray(0);
        glGenBuffers(2, buffers);
        for (GLuint b : buffers) {
            glBindBuffer(GL_ARRAY_BUFFER, b);
            glBufferData(GL_ARRAY_BUFFER, 64, nullptr, GL_STATIC_DRAW);
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glGenRenderbuffers(2, renderbuffers);
        for (GLuint r : renderbuffers) glBindRenderbuffer(GL_RENDERBUFFER, r);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        // Samplers need no first binding: glBindSampler accepts a name as soon as glGenSamplers
        // has returned it.
        glGenSamplers(2, samplers);
        glGenTextures(3, colour);
        glGenFramebuffers(3, framebuffers);
        // Each framebuffer gets a 16 by 8 colour texture, the size that the hand-overs below
        // announce as the output's.
        for (int i = 0; i < 3; ++i) {
            glBindTexture(GL_TEXTURE_2D, colour[i]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 16, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[i]);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour[i], 0);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        // A texture takes its target at its first binding.
        for (const fxhost::GlUnitStateItem& item : fxhost::glUnitStateItems()) {
            // A target of 0 marks the sampler entry, which takes a sampler and has no texture to
            // make; writeUnit tells the two apart in the same way.
            if (item.target == 0) continue;
            GLuint t[2];
            glGenTextures(2, t);
            for (GLuint name : t) {
                glBindTexture(item.target, name);
                glBindTexture(item.target, 0);
            }
            texturesFor[item.target] = t[0];
            texturesFor[item.target + 0x10000] = t[1];
        }
    }
};

// For each item: an odd value the host holds, and another the stand-in plug-in leaves.
struct OddValues {
    // Both must differ from the value handed over, but they may equal each other. A switch has
    // just two states: blending goes from the host's 1 to the handed-over 0 and back to the
    // plug-in's 1.
    GlStateValue host, plugin;
};

// Keyed by the table's own item names, letter for letter, since the tests look values up by
// item.what. Numbers must survive the trip through GL's floats: the clear colour uses 0.125, 0.25,
// 0.375 and 0.5, which are exact in binary, whereas 0.1 would read back as a slightly different
// double.
std::map<std::string, OddValues> oddValues(const Objects& o) {
    return {
        {"program", {one(o.programs[0]), one(o.programs[1])}},
        {"active texture unit", {one(GL_TEXTURE3), one(GL_TEXTURE6)}},
        {"vertex array", {one(o.vertexArrays[0]), one(o.vertexArrays[1])}},
        {"element array buffer", {one(o.buffers[0]), one(o.buffers[1])}},
        {"array buffer", {one(o.buffers[0]), one(o.buffers[1])}},
        {"uniform buffer", {one(o.buffers[1]), one(o.buffers[0])}},
        {"pixel pack buffer", {one(o.buffers[0]), one(o.buffers[1])}},
        {"pixel unpack buffer", {one(o.buffers[1]), one(o.buffers[0])}},
        {"draw indirect buffer", {one(o.buffers[0]), one(o.buffers[1])}},
        {"transform feedback buffer", {one(o.buffers[1]), one(o.buffers[0])}},
        {"renderbuffer", {one(o.renderbuffers[0]), one(o.renderbuffers[1])}},
        {"draw framebuffer", {one(o.framebuffers[0]), one(o.framebuffers[1])}},
        {"read framebuffer", {one(o.framebuffers[1]), one(o.framebuffers[0])}},
        {"viewport", {four(3, 5, 7, 11), four(0, 0, 2, 2)}},
        {"scissor box", {four(1, 2, 3, 4), four(9, 9, 9, 9)}},
        {"blend equation (rgb)", {one(GL_FUNC_SUBTRACT), one(GL_MIN)}},
        {"blend equation (alpha)", {one(GL_MAX), one(GL_FUNC_REVERSE_SUBTRACT)}},
        {"blend source factor (rgb)", {one(GL_SRC_ALPHA), one(GL_DST_COLOR)}},
        {"blend source factor (alpha)", {one(GL_ZERO), one(GL_SRC_COLOR)}},
        {"blend destination factor (rgb)", {one(GL_ONE_MINUS_SRC_ALPHA), one(GL_ONE)}},
        {"blend destination factor (alpha)", {one(GL_ONE), one(GL_DST_ALPHA)}},
        {"blend colour", {four(0.25, 0.5, 0.75, 1), four(1, 0, 0, 0)}},
        {"clear colour", {four(0.125, 0.25, 0.375, 0.5), four(1, 1, 1, 1)}},
        {"depth function", {one(GL_GEQUAL), one(GL_NEVER)}},
        {"depth mask", {one(GL_FALSE), one(GL_FALSE)}},
        {"colour mask", {four(1, 0, 1, 0), four(0, 1, 0, 1)}},
        {"front face", {one(GL_CW), one(GL_CW)}},
        {"cull face", {one(GL_FRONT), one(GL_FRONT_AND_BACK)}},
        {"polygon mode", {one(GL_LINE), one(GL_POINT)}},
        {"blending", {one(1), one(1)}},
        {"depth test", {one(1), one(1)}},
        {"face culling", {one(1), one(1)}},
        {"scissor test", {one(1), one(1)}},
        {"stencil test", {one(1), one(1)}},
        {"sRGB writes", {one(1), one(1)}},
        {"polygon offset fill", {one(1), one(1)}},
        {"alpha to coverage", {one(1), one(1)}},
        {"rasterizer discard", {one(1), one(1)}},
        {"primitive restart", {one(1), one(1)}},
        {"program point size", {one(1), one(1)}},
        {"dithering", {one(0), one(0)}},
        {"multisampling", {one(0), one(0)}},
        {"pack alignment", {one(2), one(8)}},
        {"unpack alignment", {one(1), one(8)}},
        {"unpack row length", {one(33), one(5)}},
    };
}

// Changes one binding on one unit and nothing else. The active unit is put back at the end; left
// changed, it would count as a second leak where the tests expect exactly one violation.
void writeUnit(const fxhost::GlUnitStateItem& item, int unit, GLuint name) {
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    if (item.target != 0)
        glBindTexture(item.target, name);
    else
        glBindSampler(static_cast<GLuint>(unit), name);
    glActiveTexture(static_cast<GLenum>(active));
}

// Adds to the shared context the two ways a call can go: obsCall lets the restore meet the leak
// itself, obsFrame lets the checker repair it first. The objects outlive each test, while the unit
// count is asked for again before each one.
class StateTableLeakTest : public fxtest::ContextSuite<Objects> {
protected:
    void SetUp() override { units_ = fxhost::glStateTextureUnits(); }

    // The host's state: FFGL's defaults with the host's own framebuffers and viewport, or
    // odd values for every item and, on units 0, 5 and the last, every binding.
    void setHostState(bool odd = true) {
        // Neither framebuffer is the output, and the viewport is not 16 by 8, so even this host
        // has something that must be given back.
        if (!odd) {
            fxhost::HostBindings own{static_cast<GLint>(objects_->framebuffers[0]),
                                     static_cast<GLint>(objects_->framebuffers[1]), {3, 5, 7, 11}};
            fxhost::putGlState(GlState::handedOver(own, units_, false));
            return;
        }
        const auto values = oddValues(*objects_);
        for (const fxhost::GlStateItem& item : fxhost::glStateItems()) {
            if (std::string(item.what) == "active texture unit") continue;  // set last
            // Throws if the table has an item without odd values, which fails the test instead of
            // leaving the item out silently.
            item.write(values.at(item.what).host);
        }
        for (int unit : hostUnits())
            for (const fxhost::GlUnitStateItem& u : fxhost::glUnitStateItems())
                writeUnit(u, unit, u.target ? objects_->texturesFor.at(u.target) : objects_->samplers[0]);
        // The same value that oddValues gives the host for this item, written here because the
        // loop above leaves it out.
        glActiveTexture(GL_TEXTURE3);
    }
    // The first unit, one in the middle and the last, where a loop that stops one short would
    // show.
    std::vector<int> hostUnits() const { return {0, 5, units_ - 1}; }

    // One OBS render call: the state saved, handed over, the stand-in's leak, restored.
    // Returns what the checker saw after the stand-in, as the host handed it over.
    std::vector<fxhost::GlStateViolation> obsCall(const std::function<void()>& standInLeaves) {
        // Destroyed when the function returns, after the result has been made, so a caller that
        // reads the state next sees it as given back to the host.
        fxobs::SavedGlState saved;
        saved.handOver(objects_->framebuffers[2], 16, 8);
        fxhost::HostBindings output;
        output.drawFramebuffer = output.readFramebuffer = static_cast<GLint>(objects_->framebuffers[2]);
        output.viewport = {0, 0, 16, 8};
        // Must come between the hand-over and the check: earlier, the hand-over would overwrite
        // the leak; later, the checker would miss it.
        standInLeaves();
        fxhost::GlStateChecker checker;
        // The checker puts back what it reports; look before it does, as OBS's restore must
        // cope with the leak itself: restore from a copy of the leaked state.
        const GlState leaked = GlState::current(units_);
        checker.check("PROCESS_OPENGL", output);
        // Without this the restore would start from the state the checker has repaired, and the
        // test would say nothing about leaks that reach it.
        fxhost::putGlState(leaked);
        return checker.violations();
    }

    // A frame as OBS calls the plug-in: one save, then `calls` hand-overs, each followed by
    // the stand-in's leak and the checker, which puts the state back as handed over (and so
    // the restore reads the units no more).
    void obsFrame(int calls, const std::function<void()>& standInLeaves) {
        // Saved once, before the first hand-over. Saved again inside the loop, it would take the
        // handed-over state for the host's.
        fxobs::SavedGlState saved;
        fxhost::HostBindings output;
        output.drawFramebuffer = output.readFramebuffer = static_cast<GLint>(objects_->framebuffers[2]);
        output.viewport = {0, 0, 16, 8};
        for (int call = 0; call < calls; ++call) {
            saved.handOver(objects_->framebuffers[2], 16, 8);
            standInLeaves();
            // A new checker for each call, so a violation seen in the first call cannot stand in
            // for one missed in the third.
            fxhost::GlStateChecker checker;
            checker.check("PROCESS_OPENGL", output);
            EXPECT_FALSE(checker.violations().empty()) << "the leak was not seen";
            // Valid only after check has put the units back. Told earlier, the restore would trust
            // units that still hold the leak.
            saved.unitsCheckedBack();
        }
    }

    // Number of texture units the table covers, counted from 0, so the last one is units_ - 1. It
    // is 0 until SetUp has run.
    int units_ = 0;
};


// Guards the other tests' data: a value equal to the default, or one that GL refuses or rounds,
// would make them pass without proving anything.
TEST_F(StateTableLeakTest, EveryItemHasOddValuesThatTakeAndDifferFromWhatIsHandedOver) {
    const auto odd = oddValues(*objects_);
    std::set<std::string> names;
    fxhost::HostBindings output;
    output.drawFramebuffer = output.readFramebuffer = static_cast<GLint>(objects_->framebuffers[2]);
    output.viewport = {0, 0, 16, 8};
    for (const fxhost::GlStateItem& item : fxhost::glStateItems()) {
        SCOPED_TRACE(item.what);
        names.insert(item.what);
        // ASSERT, because the at() calls below would throw for a missing name.
        ASSERT_EQ(odd.count(item.what), 1u) << "no odd values for a new item";
        const GlStateValue before = item.read();
        for (const GlStateValue& v : {odd.at(item.what).host, odd.at(item.what).plugin}) {
            EXPECT_NE(v, item.handed(output));
            item.write(v);
            // Catches a value that GL rejects, clamps or rounds, and a write and a read that do
            // not refer to the same state.
            EXPECT_EQ(item.read(), v) << "the write did not take, or reads back otherwise";
        }
        // Puts the item back, so that the next one is tried from the same starting state.
        item.write(before);
    }
    // Each name in the set was found in odd above, so equal sizes mean that the two hold the same
    // names; one entry left over makes odd larger.
    EXPECT_EQ(names.size(), odd.size()) << "odd values for an item the table no longer has";
}

TEST_F(StateTableLeakTest, EachItemTheStandInLeavesIsReportedAndOBSGetsEverythingBack) {
    const auto odd = oddValues(*objects_);
    // With the odd host the restore has to bring back unusual values; with the host at the
    // defaults it has to undo the leak where saved and handed-over values mostly agree.
    for (bool oddHost : {true, false})
    for (const fxhost::GlStateItem& item : fxhost::glStateItems()) {
        SCOPED_TRACE(std::string(item.what) + (oddHost ? ", odd host" : ", host at the defaults"));
        setHostState(oddHost);
        const GlState before = GlState::current(units_);
        const auto violations = obsCall([&] { item.write(odd.at(item.what).plugin); });
        const GlState after = GlState::current(units_);
        EXPECT_EQ(after.items, before.items);
        EXPECT_EQ(after.units, before.units);
        if (item.checked) {
            // Exactly one: a leak must not make other items look changed. ASSERT, since the next
            // line reads violations[0].
            ASSERT_EQ(violations.size(), 1u);
            // rfind with position 0 can match only at the start, so this asks whether the text
            // begins with the item's name.
            EXPECT_EQ(violations[0].state.rfind(item.what, 0), 0u) << violations[0].state;
        } else {
            // The streamed text is evaluated only if the expectation fails, when the list has a
            // first element. An item that is not checked must still be restored, as the
            // comparisons above require.
            EXPECT_TRUE(violations.empty()) << violations[0].state;
        }
    }
}

TEST_F(StateTableLeakTest, EachBindingLeftOnAUnitIsReportedAndOBSGetsEverythingBack) {
    // Units 8 and 15 hold none of the bindings setHostState makes on units 0, 5 and the last, so
    // there the restore must leave nothing of the plug-in's behind.
    for (int unit : {0, 5, 8, 15, units_ - 1}) {
        for (const fxhost::GlUnitStateItem& u : fxhost::glUnitStateItems()) {
            SCOPED_TRACE(std::string(u.what) + " on unit " + std::to_string(unit));
            // Even units get the odd host, odd units the one at the defaults: on unit 0 the leak
            // replaces a host binding, on unit 5 it lands on a unit where the host has set none.
            setHostState(unit % 2 == 0);
            const GlState before = GlState::current(units_);
            const GLuint leaked = u.target ? objects_->texturesFor.at(u.target + 0x10000) : objects_->samplers[1];
            const auto violations = obsCall([&] { writeUnit(u, unit, leaked); });
            const GlState after = GlState::current(units_);
            EXPECT_EQ(after.items, before.items);
            EXPECT_EQ(after.units, before.units);
            ASSERT_EQ(violations.size(), 1u);
            EXPECT_NE(violations[0].state.find("on unit " + std::to_string(unit)), std::string::npos)
                << violations[0].state;
        }
    }
}

TEST_F(StateTableLeakTest, UnitsTheCheckerPutBackAreNotReadAgainAndOBSGetsEverythingBack) {
    // With 3 calls, the second and third hand-overs start from a state already handed over and
    // repaired, and the single save must still hold the host's own state at the end.
    for (int calls : {1, 3})
        for (int unit : {0, 5, units_ - 1})
            for (const fxhost::GlUnitStateItem& u : fxhost::glUnitStateItems()) {
                SCOPED_TRACE(std::string(u.what) + " on unit " + std::to_string(unit) + ", " +
                             std::to_string(calls) + " calls");
                setHostState(unit % 2 == 0);
                const GlState before = GlState::current(units_);
                const GLuint leaked = u.target ? objects_->texturesFor.at(u.target + 0x10000) : objects_->samplers[1];
                // The same leak is made anew in each call, after that call's hand-over.
                obsFrame(calls, [&] { writeUnit(u, unit, leaked); });
                const GlState after = GlState::current(units_);
                EXPECT_EQ(after.items, before.items);
                EXPECT_EQ(after.units, before.units);
            }
}

TEST_F(StateTableLeakTest, AStandInThatLeavesEverythingAtOnceChangesNothingForOBS) {
    const auto odd = oddValues(*objects_);
    setHostState();
    const GlState before = GlState::current(units_);
    // The violations are not looked at here, since with so many leaks the point is what the host
    // gets back.
    obsCall([&] {
        for (const fxhost::GlStateItem& item : fxhost::glStateItems()) item.write(odd.at(item.what).plugin);
        // Every third unit from 0: units 0, 3, 6 and so on are changed, and unit 5, where the host
        // has bindings, is left alone. Both kinds must come back as they were.
        for (int unit = 0; unit < units_; unit += 3)
            for (const fxhost::GlUnitStateItem& u : fxhost::glUnitStateItems())
                writeUnit(u, unit, u.target ? objects_->texturesFor.at(u.target + 0x10000) : objects_->samplers[1]);
    });
    const GlState after = GlState::current(units_);
    // Compared one by one so that a failure names its item; this relies on items being stored in
    // the order of glStateItems().
    for (std::size_t i = 0; i < before.items.size(); ++i)
        EXPECT_EQ(after.items[i], before.items[i]) << fxhost::glStateItems()[i].what;
    EXPECT_EQ(after.units, before.units);
}

}  // namespace
