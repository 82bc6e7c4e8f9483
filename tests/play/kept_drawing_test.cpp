// What the play window keeps from frame to frame (the view's still part, the
// HUD's texts over it, the settings page) against the same frames drawn
// afresh, pixel for pixel, over a played drill and over frames that change
// one kept thing at a time: a kept picture not drawn again when it should
// have been shows as a stale pixel.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "play/src/hud_layer.h"
#include "play/src/page_layer.h"
#include "sim/drill_session.h"
#include "sim/keeper_view.h"

namespace {

using Keeping = play::HudLayer::Keeping;

// What one frame hands the window to draw, and how the renderer is scaled.
struct Frame {
    std::vector<host::ViewShape> scene;
    host::Canvas canvas;
    std::vector<std::string> notices;
    Vector2F pointer{640.0f, 640.0f};  // over the page's second row
    bool pageShown = true;
    float scale = 1.0f;  // 1: drawn one to one, as in a window of the view's size
};

host::ViewShape disc(float x, float y, float radius) {
    host::ViewShape shape;
    shape.kind = host::ViewShape::Kind::Disc;
    shape.points = {Vector2F{x, y}};
    shape.size = radius;
    shape.color = LinearColor{255.0f, 120.0f, 0.0f, 255.0f};
    return shape;
}

struct Case {
    const char* name;
    int frames;
    // Changes the frame the session made; `i` counts from 0.
    void (*vary)(int i, Frame& frame);
    // Whether frames of this case are expected to keep the texts and the page.
    bool keepsTexts;
    bool keepsPage;
};

const Case kCases[] = {
    {"a played drill, the pointer moving over the page now and then", 600,
     [](int i, Frame& frame) {
         // Still for a while, then across the page's controls.
         const int step = (i / 40) % 6;
         frame.pointer = Vector2F{300.0f + 120.0f * static_cast<float>(step), 575.0f + 22.0f * static_cast<float>(step)};
     },
     true, true},
    {"an arena shape changes colour, then one goes", 60,
     [](int i, Frame& frame) {
         if (i >= 20) frame.scene[1].color.G = 200.0f;
         if (i >= 40) frame.scene.erase(frame.scene.begin() + 2);
     },
     true, true},
    {"the texts change and move", 60,
     [](int i, Frame& frame) {
         ASSERT_FALSE(frame.canvas.texts.empty());
         if (i >= 20) frame.canvas.texts.front().text += " 7";
         if (i >= 40) frame.canvas.texts.front().position.Y += 3.0f;
     },
     true, true},
    {"a ball crosses the texts", 60,
     [](int i, Frame& frame) { frame.scene.push_back(disc(40.0f + 12.0f * static_cast<float>(i), 60.0f, 18.0f)); },
     true, true},
    {"a ball crosses under the page", 60,
     [](int i, Frame& frame) { frame.scene.push_back(disc(700.0f, 500.0f + 4.0f * static_cast<float>(i), 25.0f)); },
     true, false},
    {"a notice shows, then the page hides and shows again", 60,
     [](int i, Frame& frame) {
         if (i >= 15) frame.notices = {"Paused: press P to go on"};
         frame.pageShown = i < 30 || i >= 45;
     },
     true, true},
    {"the window drawn at another size for a while, as when resized", 60,
     [](int i, Frame& frame) { frame.scale = i >= 20 && i < 40 ? 0.8f : 1.0f; }, true, true},
};

class KeptDrawing : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, host::kGameViewWidth, host::kGameViewHeight, 32,
                                                  SDL_PIXELFORMAT_RGB888);
        ASSERT_NE(surface_, nullptr) << SDL_GetError();
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        const Uint32 format = surface_->format->format;
        kept_ = std::make_unique<play::HudLayer>(renderer_, format, Keeping::ViewAndTexts);
        fresh_ = std::make_unique<play::HudLayer>(renderer_, format, Keeping::Nothing);
        viewKept_ = std::make_unique<play::HudLayer>(renderer_, format, Keeping::View);

        sim::SimSettings settings;
        settings.pluginPath = VANDREL_PLUGIN_PATH;
        settings.seed = 3;
        settings.driver = sim::Driver::Person;
        settings.pageScreens = play::pageLayers(renderer_, &page_, format);
        session_ = std::make_unique<sim::DrillSession>(settings);
        session_->startDrill();
        // A second in, the first shot being set up, the page made.
        while (session_->simulatedSeconds() < 1.0) step(Vector2F{640.0f, 640.0f});
        ASSERT_NE(page_, nullptr);
    }

    void TearDown() override {
        session_.reset();
        kept_.reset();
        fresh_.reset();
        viewKept_.reset();
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        if (surface_ != nullptr) SDL_FreeSurface(surface_);
    }

    void step(Vector2F pointer) {
        sim::FrameActions actions;
        actions.drive.Throttle = 0.4f;
        actions.drive.Steer = 0.3f;
        actions.page.shown = true;
        actions.page.pointer = pointer;
        session_->stepFrame(actions);
    }

    // The frame drawn by `hud` and, if shown, the page (kept or drawn),
    // into `pixels`.
    void draw(play::HudLayer& hud, const Frame& frame, bool keepPage, std::vector<Uint32>& pixels) {
        SDL_RenderSetScale(renderer_, frame.scale, frame.scale);
        hud.draw(frame.scene, frame.canvas, frame.notices);
        if (frame.pageShown) {
            page_->keepPixels(keepPage);
            page_->render();
        }
        SDL_RenderFlush(renderer_);
        pixels.resize(static_cast<std::size_t>(surface_->w) * static_cast<std::size_t>(surface_->h));
        for (int y = 0; y < surface_->h; ++y) {
            std::memcpy(&pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(surface_->w)],
                        static_cast<const unsigned char*>(surface_->pixels) + y * surface_->pitch,
                        static_cast<std::size_t>(surface_->w) * sizeof(Uint32));
        }
    }

    static std::string firstDifference(const std::vector<Uint32>& got, const std::vector<Uint32>& want) {
        if (got == want) return "";
        for (std::size_t i = 0; i < got.size(); ++i) {
            if (got[i] != want[i]) {
                char text[96];
                std::snprintf(text, sizeof text, "pixel (%zu, %zu): 0x%06x where 0x%06x", i % host::kGameViewWidth,
                              i / host::kGameViewWidth, got[i] & 0xffffffu, want[i] & 0xffffffu);
                return text;
            }
        }
        return "";
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<play::HudLayer> kept_;
    std::unique_ptr<play::HudLayer> fresh_;
    std::unique_ptr<play::HudLayer> viewKept_;
    play::PageLayer* page_ = nullptr;
    std::unique_ptr<sim::DrillSession> session_;
};

