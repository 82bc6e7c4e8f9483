// The host console's overlay in the play window: its lines, and a typing line fed by Dear ImGui's SDL2 backend.
#include "play/src/console_overlay.h"

#include <backends/imgui_impl_sdl.h>
#include <backends/imgui_impl_sdlrenderer.h>

#include "host/console_text.h"
#include "host/ui/settings_screen.h"

namespace play {

namespace {

// A console that a plugin floods keeps its last lines only.
constexpr std::size_t kMostLines = 500;
constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                    ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;

}  // namespace

ConsoleOverlay::ConsoleOverlay(SDL_Window* window, SDL_Renderer* renderer)
    : renderer_(renderer), context_(ImGui::CreateContext()) {
    host::ui::ContextScope scope(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.Fonts->AddFontDefault();
    ImGui_ImplSDL2_InitForSDLRenderer(window);
    ImGui_ImplSDLRenderer_Init(renderer_);
}

ConsoleOverlay::~ConsoleOverlay() {
    {
        // The backends keep their state in the current context, so they are shut down with this
        // one current and before it is destroyed.
        host::ui::ContextScope scope(context_);
        ImGui_ImplSDLRenderer_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    ImGui::DestroyContext(context_);
}

void ConsoleOverlay::setOpen(bool open) {
    if (open == open_) return;
    open_ = open;
    // The key press that opens the console also produces a text event, such as a backquote, which
    // would otherwise land in the typing line.
    swallowOpeningText_ = open;
    focusLine_ = open;
    if (open) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

void ConsoleOverlay::event(const SDL_Event& event) {
    if (!open_) return;
    if (event.type == SDL_TEXTINPUT && swallowOpeningText_) {
        swallowOpeningText_ = false;
        return;
    }
    // A fresh press means the opening key's text is no longer awaited, so the new key's text is
    // kept. Repeats of a held key leave the flag set.
    if (event.type == SDL_KEYDOWN && swallowOpeningText_ && event.key.repeat == 0) swallowOpeningText_ = false;
    host::ui::ContextScope scope(context_);
    ImGui_ImplSDL2_ProcessEvent(&event);
}

void ConsoleOverlay::add(const std::string& line) {
    lines_.push_back(host::escapeControls(line));
    while (lines_.size() > kMostLines) lines_.pop_front();
    // Kept until the next draw(), so lines added while the console is closed are scrolled to once
    // it opens.
    scrollDown_ = true;
}

std::vector<std::string> ConsoleOverlay::take() {
    std::vector<std::string> entered;
    // The swap empties entered_, so a line is handed out only once.
    entered.swap(entered_);
    return entered;
}

void ConsoleOverlay::draw() {
    if (!open_) return;
    host::ui::ContextScope scope(context_);
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(10.0f, 290.0f));
    ImGui::SetNextWindowSize(ImVec2(1260.0f, 250.0f));
    ImGui::SetNextWindowBgAlpha(0.85f);
    if (ImGui::Begin("Console", nullptr, kFlags)) {
        const float lineHeight = ImGui::GetFrameHeightWithSpacing();
        // A negative height stops the list that far above the window's bottom, leaving one row for
        // the typing line.
        if (ImGui::BeginChild("lines", ImVec2(0.0f, -lineHeight))) {
            for (const std::string& line : lines_) ImGui::TextUnformatted(line.c_str());
            if (scrollDown_) ImGui::SetScrollHereY(1.0f);
            scrollDown_ = false;
        }
        ImGui::EndChild();
        // Focus goes to the next widget submitted, so no other widget may come between this and
        // the InputText.
        if (focusLine_) ImGui::SetKeyboardFocusHere();
        focusLine_ = false;
        ImGui::SetNextItemWidth(-1.0f);
        // The buffer holds 511 bytes of text and the terminating zero.
        if (ImGui::InputText("##line", line_, sizeof line_, ImGuiInputTextFlags_EnterReturnsTrue)) {
            if (line_[0] != '\0') {
                entered_.emplace_back(line_);
                // The echo is safe to add here because the loop over lines_ has ended; it shows on
                // the next draw.
                add("] " + std::string(line_));
            }
            line_[0] = '\0';
            // Enter takes the focus from the field; -1 names the widget just submitted, so typing
            // can go on without a click.
            ImGui::SetKeyboardFocusHere(-1);
        }
    }
    ImGui::End();
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace play
