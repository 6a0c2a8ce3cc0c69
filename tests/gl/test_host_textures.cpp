// What the FFGL layer makes of sizes and names a host hands over: render targets beyond
// the context's texture limit are refused before GL is asked (no GL error, nothing
// allocated), and a texture name is measured without binding what is no texture.
#include "ffgl/render_target.h"
#include "ffgl/scoped_bindings.h"
#include "ffgl/texture_info.h"
#include "support/gl_test.h"

namespace {

class HostTextureTest : public fxtest::GlTest {
protected:
    static GLint maxTextureSize() {
        GLint limit = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
        return limit;
    }
};

TEST_F(HostTextureTest, RenderTargetsBeyondTheTextureLimitAreRefusedWithoutAGlError) {
    const int limit = maxTextureSize();
    const int textures = ffglex::liveGlObjects(ffglex::GlKind::Texture);
    const struct {
        int width, height;
    } sizes[] = {{limit + 1, 16}, {16, limit + 1}, {0x7FFFFFFF, 0x7FFFFFFF}, {0, 16}, {16, -1}};
    for (const auto& size : sizes) {
        ffglex::RenderTarget target;
        EXPECT_FALSE(target.create(size.width, size.height, GL_RGBA16F)) << size.width << " x " << size.height;
        EXPECT_FALSE(target.valid());
        EXPECT_EQ(ffglex::liveGlObjects(ffglex::GlKind::Texture), textures) << "nothing kept";
    }
    // The largest square GL allows in one dimension is still made (a thin strip of it).
    ffglex::RenderTarget strip;
    EXPECT_TRUE(strip.create(limit, 1, GL_RGBA8));
}

TEST_F(HostTextureTest, TextureSizeIsMeasuredOnlyForTexturesOfTheContext) {
    ffglex::Texture texture = ffglex::Texture::create();
    {
        ffglex::Scoped2DTextureBinding bound(texture.id());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 7, 5, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    const ffglex::TextureSize real = ffglex::texture2DSize(texture.id());
    EXPECT_EQ(real.width, 7);
    EXPECT_EQ(real.height, 5);

    GLuint deleted = 0;
    {
        ffglex::Texture gone = ffglex::Texture::create();
        ffglex::Scoped2DTextureBinding bound(gone.id());
        deleted = gone.id();
    }
    ffglex::Texture unallocated = ffglex::Texture::create();  // generated, never bound: no texture yet
    for (GLuint name : {0u, deleted, 0x7FFFFFF0u, 0xFFFFFFFFu, unallocated.id()}) {
        const ffglex::TextureSize size = ffglex::texture2DSize(name);
        EXPECT_EQ(size.width, 0) << "name " << name;
        EXPECT_EQ(size.height, 0) << "name " << name;
    }

    // The query leaves unit 0 active and nothing bound there.
    GLint active = 0, bound = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(active, GL_TEXTURE0);
    EXPECT_EQ(bound, 0);
}

}  // namespace
