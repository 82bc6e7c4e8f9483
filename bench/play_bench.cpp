// A played frame as the play window makes it, without a window: the
// session's step with the real plugin and a person's actions (the settings
// page shown under the pointer), then the keeper's view, the HUD and the page
// drawn at 1280x720 by SDL's software renderer into a surface. Split into
// the step and the drawing, so a slow figure says which half to profile;
// the drawing also with nothing kept from frame to frame (every shape, text
// and the page drawn afresh) and with the view's still part alone kept.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

#include "play/src/hud_layer.h"
#include "play/src/page_layer.h"
#include "sim/drill_session.h"
#include "sim/keeper_view.h"

namespace {

// A software renderer on a surface of the window's format and size.
struct SoftwareTarget {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SoftwareTarget() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, host::kGameViewWidth, host::kGameViewHeight, 32,
                                                 SDL_PIXELFORMAT_RGB888);
        if (surface == nullptr) throw std::runtime_error(SDL_GetError());
        renderer = SDL_CreateSoftwareRenderer(surface);
        if (renderer == nullptr) throw std::runtime_error(SDL_GetError());
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    }
    ~SoftwareTarget() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};

// A person's session a second into the drill (the first shot on its way),
// with the settings page shown and the pointer over it.
struct PlayedSession {
    SoftwareTarget target;
    play::PageLayer* page = nullptr;
    std::unique_ptr<play::HudLayer> hud;
    std::unique_ptr<sim::DrillSession> session;
    sim::FrameActions actions;

    explicit PlayedSession(play::HudLayer::Keeping keeping = play::HudLayer::Keeping::ViewAndTexts) {
        sim::SimSettings settings;
        settings.pluginPath = VANDREL_PLUGIN_PATH;
        settings.seed = 1;
        settings.driver = sim::Driver::Person;
        settings.pageScreens = play::pageLayers(target.renderer, &page, target.surface->format->format);
        hud = std::make_unique<play::HudLayer>(target.renderer, target.surface->format->format, keeping);
        session = std::make_unique<sim::DrillSession>(settings);
        session->startDrill();
        actions.drive.Throttle = 1.0f;
        actions.page.shown = true;
        actions.page.pointer = Vector2F{640.0f, 640.0f};
        while (session->simulatedSeconds() < 1.0) step();
        if (page != nullptr) page->keepPixels(keeping == play::HudLayer::Keeping::ViewAndTexts);
    }
    void step() { session->stepFrame(actions); }
    void draw() {
        hud->draw(sim::keeperView(session->world()), session->canvas(), {});
        if (page != nullptr) page->render();
    }
};

// With the share of frames whose HUD texts and page were copied, not drawn.
void playedFrame(benchmark::State& state) {
    PlayedSession played;
    double textsKept = 0.0;
    double pageKept = 0.0;
    for (auto _ : state) {
        played.step();
        played.draw();
        if (played.session->over()) state.SkipWithError("the drill ended under the benchmark");
        textsKept += played.hud->textsKept() ? 1.0 : 0.0;
        pageKept += played.page != nullptr && played.page->pixelsKept() ? 1.0 : 0.0;
    }
    state.counters["texts_kept"] = benchmark::Counter(textsKept, benchmark::Counter::kAvgIterations);
    state.counters["page_kept"] = benchmark::Counter(pageKept, benchmark::Counter::kAvgIterations);
}

void playedStep(benchmark::State& state) {
    PlayedSession played;
    for (auto _ : state) played.step();
}

void playedDrawing(benchmark::State& state, play::HudLayer::Keeping keeping) {
    PlayedSession played(keeping);
    for (auto _ : state) played.draw();
}

BENCHMARK(playedFrame)->Name("play/frame")->Unit(benchmark::kMillisecond);
BENCHMARK(playedStep)->Name("play/step")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(playedDrawing, kept, play::HudLayer::Keeping::ViewAndTexts)
    ->Name("play/draw")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(playedDrawing, view_kept, play::HudLayer::Keeping::View)
    ->Name("play/draw_view_kept")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(playedDrawing, nothing_kept, play::HudLayer::Keeping::Nothing)
    ->Name("play/draw_nothing_kept")
    ->Unit(benchmark::kMillisecond);

}  // namespace
