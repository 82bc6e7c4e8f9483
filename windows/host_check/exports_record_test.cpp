// The plugin's exported description record and symbols, read from the image
// that Windows' loader mapped, by offset, as a host reads them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include <vandrel/version.h>

#include "plugin_path.h"

namespace {

// Checks the built DLL in two ways. The fixture maps the library for each of its tests and notes
// where the image starts and how long it is; those tests then look symbols up by name and read the
// record as raw bytes, following a pointer to text only once it is known to lie in the image. The
// version resource test needs no loaded module: it reads the resource from the file on disk and
// compares it with the macros of the version header.
class LoadedImage : public ::testing::Test {
protected:
    void SetUp() override {
        module = LoadLibraryW(host_check::pluginPath().c_str());
        ASSERT_NE(module, nullptr) << "LoadLibraryW failed with error " << GetLastError();
        base = reinterpret_cast<const unsigned char*>(module);
        // A mapped module's handle is its base address, where the DOS header lies; e_lfanew is the
        // distance from there to the NT headers.
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
        // SizeOfImage covers the image as laid out in memory, not the file's length, so it suits
        // checks on mapped addresses.
        imageSize = nt->OptionalHeader.SizeOfImage;
    }
    void TearDown() override {
        // A failed ASSERT in SetUp skips the test body but still leads here, so the handle can be
        // null.
        if (module != nullptr) FreeLibrary(module);
    }

    bool insideImage(const void* address) const {
        const auto* p = static_cast<const unsigned char*>(address);
        // The range is half open: base itself is inside, base + imageSize is the first address
        // outside. A null pointer lies below base and is refused.
        return p >= base && p < base + imageSize;
    }
    template <typename T>
    T fieldAt(const unsigned char* record, std::size_t offset) const {
        T value;
        // Copying the bytes reads a field without assuming that the record's address is aligned
        // for T or that an object of type T lives there.
        std::memcpy(&value, record + offset, sizeof value);
        return value;
    }
    // A text field: a pointer into the image's own data.
    std::string textAt(const unsigned char* record, std::size_t offset) const {
        const auto* text = fieldAt<const char*>(record, offset);
        // ASSERT cannot be used in a function that returns a value, so the test goes on after a
        // failure here. The range is therefore checked again before the pointer is read, and a
        // pointer outside gives an empty string.
        EXPECT_TRUE(insideImage(text)) << "text at offset " << offset << " points outside the image";
        return insideImage(text) ? std::string(text) : std::string();
    }

