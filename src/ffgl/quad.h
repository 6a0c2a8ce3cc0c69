// The full-screen quad: two triangles, position at attribute 0, UV at attribute 1.
#pragma once

#include "ffgl/gl_objects.h"

namespace ffglex {

class Quad {
public:
    bool create();
    void release();
    bool valid() const { return vertexArray_.valid() && buffer_.valid(); }
    // Draws the six vertices with the quad's vertex array bound for the call only.
    void draw() const;

private:
    VertexArray vertexArray_;
    Buffer buffer_;
};

}  // namespace ffglex
