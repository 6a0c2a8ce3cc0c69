// A debug GL context and the suite's GL objects (any default-constructible type made on
// that context), made once for a suite; a GL error raised by a test fails it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "fxhost/gl/context.h"

namespace fxtest {

template <typename Objects>
class ContextSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fxhost::GlContextOptions options;
        options.debug = true;
        context_ = fxhost::createGlContext(options).release();
        objects_ = new Objects;
    }
    static void TearDownTestSuite() {
        delete objects_;
        delete context_;
    }
    void TearDown() override {
        for (const std::string& error : context_->takeGlErrors()) ADD_FAILURE() << "GL error: " << error;
    }

    static inline fxhost::GlContext* context_ = nullptr;
    static inline Objects* objects_ = nullptr;
};

}  // namespace fxtest
