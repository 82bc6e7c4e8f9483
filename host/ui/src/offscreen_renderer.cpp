// Dear ImGui's draw data rendered into memory with OSMesa, rows top first and opaque.
#include "offscreen_renderer.h"

#include <GL/gl.h>

#include <stdexcept>
#include <string>

#include <backends/imgui_impl_opengl2.h>

// Mesa's software renderer keeps every framebuffer it was ever bound to in a
// list of its own until the process ends, destroyed context or not. Only a
// leak checker sees this; it is told here, where the dependency is taken on.
extern "C" const char* __lsan_default_suppressions() { return "leak:libOSMesa.so\n"; }

namespace host::ui {

OffscreenRenderer::OffscreenRenderer(ImGuiContext* context, int width, int height)
    : context_(context), width_(width), height_(height) {
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument("offscreen picture of " + std::to_string(width) + "x" + std::to_string(height));
    }
    framebuffer_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    gl_ = OSMesaCreateContextExt(OSMESA_RGBA, 0, 0, 0, nullptr);
    if (gl_ == nullptr) throw std::runtime_error("cannot create a software OpenGL context (OSMesa)");
    try {
        makeCurrent();
    } catch (...) {
        OSMesaDestroyContext(gl_);
        throw;
    }
    ContextScope scope(context_);
    ImGui_ImplOpenGL2_Init();
    ImGui_ImplOpenGL2_NewFrame();  // uploads the font atlas and sets its texture id
}

OffscreenRenderer::~OffscreenRenderer() {
    makeCurrent();
    {
        ContextScope scope(context_);
        ImGui_ImplOpenGL2_Shutdown();
    }
    OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
    OSMesaDestroyContext(gl_);
}

void OffscreenRenderer::makeCurrent() {
    if (!OSMesaMakeCurrent(gl_, framebuffer_.data(), GL_UNSIGNED_BYTE, width_, height_)) {
        throw std::runtime_error("cannot bind the software OpenGL framebuffer");
    }
    // Rows in memory top first, as a PNG stores them.
    OSMesaPixelStore(OSMESA_Y_UP, 0);
}

Image OffscreenRenderer::render(ImDrawData* drawData, ImVec4 clearColor) {
    makeCurrent();
    glViewport(0, 0, width_, height_);
    glClearColor(clearColor.x, clearColor.y, clearColor.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (drawData != nullptr) {
        ContextScope scope(context_);
        ImGui_ImplOpenGL2_RenderDrawData(drawData);
    }
    glFinish();

    Image image{width_, height_, framebuffer_};
    // Blending wrote into the alpha channel too; the picture itself is opaque.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

}  // namespace host::ui
