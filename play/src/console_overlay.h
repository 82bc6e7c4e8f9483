#pragma once

// The host console as the play window shows it: a line to type any command
// and the console's replies above it, in a Dear ImGui context of its own,
// fed by Dear ImGui's SDL2 platform backend (keys and text input) while it is
// open. What the person enters comes out of take(), for the frame's actions;
// the console's own lines come in through add().

#include <SDL.h>

#include <deque>
#include <string>
#include <vector>

#include <imgui.h>

namespace play {

class ConsoleOverlay {
public:
    ConsoleOverlay(SDL_Window* window, SDL_Renderer* renderer);
    ~ConsoleOverlay();
    ConsoleOverlay(const ConsoleOverlay&) = delete;
    ConsoleOverlay& operator=(const ConsoleOverlay&) = delete;

    bool open() const { return open_; }
    void setOpen(bool open);
    // An event for the typing line while open; the text the key that opened
    // the console typed is dropped.
    void event(const SDL_Event& event);
    void add(const std::string& line);
    // The lines entered since the last call, in order.
    std::vector<std::string> take();
    // Draws it, if open, over what is drawn.
    void draw();

private:
    SDL_Renderer* renderer_;
    ImGuiContext* context_;
    bool open_ = false;
    bool swallowOpeningText_ = false;
    bool focusLine_ = false;
    bool scrollDown_ = false;
    char line_[512] = {};
    std::deque<std::string> lines_;
    std::vector<std::string> entered_;
};

}  // namespace play
