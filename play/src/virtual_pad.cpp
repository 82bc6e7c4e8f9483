// The scripted virtual gamepad of the play window's tests, on SDL's virtual joystick.
#include "play/src/virtual_pad.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace play {

namespace {

// Reads a script into steps ordered by frame and plays them on one SDL virtual joystick. The
// constructor parses the whole script up front, at() moves through the steps with next_, which
// never goes back, and joystick_ is null while no pad is attached. Axis and button steps that fall
// due then are used up without effect.
std::runtime_error badLine(const std::string& path, int number, const std::string& why) {
    return std::runtime_error("VANDREL_PLAY_VIRTUAL_PAD " + path + ":" + std::to_string(number) + ": " + why);
}

}  // namespace

VirtualPad::VirtualPad(const std::string& scriptPath) {
    std::ifstream file(scriptPath);
    if (!file) throw std::runtime_error("VANDREL_PLAY_VIRTUAL_PAD: cannot read " + scriptPath);
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        std::istringstream words(line);
        Step step;
        std::string kind, name;
        // A line that does not open with a number is skipped, but still counts in the line number
        // badLine reports.
        if (!(words >> step.frame)) continue;  // blank lines and comments
        words >> kind;
        if (kind == "attach") {
            step.kind = Step::Kind::Attach;
        } else if (kind == "detach") {
            step.kind = Step::Kind::Detach;
        } else if (kind == "axis" && words >> name >> step.value) {
            step.kind = Step::Kind::Axis;
            step.index = SDL_GameControllerGetAxisFromString(name.c_str());
            if (step.index == SDL_CONTROLLER_AXIS_INVALID) throw badLine(scriptPath, number, "no axis " + name);
        } else if (kind == "button" && words >> name >> step.value) {
            step.kind = Step::Kind::Button;
            step.index = SDL_GameControllerGetButtonFromString(name.c_str());
            if (step.index == SDL_CONTROLLER_BUTTON_INVALID) throw badLine(scriptPath, number, "no button " + name);
        } else {
            // Also reached when an axis or button step lacks its name or number, as in "5 axis
            // leftx".
            throw badLine(scriptPath, number, "not a step: " + line);
        }
        steps_.push_back(step);
    }
    // Stable, so steps of one frame keep the script's order: "0 attach" written before "0 axis
    // leftx 100" still comes first.
    std::stable_sort(steps_.begin(), steps_.end(), [](const Step& a, const Step& b) { return a.frame < b.frame; });
}

// Calls into SDL, so the pad has to go before SDL_Quit.
VirtualPad::~VirtualPad() { detach(); }

void VirtualPad::at(std::int64_t frame) {
    // With steps for frames 0, 0 and 3, at(0) plays two, at(1) and at(2) none, at(3) the last.
    for (; next_ < steps_.size() && steps_[next_].frame <= frame; ++next_) {
        const Step& step = steps_[next_];
        switch (step.kind) {
            case Step::Kind::Attach: attach(); break;
            case Step::Kind::Detach: detach(); break;
            case Step::Kind::Axis:
                if (joystick_ != nullptr) SDL_JoystickSetVirtualAxis(joystick_, step.index, static_cast<Sint16>(step.value));
                break;
            case Step::Kind::Button:
                if (joystick_ != nullptr) SDL_JoystickSetVirtualButton(joystick_, step.index, step.value != 0 ? 1 : 0);
                break;
        }
    }
}

// Every axis and button of a game controller, in SDL's order, so SDL maps it
// as one and each index is the controller's own.
void VirtualPad::attach() {
    if (joystick_ != nullptr) return;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // One bit per axis: 6 axes give (1 << 6) - 1 = 63, bits 0 to 5.
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1u;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1u;
    desc.name = "Vandrel test pad";
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    if (device < 0) return;
    joystick_ = SDL_JoystickOpen(device);
}

void VirtualPad::detach() {
    if (joystick_ == nullptr) return;
    // Read before the close, after which the handle is no longer valid. Device indices shift as
    // pads come and go, so the loop finds the device by this id.
    const SDL_JoystickID instance = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int device = 0; device < SDL_NumJoysticks(); ++device) {
        if (SDL_JoystickGetDeviceInstanceID(device) == instance) {
            SDL_JoystickDetachVirtual(device);
            break;
        }
    }
}

}  // namespace play
