// The vandrel-pictures program end to end: real plugin, a whole drill, files.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kit/program.h"

namespace {

int run(const std::vector<std::string>& arguments) {
    return testkit::runProgram(VANDREL_PICTURES_PATH, arguments).exitCode;
}

struct Loaded {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

Loaded load(const std::filesystem::path& path) {
    Loaded image;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
    if (data == nullptr) return image;
    image.rgba.assign(data, data + image.width * image.height * 4);
    stbi_image_free(data);
    return image;
}

TEST(PicturesProgram, WritesTheSettingsPageAndTheHudOfACompletedDrill) {
    const std::filesystem::path dir = testkit::freshDir("pictures");
    const auto page = dir / "page.png";
    const auto hud = dir / "hud.png";
    ASSERT_EQ(run({"--settings-png", page.string(), "--hud-png", hud.string()}), 0);

    const Loaded pageImage = load(page);
    const Loaded hudImage = load(hud);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(pageImage.width, 960);
    EXPECT_EQ(pageImage.height, 150);
    ASSERT_EQ(hudImage.width, 1280);
    ASSERT_EQ(hudImage.height, 720);
    // The completion line is there: yellow on its row, below the other two.
    int yellow = 0;
    for (int y = 200; y < 270; ++y) {
        for (int x = 0; x < hudImage.width; ++x) {
            const unsigned char* p = &hudImage.rgba[static_cast<std::size_t>(y * hudImage.width + x) * 4];
            yellow += p[0] > 240 && p[1] > 240 && p[2] < 40;
        }
    }
    EXPECT_GT(yellow, 1000);
}

TEST(PicturesProgram, RefusesToRunWithNothingToWriteAndReportsAnUnwritableFile) {
    EXPECT_EQ(run({}), 2);
    EXPECT_EQ(run({"--hud-png", "/nonexistent-directory/hud.png"}), 1);
    EXPECT_EQ(run({"--no-such-option", "x"}), 2);
}

}  // namespace
