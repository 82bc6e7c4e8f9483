// Pictures of the settings page and the HUD, rendered headlessly.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "host/ui/pictures.h"
#include "settings/settings_fixture.h"

namespace settings_test {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

// Alpha is not compared, and the tolerance applies per channel, not to the sum: (10,10,10) and
// (13,13,13) match at the default of 3, while (10,10,10) and (14,10,10) do not.
bool near(const Pixel& a, const Pixel& b, int tolerance = 3) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(int{a[i]} - int{b[i]}) > tolerance) return false;
    }
    return true;
}

std::string describe(const Pixel& p) {
    return "(" + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + ")";
}

// A style colour laid over what is under it, as the renderer blends.
Pixel over(const ImVec4& colour, const Pixel& under) {
    Pixel out{0, 0, 0, 255};
    const float c[3] = {colour.x, colour.y, colour.z};
    for (int i = 0; i < 3; ++i) {
        // Style channels run from 0 to 1 and pixels from 0 to 255, so the style side is scaled up
        // before blending. White at alpha 0.5 over a channel of 100 gives 127.5 + 50 = 177.5,
        // which rounds to 178.
        out[i] = static_cast<std::uint8_t>(std::lround(c[i] * 255.0f * colour.w + under[i] * (1.0f - colour.w)));
    }
    return out;
}

// All three channels must be bright, so a saturated colour does not pass as text; a channel of
// exactly 200 already fails.
bool isText(const Pixel& p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }

// The box is half open: column x1 and row y1 are left out. Nothing is clipped here, so callers
// must pass a box that lies inside the picture.
int countIn(const host::ui::Image& image, int x0, int y0, int x1, int y1, bool (*test)(const Pixel&)) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) n += test(image.pixel(x, y)) ? 1 : 0;
    }
    return n;
}

TEST_F(SettingsPageTest, ThePictureOfThePageShowsEachWidgetInItsRow) {
    const host::ui::Image image = host::ui::renderSettings(*screen);
    const ImVec2 display = screen->layout().display;
    ASSERT_EQ(image.width, static_cast<int>(display.x));
    ASSERT_EQ(image.height, static_cast<int>(display.y));

    // Not blank: many colours, and a good deal of text.
    std::set<std::uint32_t> colours;
    // Four bytes make a pixel. Alpha is left out of the packed key, so two pixels that differ in
    // alpha alone count as one colour; (1,2,3) becomes 0x010203.
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        colours.insert(image.rgba[i] << 16 | image.rgba[i + 1] << 8 | image.rgba[i + 2]);
    }
    EXPECT_GT(colours.size(), 10u);
    EXPECT_GT(countIn(image, 0, 0, image.width, image.height, isText), 1500);

    const auto places = expectedPlaces();
    ImGuiStyle style;
    {
        // ImGui::GetStyle reads whichever context is current, so the screen's own must be made
        // current first. The style is copied out because it is used after the scope ends.
        host::ui::ContextScope scope(screen->context());
        style = ImGui::GetStyle();
    }
    // The window's own background, read where nothing is drawn: right of the button.
    const Pixel background = image.pixel(static_cast<int>(places[0].frameMax.x) + 40, static_cast<int>(places[0].frameMin.y) + 9);
    // What lies under a translucent window is not known here, so the sampled pixel stands in for
    // it. The two sides then differ by the window's alpha times the gap between its style colour
    // and the sample, hence the wider tolerance of 12. It must hold before the rows are checked,
    // since their expected colours are built on this sample.
    ASSERT_TRUE(near(background, over(style.Colors[ImGuiCol_WindowBg], background), 12)) << describe(background);

    for (std::size_t row = 0; row < places.size(); ++row) {
        const WidgetPlace& place = places[row];
        // The first place is the button, which has its own style colour; the rows after it are
        // compared with the common frame background.
        const ImVec4 frameColour = row == 0 ? style.Colors[ImGuiCol_Button] : style.Colors[ImGuiCol_FrameBg];
        const Pixel expected = over(frameColour, background);
        const int left = static_cast<int>(place.frameMin.x);
        const int right = static_cast<int>(place.frameMax.x);
        const int top = static_cast<int>(place.frameMin.y);
        const int bottom = static_cast<int>(place.frameMax.y);
        const int middle = (top + bottom) / 2;
        SCOPED_TRACE(place.label);

        // The frame fills its row, from its left edge to its right edge...
        EXPECT_TRUE(near(image.pixel(left + 1, middle), expected)) << describe(image.pixel(left + 1, middle));
        // The samples straddle the right edge closely: with an edge at 300, column 298 must show
        // the frame and column 301 the window, so a frame a few pixels too wide or too narrow
        // fails.
        EXPECT_TRUE(near(image.pixel(right - 2, top + 1), expected)) << describe(image.pixel(right - 2, top + 1));
        // ...and nothing else is there: the padding to its left, the spacing
        // above it and the space just past its right edge show the window.
        EXPECT_TRUE(near(image.pixel(left - 3, middle), background));
        EXPECT_TRUE(near(image.pixel(left + 1, top - 2), background));
        EXPECT_TRUE(near(image.pixel(right + 1, top + 1), background));
        // Its label is written where the layout puts it.
        const int labelX = static_cast<int>(place.labelAt.x);
        const int labelY = static_cast<int>(place.labelAt.y);
        const int labelWidth = static_cast<int>(place.label.size()) * 7;  // 7 pixels a character
        // The threshold grows with the label: five characters give a box 35 by 13 pixels that must
        // hold more than 20 bright ones.
        EXPECT_GT(countIn(image, labelX, labelY, labelX + labelWidth, labelY + 13, isText), 4 * static_cast<int>(place.label.size()))
            << "too little text in the label's box";
        // The three rows from labelY - 6 to labelY - 4 must be free of text, which catches a label
        // drawn too high even if enough of it still falls in its box.
        EXPECT_EQ(countIn(image, labelX, labelY - 6, labelX + labelWidth, labelY - 3, isText), 0) << "text above the label";
    }
}

