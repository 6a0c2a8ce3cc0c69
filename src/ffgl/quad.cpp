#include "ffgl/quad.h"

#include "ffgl/scoped_bindings.h"

namespace ffglex {
namespace {

// x, y, u, v for two counter-clockwise triangles covering clip space.
constexpr GLfloat kVertices[] = {
    -1.f, -1.f, 0.f, 0.f,  1.f, -1.f, 1.f, 0.f,  1.f, 1.f, 1.f, 1.f,
    -1.f, -1.f, 0.f, 0.f,  1.f, 1.f,  1.f, 1.f,  -1.f, 1.f, 0.f, 1.f,
};

}  // namespace

bool Quad::create() {
    release();
    VertexArray vertexArray = VertexArray::create();
    Buffer buffer = Buffer::create();
    if (!vertexArray.valid() || !buffer.valid()) return false;
    {
        ScopedVAOBinding boundArray(vertexArray.id());
        glBindBuffer(GL_ARRAY_BUFFER, buffer.id());
        glBufferData(GL_ARRAY_BUFFER, sizeof kVertices, kVertices, GL_STATIC_DRAW);
        const GLsizei stride = 4 * sizeof(GLfloat);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(2 * sizeof(GLfloat)));
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    vertexArray_ = std::move(vertexArray);
    buffer_ = std::move(buffer);
    return true;
}

void Quad::release() {
    vertexArray_.reset();
    buffer_.reset();
}

void Quad::draw() const {
    ScopedVAOBinding bound(vertexArray_.id());
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

}  // namespace ffglex
