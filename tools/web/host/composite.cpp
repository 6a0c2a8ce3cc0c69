#include "composite.h"

#include <vector>

#include "fxhost/media/background.h"

namespace fxweb {
namespace {

// One triangle over the whole canvas, from the vertex number alone.
constexpr char kVertex[] = R"(#version 300 es
out vec2 uv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    uv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// out = picture + (under * (255 - alpha) + 127) / 255 in whole 8-bit steps, alpha 255.
constexpr char kFragment[] = R"(#version 300 es
precision highp float;
precision highp int;
uniform sampler2D picture;
uniform sampler2D inputPicture;
uniform int background;
uniform int canvasHeight;
uniform int square;
uniform uint evenShade;
uniform uint oddShade;
in vec2 uv;
out vec4 colour;
void main() {
    ivec2 at = ivec2(gl_FragCoord.xy);
    vec4 texel = texelFetch(picture, at, 0);
    if (background == 3) {
        colour = texel;
        return;
    }
    uvec4 p = uvec4(round(texel * 255.0));
    uvec3 under = uvec3(0u);
    if (background == 1) {
        int fromTop = canvasHeight - 1 - at.y;
        under = uvec3(((at.x / square + fromTop / square) % 2 == 1) ? oddShade : evenShade);
    } else if (background == 2) {
        under = uvec3(round(texture(inputPicture, uv).rgb * 255.0));
    }
    uvec3 mixed = min(uvec3(255u), p.rgb + (under * (255u - p.a) + 127u) / 255u);
    colour = vec4(vec3(mixed) / 255.0, 1.0);
}
)";

// The desktop host's checkerboard: its squares' size; the greys come from checkerShade.
constexpr int kCheckerSquare = 8;

std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    program ? glGetProgramInfoLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data())
            : glGetShaderInfoLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.data();
}

GLuint compiled(GLenum stage, const char* text, std::string* error) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        *error = "the web host's composite does not compile: " + infoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

bool Composite::create(std::string* error) {
    const GLuint vertex = compiled(GL_VERTEX_SHADER, kVertex, error);
    const GLuint fragment = vertex ? compiled(GL_FRAGMENT_SHADER, kFragment, error) : 0;
    if (!fragment) {
        glDeleteShader(vertex);
        return false;
    }
    program_ = ProgramName(glCreateProgram());
    glAttachShader(program_.id(), vertex);
    glAttachShader(program_.id(), fragment);
    glLinkProgram(program_.id());
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_.id(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        *error = "the web host's composite does not link: " + infoLog(program_.id(), true);
        program_.reset();
        return false;
    }
    glUseProgram(program_.id());
    glUniform1i(glGetUniformLocation(program_.id(), "picture"), 0);
    glUniform1i(glGetUniformLocation(program_.id(), "inputPicture"), 1);
    glUniform1i(glGetUniformLocation(program_.id(), "square"), kCheckerSquare);
    glUniform1ui(glGetUniformLocation(program_.id(), "evenShade"), fxhost::checkerShade(0, 0, kCheckerSquare));
    glUniform1ui(glGetUniformLocation(program_.id(), "oddShade"),
                 fxhost::checkerShade(kCheckerSquare, 0, kCheckerSquare));
    glUseProgram(0);
    backgroundAt_ = glGetUniformLocation(program_.id(), "background");
    canvasHeightAt_ = glGetUniformLocation(program_.id(), "canvasHeight");
    vertices_ = makeVertexArray();
    return true;
}

void Composite::draw(GLuint output, GLuint input, Background background, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glUseProgram(program_.id());
    glUniform1i(backgroundAt_, static_cast<int>(background));
    glUniform1i(canvasHeightAt_, height);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, input);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, output);
    glBindVertexArray(vertices_.id());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(0);
}

}  // namespace fxweb