TEST(HudPicture, ShowsTheCanvasTextsAtTheirPositionsInTheirColourAndScale) {
    struct Case {
        host::CanvasText text;
        int inkLeft, inkTop, inkRight, inkBottom;  // the box the glyphs must fill
    };
    // Base font: 7 pixels a character, 13 pixels a line (and one more below
    // for descenders), times the scale.
    const std::vector<Case> cases = {
        {{"Score: 12", {0.0f, 0.0f}, {255.0f, 255.0f, 0.0f, 255.0f}, 5.0f, 5.0f, true, false}, 0, 0, 9 * 35, 70},
        {{"Drill Completed", {0.0f, 200.0f}, {255.0f, 255.0f, 0.0f, 255.0f}, 5.0f, 5.0f, true, false}, 0, 200, 15 * 35, 270},
        {{"half", {600.0f, 400.0f}, {0.0f, 128.0f, 255.0f, 255.0f}, 2.0f, 3.0f, false, false}, 600, 400, 600 + 4 * 14, 442},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.text);
        host::Canvas canvas;
        canvas.texts.push_back(c.text);
        const host::ui::Image image = host::ui::renderHud(canvas);
        ASSERT_EQ(image.width, 1280);
        ASSERT_EQ(image.height, 720);

        // Canvas colours here already run from 0 to 255, so they are cast without scaling.
        const Pixel ink{static_cast<std::uint8_t>(c.text.color.R), static_cast<std::uint8_t>(c.text.color.G),
                        static_cast<std::uint8_t>(c.text.color.B), 255};
        // The bounds start inverted, so the first matching pixel sets all four. With no match they
        // stay inverted and mean nothing, which is why the count is asserted before they are used.
        int minX = image.width, minY = image.height, maxX = -1, maxY = -1, count = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                if (!near(image.pixel(x, y), ink, 2)) continue;
                ++count;
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        }
        ASSERT_GT(count, 0) << "no pixel in the text's colour";
        EXPECT_GE(minX, c.inkLeft);
        EXPECT_GE(minY, c.inkTop);
        // The right and bottom of the box are exclusive, so the last inked pixel must stay
        // strictly below them.
        EXPECT_LT(maxX, c.inkRight);
        EXPECT_LT(maxY, c.inkBottom);
        // The glyphs span most of their box: the text is drawn at its scale.
        EXPECT_GT(maxX - minX, (c.inkRight - c.inkLeft) * 8 / 10);
        // Height gets a looser bound than width, because glyphs need not fill the line from top to
        // bottom. For the first case the ink must span more than 252 columns and more than 35
        // rows.
        EXPECT_GT(maxY - minY, (c.inkBottom - c.inkTop) / 2);
    }
}

