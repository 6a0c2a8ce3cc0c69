// The process-wide cache of large offscreen targets, shared per GL context, size and format.
#include "framework/shared_target_cache.h"
#include "support/gl_test.h"

namespace {
class SharedTargetCacheTest : public fxtest::GlTest {};
}  // namespace

TEST_F(SharedTargetCacheTest, InstancesInOneContextShareAnEntryUntilTheLastRelease) {
    const void* context = fxtest::sharedContextKey();
    const int before = fx::sharedTargetEntries();
    fx::SharedTargetRef first, second;
    ASSERT_TRUE(fx::acquireSharedTarget(first, 64, 36));
    ASSERT_TRUE(fx::acquireSharedTarget(second, 64, 36));
    EXPECT_EQ(first.target(), second.target());
    EXPECT_EQ(fx::sharedTargetReferences(context, 64, 36), 2);
    EXPECT_EQ(fx::sharedTargetEntries(), before + 1);
    EXPECT_EQ(first.target()->internalFormat(), static_cast<GLenum>(GL_RGBA8));

    // Asking again at the same size keeps the hold without counting it twice.
    ASSERT_TRUE(fx::acquireSharedTarget(first, 64, 36));
    EXPECT_EQ(fx::sharedTargetReferences(context, 64, 36), 2);

    const GLuint texture = first.target()->texture();
    fx::releaseSharedTarget(first);
    EXPECT_FALSE(first.held());
    EXPECT_EQ(fx::sharedTargetReferences(context, 64, 36), 1);
    EXPECT_TRUE(glIsTexture(texture));
    fx::releaseSharedTarget(second);
    EXPECT_EQ(fx::sharedTargetReferences(context, 64, 36), 0);
    EXPECT_EQ(fx::sharedTargetEntries(), before);
    EXPECT_FALSE(glIsTexture(texture));
}

TEST_F(SharedTargetCacheTest, AnotherSizeMovesTheHold) {
    const void* context = fxtest::sharedContextKey();
    fx::SharedTargetRef reference, other;
    ASSERT_TRUE(fx::acquireSharedTarget(reference, 32, 32));
    ASSERT_TRUE(fx::acquireSharedTarget(other, 32, 32));
    ASSERT_TRUE(fx::acquireSharedTarget(reference, 48, 32));
    EXPECT_EQ(fx::sharedTargetReferences(context, 32, 32), 1);
    EXPECT_EQ(fx::sharedTargetReferences(context, 48, 32), 1);
    EXPECT_EQ(reference.target()->width(), 48);
    fx::releaseSharedTarget(reference);
    fx::releaseSharedTarget(other);
}

TEST_F(SharedTargetCacheTest, AnotherFormatIsAnotherEntry) {
    const void* context = fxtest::sharedContextKey();
    fx::SharedTargetRef bytes, floats, moved;
    ASSERT_TRUE(fx::acquireSharedTarget(bytes, 40, 24));
    ASSERT_TRUE(fx::acquireSharedTarget(floats, 40, 24, GL_RGBA32F));
    ASSERT_TRUE(fx::acquireSharedTarget(moved, 40, 24));
    EXPECT_NE(bytes.target(), floats.target());
    EXPECT_EQ(floats.target()->internalFormat(), static_cast<GLenum>(GL_RGBA32F));
    // A hold asked again in another format moves to that format's entry.
    ASSERT_TRUE(fx::acquireSharedTarget(moved, 40, 24, GL_RGBA32F));
    EXPECT_EQ(moved.target(), floats.target());
    EXPECT_EQ(fx::sharedTargetReferences(context, 40, 24), 1);
    EXPECT_EQ(fx::sharedTargetReferences(context, 40, 24, GL_RGBA32F), 2);
    fx::releaseSharedTarget(bytes);
    fx::releaseSharedTarget(floats);
    fx::releaseSharedTarget(moved);
    EXPECT_EQ(fx::sharedTargetReferences(context, 40, 24, GL_RGBA32F), 0);
}

TEST_F(SharedTargetCacheTest, TwoContextsGetTwoEntries) {
    const int before = fx::sharedTargetEntries();
    fx::SharedTargetRef here;
    ASSERT_TRUE(fx::acquireSharedTarget(here, 40, 20));
    {
        fxtest::OtherContext other;
        ASSERT_TRUE(other.current());
        fx::SharedTargetRef there;
        ASSERT_TRUE(fx::acquireSharedTarget(there, 40, 20));
        EXPECT_EQ(fx::sharedTargetEntries(), before + 2);
        EXPECT_EQ(fx::sharedTargetReferences(fxtest::sharedContextKey(), 40, 20), 1);
        fx::releaseSharedTarget(there);
        EXPECT_EQ(fx::sharedTargetEntries(), before + 1);
    }
    fx::releaseSharedTarget(here);
    EXPECT_EQ(fx::sharedTargetEntries(), before);
}
