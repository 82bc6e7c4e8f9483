// The HUD's texts drawn over the keeper's view with Dear ImGui, into a picture.
#include <vector>

#include "host/ui/hud_drawing.h"
#include "host/ui/pictures.h"
#include "offscreen_renderer.h"

namespace host::ui {

Image renderHud(const Canvas& canvas, HudView view, const std::vector<ViewShape>& scene) {
    ImGuiContext* context = ImGui::CreateContext();
    Image image;
    {
        ContextScope scope(context);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.DisplaySize = ImVec2(static_cast<float>(view.width), static_cast<float>(view.height));
        io.DeltaTime = 1.0f / 60.0f;

        // Rasterise the font at the largest size used, so the big lines stay sharp.
        ImFontConfig config;
        config.SizePixels = hudFontPixels(canvas);
        ImFont* font = io.Fonts->AddFontDefault(&config);

        OffscreenRenderer renderer(context, view.width, view.height);
        ImGui::NewFrame();
        ImDrawList& list = *ImGui::GetBackgroundDrawList();
        drawScene(list, scene, io.DisplaySize);
        drawCanvasTexts(list, font, canvas);
        ImGui::Render();
        image = renderer.render(ImGui::GetDrawData(), kSkyColour);
    }
    ImGui::DestroyContext(context);
    return image;
}

void writeHudPng(const Canvas& canvas, const std::string& path, HudView view) {
    writePng(renderHud(canvas, view), path);
}

}  // namespace host::ui
