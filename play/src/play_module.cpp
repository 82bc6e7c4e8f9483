// The entry point of vandrel-play.so: the SDL play window behind the PlayWindow interface.
#include <exception>
#include <type_traits>

#include "play/play_window.h"
#include "play/src/sdl_play_window.h"

// Checks the interface version, then builds the window; a mismatch or a std::exception becomes a
// null return, with the reason in error if the caller passed one. On success the caller owns the
// window.
extern "C" __attribute__((visibility("default"))) play::PlayWindow* vandrelPlayWindow(int version,
                                                                                       const play::PlayOptions& options,
                                                                                       std::string* error) {
    if (version != play::kPlayWindowVersion) {
        if (error != nullptr) {
            *error = "it was built for another version of the program (play window interface " +
                     std::to_string(play::kPlayWindowVersion) + ", asked for " + std::to_string(version) + ")";
        }
        return nullptr;
    }
    try {
        return new play::SdlPlayWindow(options);
    } catch (const std::exception& e) {
        if (error != nullptr) *error = e.what();
        return nullptr;
    }
}

// The C name carries no parameter types, so a signature that drifts from PlayWindowEntry has to
// fail here, at compile time.
static_assert(std::is_same_v<decltype(&vandrelPlayWindow), play::PlayWindowEntry>,
              "the entry point is what the program calls it as");