    HMODULE module = nullptr;
    const unsigned char* base = nullptr;
    std::size_t imageSize = 0;
};

TEST_F(LoadedImage, ExportsRecordHasEveryFieldAtItsOffset) {
    // GetProcAddress gives data exports the same function-pointer type as code; the cast turns the
    // result back into the address of the record's first byte.
    const auto* record = reinterpret_cast<const unsigned char*>(GetProcAddress(module, "exports"));
    ASSERT_NE(record, nullptr) << "no export named 'exports'";
    ASSERT_TRUE(insideImage(record)) << "the record is not static data of the image";
    const auto getPlugin = reinterpret_cast<const void*>(GetProcAddress(module, "getPlugin"));
    const auto deleteMe = reinterpret_cast<const void*>(GetProcAddress(module, "deleteMe"));
    ASSERT_NE(getPlugin, nullptr);
    ASSERT_NE(deleteMe, nullptr);

    // The offsets follow the 64-bit layout: a 4-byte number at 0, padding up to 8 because pointers
    // need 8-byte alignment, four text pointers at 8, 16, 24 and 32, then a number at 40, padding
    // at 44 and function pointers at 48 and 56. A field inserted or widened would shift all that
    // follow it.
    EXPECT_EQ(fieldAt<std::int32_t>(record, 0), 95) << "apiBuild";
    EXPECT_EQ(fieldAt<std::uint32_t>(record, 4), 0u) << "padding after apiBuild";
    const std::string sourceFile = textAt(record, 8);
    // The file name alone has 11 characters, so a longer text shows that something, such as a
    // folder, stands before it.
    EXPECT_GT(sourceFile.size(), std::strlen("vandrel.cpp"));
    EXPECT_TRUE(sourceFile.ends_with("vandrel.cpp")) << "sourceFile is '" << sourceFile << "'";
    EXPECT_EQ(textAt(record, 16), "Vandrel") << "className";
    EXPECT_EQ(textAt(record, 24), VANDREL_DESCRIPTION) << "description";
    EXPECT_EQ(textAt(record, 32), VANDREL_VERSION_TEXT) << "version";
    EXPECT_EQ(fieldAt<std::int32_t>(record, 40), 1) << "pluginType";
    EXPECT_EQ(fieldAt<std::uint32_t>(record, 44), 0u) << "padding after pluginType";
    // The record and the export table must lead to the same address, whichever of the two a host
    // uses.
    EXPECT_EQ(fieldAt<const void*>(record, 48), getPlugin) << "getPluginFn is not the exported getPlugin";
    EXPECT_EQ(fieldAt<const void*>(record, 56), deleteMe) << "deleteMeFn is not the exported deleteMe";
}

TEST_F(LoadedImage, ExportsTheClockSeamAndTheBaseClassMembersByName) {
    EXPECT_NE(GetProcAddress(module, "vandrelUseClock"), nullptr) << "the clock seam is not exported";
#if defined(__GNUC__)
    // The base class's members under GCC's name mangling; an MSVC build
    // exports the same members under MSVC's names.
    for (const char* name : {
             "_ZN9TrovekMod6Plugin15TrovekModPluginC1Ev",
             "_ZN9TrovekMod6Plugin15TrovekModPluginC1ERKS1_",
             "_ZN9TrovekMod6Plugin15TrovekModPluginC1EOS1_",
             "_ZN9TrovekMod6Plugin15TrovekModPluginD1Ev",
             "_ZN9TrovekMod6Plugin15TrovekModPluginaSERKS1_",
             "_ZN9TrovekMod6Plugin15TrovekModPluginaSEOS1_",
             "_ZN9TrovekMod6Plugin15TrovekModPlugin6onLoadEv",
             "_ZN9TrovekMod6Plugin15TrovekModPlugin8onUnloadEv",
             "_ZTVN9TrovekMod6Plugin15TrovekModPluginE",
         }) {
        // EXPECT rather than ASSERT lets the loop go on, so one run names each missing symbol.
        EXPECT_NE(GetProcAddress(module, name), nullptr) << name << " is not exported";
    }
#elif defined(_MSC_VER)
    // The same members under MSVC's name mangling, which a host built with
    // Visual Studio links against.
    for (const char* name : {
             "??0TrovekModPlugin@Plugin@TrovekMod@@QEAA@XZ",
             "??0TrovekModPlugin@Plugin@TrovekMod@@QEAA@AEBV012@@Z",
             "??0TrovekModPlugin@Plugin@TrovekMod@@QEAA@$$QEAV012@@Z",
             "??1TrovekModPlugin@Plugin@TrovekMod@@QEAA@XZ",
             "??4TrovekModPlugin@Plugin@TrovekMod@@QEAAAEAV012@AEBV012@@Z",
             "??4TrovekModPlugin@Plugin@TrovekMod@@QEAAAEAV012@$$QEAV012@@Z",
             "?onLoad@TrovekModPlugin@Plugin@TrovekMod@@UEAAXXZ",
             "?onUnload@TrovekModPlugin@Plugin@TrovekMod@@UEAAXXZ",
             "??_7TrovekModPlugin@Plugin@TrovekMod@@6B@",
         }) {
        EXPECT_NE(GetProcAddress(module, name), nullptr) << name << " is not exported";
    }
#endif
}

// Reads one string of the version resource, in the file's first language.
std::wstring versionString(const std::vector<unsigned char>& info, const wchar_t* name) {
    // Mirrors one entry of the resource's translation table: two 16-bit numbers, language first.
    // The order matters, as the key below is built from it.
    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation* translations = nullptr;
    UINT size = 0;
    // The size comes back in bytes here; requiring one whole entry makes it valid to read
    // translations[0].
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                        &size) ||
        size < sizeof(Translation)) {
        return L"<no translation>";
    }
    wchar_t key[128];
    swprintf(key, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translations[0].language, translations[0].codePage, name);
    wchar_t* value = nullptr;
    if (!VerQueryValueW(info.data(), key, reinterpret_cast<void**>(&value), &size) || value == nullptr) {
        return L"<missing>";
    }
    // value points into info; returning a wstring copies the text, so the result does not depend
    // on that buffer.
    return value;
}

TEST(VersionResource, CarriesTheVersionDescriptionAndFileName) {
    const std::wstring path = host_check::pluginPath();
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    // Zero means the size could not be had; stopping here keeps the calls below from working on an
    // empty buffer.
    ASSERT_GT(size, 0u) << "no version resource (error " << GetLastError() << ")";
    std::vector<unsigned char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    // The root block is the fixed, binary part of the resource; fixed points into info, which must
    // stay alive while it is read.
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize));
    ASSERT_GE(fixedSize, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // Each DWORD holds two of the four numbers, the first in its high word.
    constexpr DWORD kVersionHigh = (VANDREL_VERSION_MAJOR << 16) | VANDREL_VERSION_MINOR;
    constexpr DWORD kVersionLow = (VANDREL_VERSION_PATCH << 16) | VANDREL_VERSION_TWEAK;
    EXPECT_EQ(fixed->dwFileVersionMS, kVersionHigh) << "file version major.minor";
    EXPECT_EQ(fixed->dwFileVersionLS, kVersionLow) << "file version patch.tweak";
    EXPECT_EQ(fixed->dwProductVersionMS, kVersionHigh) << "product version major.minor";
    EXPECT_EQ(fixed->dwProductVersionLS, kVersionLow) << "product version patch.tweak";
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));

    // An empty wide literal placed before a narrow one makes the joined literal wide, so the
    // version macros have to expand to string literals.
    const struct {
        const wchar_t* name;
        const wchar_t* expected;
    } strings[] = {
        {L"FileVersion", L"" VANDREL_VERSION_TEXT},
        {L"ProductVersion", L"" VANDREL_VERSION_TEXT},
        {L"FileDescription", L"" VANDREL_DESCRIPTION},
        {L"InternalName", L"Vandrel.dll"},
        {L"OriginalFilename", L"Vandrel.dll"},
    };
    for (const auto& entry : strings) {
        EXPECT_EQ(versionString(info, entry.name), entry.expected) << "version string " << ::testing::PrintToString(std::wstring(entry.name));
    }
}

}  // namespace
