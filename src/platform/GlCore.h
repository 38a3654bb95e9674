// The small OpenGL 3.3 core layer the renderers share: shader programs, vertex
// buffers with their layout, and textures. Every object here needs a current
// GL context, made by Window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <epoxy/gl.h>

namespace trio::gl {

// A linked vertex and fragment shader.
class Program {
  public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Compiles and links; false with the compiler's message in error.
    bool Build(const char* vertexSource, const char* fragmentSource, std::string& error);
    void Use() const { glUseProgram(id_); }
    // The location of a uniform; -1 (which GL ignores) when the shaders do not use it.
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    GLuint id() const { return id_; }

  private:
    GLuint id_ = 0;
};

// One interleaved vertex buffer with an index buffer and the vertex array
// that describes them.
class VertexBuffer {
  public:
    struct Attribute {
        GLuint location;
        GLint components;  // floats
        size_t offset;     // bytes into a vertex
    };

    VertexBuffer() = default;
    ~VertexBuffer();
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    // Sets the layout of one vertex of `stride` bytes; called once before Upload.
    void Describe(size_t stride, std::vector<Attribute> attributes);
    // Replaces the contents (dynamic: use for data rewritten every frame).
    void Upload(const void* vertices, size_t vertexBytes, const uint32_t* indices, size_t indexCount,
                bool dynamic);
    void Bind() const { glBindVertexArray(vao_); }
    // Draws indexCount indices from firstIndex as triangles.
    void DrawTriangles(uint32_t firstIndex, uint32_t indexCount) const;
    // The same, `instances` times (with per-instance attributes bound).
    void DrawTrianglesInstanced(uint32_t firstIndex, uint32_t indexCount, uint32_t instances) const;
    size_t indexCount() const { return indexCount_; }

  private:
    void Create();

    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    size_t stride_ = 0;
    std::vector<Attribute> attributes_;
    size_t vertexCapacity_ = 0, indexCapacity_ = 0;
    size_t indexCount_ = 0;
};

// Per-instance 4x4 matrices, rewritten every frame, read by the vertex array
// bound when BindMatrices is called.
class MatrixBuffer {
  public:
    MatrixBuffer() = default;
    ~MatrixBuffer();
    MatrixBuffer(const MatrixBuffer&) = delete;
    MatrixBuffer& operator=(const MatrixBuffer&) = delete;

    // Replaces the contents with `count` column-major matrices.
    void Upload(const float* matrices, size_t count);
    // Feeds the bound vertex array's attributes location .. location + 3 (one
    // column each) from the matrix at index `first`, one matrix per instance.
    void BindMatrices(GLuint location, size_t first) const;

  private:
    GLuint id_ = 0;
    size_t capacity_ = 0;
};

// A 2D texture of one channel (coverage, for glyphs) or four (RGBA).
class Texture {
  public:
    Texture() = default;
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Makes a blank texture of that size; channels 1 or 4.
    void Create(int width, int height, int channels);
    // Writes a rectangle of pixels (rows of width * channels bytes, top row first).
    void Write(int x, int y, int width, int height, const void* pixels);
    void Bind(int unit) const;
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    GLuint id_ = 0;
    int width_ = 0, height_ = 0, channels_ = 1;
};

}  // namespace trio::gl