TEST(HudPicture, DrawsWhatItCanOfOddCanvasValuesAndSkipsTheRest) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const LinearColor white{255.0f, 255.0f, 255.0f, 255.0f};
    host::Canvas canvas;
    canvas.texts = {
        {"nowhere", {nan, 10.0f}, white, 1.0f, 1.0f, false, false},
        {"far away", {1.0e30f, -inf}, white, 1.0f, 1.0f, true, false},
        {"huge", {0.0f, 0.0f}, {1.0e9f, -5.0f, nan, 255.0f}, 1.0e9f, inf, true, true},
        {"odd scale", {900.0f, 600.0f}, white, -3.0f, nan, false, false},
    };
    // Returning at all is part of the test: NaN, infinite and enormous positions, scales and
    // colours all go through this one call.
    const host::ui::Image image = host::ui::renderHud(canvas);
    // The text with odd scales is drawn at the base size; the others add nothing near it.
    int whitePixels = 0;
    // The box is one line at base size, 14 rows by 9 * 7 = 63 columns. Tolerance 0 counts pure
    // white alone, so blended glyph edges do not help to reach the threshold.
    for (int y = 600; y < 614; ++y) {
        for (int x = 900; x < 900 + 9 * 7; ++x) whitePixels += near(image.pixel(x, y), Pixel{255, 255, 255, 255}, 0);
    }
    EXPECT_GT(whitePixels, 40);
}

// The picture's sky and, with no scene, its pitch are the game view's own
// colours, which the simulator's scene and the replay page paint with too.
TEST(HudPicture, ClearsToTheGameViewsSkyAndLaysItsPitchWithoutAScene) {
    const auto pixelOf = [](const LinearColor& c) {
        return Pixel{static_cast<std::uint8_t>(c.R), static_cast<std::uint8_t>(c.G), static_cast<std::uint8_t>(c.B), 255};
    };
    // The disc sits in the middle of the picture, far from the sampled corners, so those show what
    // was cleared or laid beneath the scene.
    const host::ViewShape ball{host::ViewShape::Kind::Disc, {{640.0f, 360.0f}}, 20.0f, {255.0f, 128.0f, 0.0f, 255.0f}};
    struct Case {
        const char* what;
        std::vector<host::ViewShape> scene;
    };
    for (const Case& c : {Case{"no scene", {}}, Case{"a scene that leaves the corners bare", {ball}}}) {
        SCOPED_TRACE(c.what);
        const host::ui::Image image = host::ui::renderHud(host::Canvas{}, {}, c.scene);
        EXPECT_EQ(image.pixel(5, 5), pixelOf(host::kViewSky)) << describe(image.pixel(5, 5));
        EXPECT_EQ(image.pixel(1270, 5), pixelOf(host::kViewSky)) << describe(image.pixel(1270, 5));
        const Pixel bottom = image.pixel(5, 710);
        // Passing any scene replaces the default pitch: the bottom corner is pitch for the empty
        // scene and sky once the ball is given.
        EXPECT_EQ(bottom, pixelOf(c.scene.empty() ? host::kViewPitch : host::kViewSky)) << describe(bottom);
    }
}

