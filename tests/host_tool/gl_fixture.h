// A fresh headless GL context for each test of the host's GL pieces.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "fxhost/gl/gl.h"
#include "fxhost/gl/context.h"

namespace fxtest {

class HostGlTest : public ::testing::Test {
protected:
    void SetUp() override { context_ = fxhost::createGlContext(); }
    void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

    std::unique_ptr<fxhost::GlContext> context_;
};

}  // namespace fxtest
