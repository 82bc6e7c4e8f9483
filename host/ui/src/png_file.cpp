// Encoding a picture as PNG, and writing the file only once the picture is whole.
#include <stdexcept>
#include <string>

#include <stb_image_write.h>

#include "host/output_file.h"
#include "host/ui/pictures.h"

namespace host::ui {

std::array<std::uint8_t, 4> Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) throw std::out_of_range("pixel outside the picture");
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

std::string encodePng(const Image& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        throw std::invalid_argument("not a complete picture");
    }
    std::string png;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.rgba.data(), image.width * 4) == 0) {
        throw std::runtime_error("cannot encode the picture as PNG");
    }
    return png;
}

void writePng(const Image& image, const std::string& path) {
    // Encoded whole in memory first: the file is written, and put in place,
    // only once the picture is complete.
    std::string png;
    try {
        png = encodePng(image);
    } catch (const std::invalid_argument& e) {
        throw std::invalid_argument("cannot write '" + path + "': " + e.what());
    }
    if (std::string error = writeWholeFile(path, png); !error.empty()) throw std::runtime_error(error);
}

}  // namespace host::ui