TEST_P(KeptDrawing, EveryFrameIsTheFrameDrawnAfresh) {
    const Case& c = GetParam();
    int textsKept = 0;
    int pageKept = 0;
    Vector2F pointer{640.0f, 640.0f};
    std::vector<Uint32> kept;
    std::vector<Uint32> viewKept;
    std::vector<Uint32> fresh;
    for (int i = 0; i < c.frames; ++i) {
        // The page's frame runs in the step, with the pointer as the frame
        // before left it.
        step(pointer);
        Frame frame;
        frame.scene = sim::keeperView(session_->world());
        frame.canvas.texts = session_->canvas().texts;
        c.vary(i, frame);
        ASSERT_FALSE(HasFatalFailure());
        pointer = frame.pointer;

        draw(*kept_, frame, true, kept);
        const bool keptTexts = kept_->textsKept();
        const bool keptPage = page_->pixelsKept();
        // Scaled, the view's still part is a picture stretched, as it was
        // before anything else was kept, which drawn afresh would differ:
        // there the frame is held to that.
        draw(*viewKept_, frame, false, viewKept);
        ASSERT_EQ(firstDifference(kept, viewKept), "") << "frame " << i << ", against the view's still part alone kept";
        if (frame.scale == 1.0f) {
            draw(*fresh_, frame, false, fresh);
            ASSERT_EQ(firstDifference(kept, fresh), "") << "frame " << i << ", against nothing kept";
        }

        if (frame.scale != 1.0f) {
            EXPECT_FALSE(keptTexts) << "frame " << i << ": texts copied into a scaled frame";
            EXPECT_FALSE(keptPage) << "frame " << i << ": the page copied into a scaled frame";
        }
        textsKept += keptTexts ? 1 : 0;
        pageKept += keptPage ? 1 : 0;
    }
    // Else the frames above compared nothing kept.
    if (c.keepsTexts) {
        EXPECT_GT(textsKept, c.frames / 3);
    }
    if (c.keepsPage) {
        EXPECT_GT(pageKept, c.frames / 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, KeptDrawing, testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char ch : std::string(info.param.name)) {
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
        if (ch == ' ' && !name.empty() && name.back() != '_') name += '_';
    }
    return name;
});

}  // namespace
