// The reference for the game's start-up and its frames: the least an SDL2 program does to present a frame. It
// opens an 800 x 600 window with an OpenGL 2.1 context (as the game does on its GL back end), clears it and
// swaps, then prints "presented" and ends. Without a GL driver (SDL's dummy video driver) it presents through
// the window's software surface instead.
//
// With "<capture> <frames>" it draws a frame the game's GL device captured (its triangles with their
// textures and colours, blending, alpha test, depth and culling; the automation's "!capture") that many
// times, as plainly as GL 1.1 allows (each draw's vertices kept in a display list, one texture, no
// lighting), and prints "triangles <n>" and "median <ms>", the median time from one presented frame to the
// next.
#include <GL/gl.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

struct CapturedDraw {
    uint32_t texture = ~0u;
    uint32_t blend = 0, source = 0, destination = 0, depth = 0, depthWrite = 0, cull = 0;
    uint32_t alphaTest = 0, alphaReference = 0, alphaFunction = 0;
    float matrix[16] = {};
    std::vector<float> corners;  // x y z w u v, and the colour's r g b a bytes
    GLuint list = 0;             // the corners kept by GL, drawn again each frame
};

struct CapturedFrame {
    uint32_t width = 0, height = 0;
    std::vector<GLuint> textures;
    std::vector<CapturedDraw> draws;
};

// Reads the file in order, refusing anything that runs past its end.
class Reader {
public:
    explicit Reader(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    bool U32(uint32_t& out) {
        if (m_at + 4 > m_bytes.size()) return false;
        out = uint32_t(m_bytes[m_at]) | uint32_t(m_bytes[m_at + 1]) << 8 | uint32_t(m_bytes[m_at + 2]) << 16 |
              uint32_t(m_bytes[m_at + 3]) << 24;
        m_at += 4;
        return true;
    }
    bool Floats(float* out, size_t count) {
        if (count > (m_bytes.size() - m_at) / 4) return false;
        if (count == 0) return true;
        std::memcpy(out, m_bytes.data() + m_at, count * 4);
        m_at += count * 4;
        return true;
    }
    const uint8_t* Bytes(size_t count) {
        if (count > m_bytes.size() - m_at) return nullptr;
        m_at += count;
        return m_bytes.data() + m_at - count;
    }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_at = 0;
};

GLenum BlendFactor(uint32_t value) {
    static const GLenum kFactors[] = {GL_ZERO,
                                      GL_ZERO,
                                      GL_ONE,
                                      GL_SRC_COLOR,
                                      GL_ONE_MINUS_SRC_COLOR,
                                      GL_SRC_ALPHA,
                                      GL_ONE_MINUS_SRC_ALPHA,
                                      GL_DST_ALPHA,
                                      GL_ONE_MINUS_DST_ALPHA,
                                      GL_DST_COLOR,
                                      GL_ONE_MINUS_DST_COLOR};
    return value < std::size(kFactors) ? kFactors[value] : GL_ONE;
}

// Textures go to GL as they are read; false for a file that is not a whole capture.
bool LoadCapture(const char* path, CapturedFrame& frame) {
    std::ifstream file(path, std::ios::binary);
    Reader in(std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()));
    const uint8_t* magic = in.Bytes(8);
    uint32_t version = 0, count = 0;
    if (!magic || std::memcmp(magic, "ORVFRAME", 8) != 0 || !in.U32(version) || version != 1 ||
        !in.U32(frame.width) || !in.U32(frame.height) || !in.U32(count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t width = 0, height = 0;
        if (!in.U32(width) || !in.U32(height) || width > 4096 || height > 4096) return false;
        const uint8_t* rgba = in.Bytes(size_t(width) * height * 4);
        if (!rgba) return false;
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(width), GLsizei(height), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, rgba);
        frame.textures.push_back(name);
    }
    if (!in.U32(count)) return false;
    frame.draws.resize(count);
    for (CapturedDraw& draw : frame.draws) {
        uint32_t corners = 0;
        if (!in.U32(draw.texture) || !in.U32(draw.blend) || !in.U32(draw.source) ||
            !in.U32(draw.destination) || !in.U32(draw.depth) || !in.U32(draw.depthWrite) ||
            !in.U32(draw.cull) || !in.U32(draw.alphaTest) || !in.U32(draw.alphaReference) ||
            !in.U32(draw.alphaFunction) || !in.Floats(draw.matrix, 16) || !in.U32(corners) ||
            corners > (1u << 24))
            return false;
        draw.corners.resize(size_t(corners) * 7);
        if (!in.Floats(draw.corners.data(), draw.corners.size())) return false;
        if (draw.texture != ~0u && draw.texture >= frame.textures.size()) return false;
    }
    return true;
}

