#pragma once

// A picture as the host's renderer makes it.

#include <array>
#include <cstdint>
#include <vector>

namespace host::ui {

// RGBA, 8 bits a channel, top row first, fully opaque.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    std::array<std::uint8_t, 4> pixel(int x, int y) const;
};

}  // namespace host::ui
