// Dear ImGui as compiled for Windows from Debian's source package: a frame
// with the widgets the settings page uses, drawn into a host-made context.
#include <gtest/gtest.h>

#include "imgui.h"

namespace {

TEST(DearImGuiForWindows, DrawsTheSettingsWidgetsIntoAHostContext) {
    IMGUI_CHECKVERSION();
    ImGuiContext* context = ImGui::CreateContext();
    ASSERT_NE(context, nullptr);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(1280.0f, 720.0f);
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    ASSERT_NE(pixels, nullptr) << "the font atlas was not built";
    EXPECT_GT(width * height, 0);

    bool checked = true;
    int difficulty = 400;
    // A new window is measured on its first frame and drawn from the second.
    for (int frame = 0; frame < 2; ++frame) {
        ImGui::NewFrame();
        ImGui::Begin("Vandrel");
        EXPECT_FALSE(ImGui::Button("Start"));
        ImGui::Checkbox("Disable controls", &checked);
        ImGui::SliderInt("Difficulty", &difficulty, 0, 1000);
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("Higher is harder");
        ImGui::End();
        ImGui::Render();
    }

    const ImDrawData* drawData = ImGui::GetDrawData();
    ASSERT_NE(drawData, nullptr);
    EXPECT_GT(drawData->TotalVtxCount, 0) << "nothing was drawn";
    EXPECT_TRUE(checked);
    EXPECT_EQ(difficulty, 400);
    ImGui::DestroyContext(context);
}

}  // namespace
