#pragma once

// A software OpenGL framebuffer (OSMesa) with Dear ImGui's OpenGL2 renderer
// bound to one ImGui context. Create it before building the frame it is to
// render: the font texture it uploads is what that frame's draw commands
// refer to.

#include <GL/osmesa.h>

#include <vector>

#include <imgui.h>

#include "host/ui/pictures.h"

namespace host::ui {

class OffscreenRenderer {
public:
    OffscreenRenderer(ImGuiContext* context, int width, int height);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    Image render(ImDrawData* drawData, ImVec4 clearColor);

private:
    void makeCurrent();

    ImGuiContext* context_;
    int width_;
    int height_;
    std::vector<unsigned char> framebuffer_;
    OSMesaContext gl_ = nullptr;
};

}  // namespace host::ui