TEST_F(SettingsPageTest, TheHudPictureOfAStartedRunShowsTwoLines) {
    // The command starts the run and the frame after it lets the HUD draw, so the canvas is read
    // last.
    host.console().execute("beginVandrel");
    host.frame();
    const host::ui::Image image = host::ui::renderHud(host.canvas());
    auto yellow = [](const Pixel& p) { return p[0] > 240 && p[1] > 240 && p[2] < 40; };
    // Counts rows, not pixels: the scan leaves a row at its first yellow pixel, so a wide line of
    // text weighs no more than a narrow one.
    auto rowsWithYellow = [&](int y0, int y1) {
        int rows = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = 0; x < image.width; ++x) {
                if (yellow(image.pixel(x, y))) {
                    ++rows;
                    break;
                }
            }
        }
        return rows;
    };
    EXPECT_GT(rowsWithYellow(0, 70), 30) << "Score line";
    EXPECT_GT(rowsWithYellow(100, 170), 30) << "Saves/Attempts line";
    // Together with the two bands above, these ranges cover the full height, so yellow text
    // anywhere else fails the test.
    EXPECT_EQ(rowsWithYellow(70, 100) + rowsWithYellow(170, image.height), 0) << "no completion line yet";
}

TEST(PngFile, HoldsThePictureExactly) {
    host::ui::Image image{3, 2, {}};
    for (int i = 0; i < 6; ++i) {
        // Each pixel gets different bytes, so swapped channels, rows or columns would show. Pixel
        // 5 is (200,55,35,255), and no value leaves the range of a byte.
        for (std::uint8_t v : {std::uint8_t(i * 40), std::uint8_t(255 - i * 40), std::uint8_t(i * 7), std::uint8_t(255)}) {
            image.rgba.push_back(v);
        }
    }
    // The process id keeps test programs running at the same time from sharing the file.
    const auto path = std::filesystem::temp_directory_path() / ("vandrel-png-" + std::to_string(::getpid()) + ".png");
    host::ui::writePng(image, path.string());
    int width = 0, height = 0, channels = 0;
    // Asking for 4 channels makes the loader return RGBA whatever the file stores, so the buffer
    // holds 3 * 2 * 4 = 24 bytes.
    unsigned char* read = stbi_load(path.c_str(), &width, &height, &channels, 4);
    // Removed before the assertions, so that a failing one does not leave the file behind.
    std::filesystem::remove(path);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(std::vector<std::uint8_t>(read, read + 24), image.rgba);
    stbi_image_free(read);
}

TEST(PngFile, ReportsAFileItCannotWrite) {
    host::ui::Image image{1, 1, {1, 2, 3, 255}};
    EXPECT_THROW(host::ui::writePng(image, "/nonexistent-directory/picture.png"), std::runtime_error);
    // A 2 by 2 picture needs 16 bytes and this one has 4; the mismatch must be reported as a bad
    // argument, apart from the failure to open a file.
    EXPECT_THROW(host::ui::writePng(host::ui::Image{2, 2, {1, 2, 3, 255}}, "/tmp/never.png"), std::invalid_argument);
}

TEST(SoftwareRendering, NeverLoadsTheSystemOpenGlLibrary) {
    host::Canvas canvas;
    (void)host::ui::renderHud(canvas, {16, 16});
    // The kernel lists the files mapped into this process here. It is read after the rendering, so
    // libraries loaded on demand are already in the list.
    std::ifstream maps("/proc/self/maps");
    std::stringstream all;
    all << maps.rdbuf();
    // This positive check also guards the two below it: were the list unreadable and empty, they
    // would pass without proving anything.
    EXPECT_NE(all.str().find("libOSMesa"), std::string::npos);
    EXPECT_EQ(all.str().find("/libGL.so"), std::string::npos);
    EXPECT_EQ(all.str().find("/libGLX"), std::string::npos);
}

}  // namespace
}  // namespace settings_test