void DrawCapture(const CapturedFrame& frame) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const CapturedDraw& draw : frame.draws) {
        if (draw.texture == ~0u) {
            glDisable(GL_TEXTURE_2D);
        } else {
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, frame.textures[draw.texture]);
        }
        if (draw.blend) {
            glEnable(GL_BLEND);
            glBlendFunc(BlendFactor(draw.source), BlendFactor(draw.destination));
        } else {
            glDisable(GL_BLEND);
        }
        if (draw.depth)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        glDepthMask(draw.depthWrite ? GL_TRUE : GL_FALSE);
        // The device's cull modes: 1 none, 2 clockwise, 3 counter-clockwise; its front faces run clockwise.
        if (draw.cull == 2 || draw.cull == 3) {
            glEnable(GL_CULL_FACE);
            glCullFace(draw.cull == 3 ? GL_BACK : GL_FRONT);
        } else {
            glDisable(GL_CULL_FACE);
        }
        if (draw.alphaTest) {
            // The device's comparisons 1 (never) to 8 (always) in GL's order.
            glEnable(GL_ALPHA_TEST);
            glAlphaFunc(draw.alphaFunction >= 1 && draw.alphaFunction <= 8 ? GL_NEVER + draw.alphaFunction - 1
                                                                           : GL_ALWAYS,
                        float(draw.alphaReference & 0xFFu) / 255.0f);
        } else {
            glDisable(GL_ALPHA_TEST);
        }
        // Row vectors times the matrix: GL reads the same sixteen numbers as its column-major transpose.
        glLoadMatrixf(draw.matrix);
        glCallList(draw.list);
    }
}

int Replay(SDL_Window* window, const char* path, int frames) {
    CapturedFrame frame;
    if (!LoadCapture(path, frame)) {
        std::fprintf(stderr, "not a frame capture: %s\n", path);
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    glViewport(0, 0, GLsizei(frame.width), GLsizei(frame.height));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glFrontFace(GL_CW);
    glDepthFunc(GL_LEQUAL);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // Each draw's corners go to GL once, in a display list, so no frame sends vertices.
    size_t triangles = 0;
    for (CapturedDraw& draw : frame.draws) {
        triangles += draw.corners.size() / 21;
        draw.list = glGenLists(1);
        glNewList(draw.list, GL_COMPILE);
        if (!draw.corners.empty()) {
            glVertexPointer(4, GL_FLOAT, 28, draw.corners.data());
            glTexCoordPointer(2, GL_FLOAT, 28, draw.corners.data() + 4);
            glColorPointer(4, GL_UNSIGNED_BYTE, 28, draw.corners.data() + 6);
            glDrawArrays(GL_TRIANGLES, 0, GLsizei(draw.corners.size() / 7));
        }
        glEndList();
    }
    std::vector<double> times;
    auto last = std::chrono::steady_clock::now();
    for (int i = 0; i <= frames; ++i) {
        DrawCapture(frame);
        SDL_GL_SwapWindow(window);
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        const auto now = std::chrono::steady_clock::now();
        // The first frame also sends the textures; it is left out as the game's loading is.
        if (i > 0) times.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    std::sort(times.begin(), times.end());
    std::printf("triangles %zu\nmedian %.3f\n", triangles, times.empty() ? 0.0 : times[times.size() / 2]);
    std::fflush(stdout);
    for (const CapturedDraw& draw : frame.draws) glDeleteLists(draw.list, 1);
    glDeleteTextures(GLsizei(frame.textures.size()), frame.textures.data());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_Window* window = SDL_CreateWindow("reference", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800,
                                          600, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (argc == 3) {
        const int result = context ? Replay(window, argv[1], std::max(1, std::atoi(argv[2]))) : 1;
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return result;
    }
    if (context) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
    } else {
        if (window) SDL_DestroyWindow(window);
        window = SDL_CreateWindow("reference", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800, 600, 0);
        SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
        if (!surface) return 1;
        SDL_FillRect(surface, nullptr, 0);
        SDL_UpdateWindowSurface(window);
    }
    std::printf("presented\n");
    std::fflush(stdout);
    if (context) SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
