// The rendering defaults the X11 display gives the engine's faces are, for
// every way a user may write the Xft resources, exactly what
// XftDefaultSubstitute gives a pattern on the same display (a private Xvfb).
#include <gtest/gtest.h>  // before Xlib's macros (None)

#include "platform/x11/rendering_defaults.h"
#include "tests/support/scratch_folder.h"

#include <X11/Xatom.h>
#include <X11/Xft/Xft.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::text::PatternValue;
using platform::text::RenderingDefaults;

// What XftDefaultSubstitute adds to a request that sets its resolution and
// scale (as the engine's do), as the engine's defaults would give them.
std::vector<PatternValue> xftDefaults(::Display* display)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddDouble(pattern, FC_DPI, 96.0);
    FcPatternAddDouble(pattern, FC_SCALE, 1.0);
    XftDefaultSubstitute(display, DefaultScreen(display), pattern);
    std::vector<PatternValue> values;
    for (const PatternValue& wanted : platform::text::defaultValues(
             platform::x11::xftRenderingDefaults(display, DefaultScreen(display)))) {
        PatternValue got{wanted.object, wanted.type, 0, {}, {}};
        FcValue value{};
        if (FcPatternGet(pattern, wanted.object.c_str(), 0, &value) != FcResultMatch)
            got.text = "absent";
        else if (value.type == FcTypeBool && wanted.type == PatternValue::Type::boolean)
            got.integer = value.u.b ? 1 : 0;
        else if (value.type == FcTypeInteger && wanted.type == PatternValue::Type::integer)
            got.integer = value.u.i;
        else
            got.text = "of another type";
        values.push_back(got);
    }
    FcPatternDestroy(pattern);
    return values;
}

std::string describe(const std::vector<PatternValue>& values)
{
    std::string text;
    for (const PatternValue& value : values)
        text += value.object + "=" + std::to_string(value.integer) + value.text + " ";
    return text;
}

TEST(XftRenderingDefaults, AreWhatXftGivesItsOwnFonts)
{
    const char* resources[] = {
        "",
        ("Xft.antialias: false\nXft.hinting: 0\nXft.hintstyle: hintslight\nXft.rgba: rgb\nXft.lcdfilter: lcdlight\n"
         "Xft.autohint: on\nXft.embolden: yes\nXft.minspace: True\n"),
        "Xft.hintstyle: 2\nXft.rgba: bgr\nXft.lcdfilter: 0\n",
        "Xft.hintstyle: HintMedium\nXft.rgba: VRGB\n",
        "Xft.hintstyle: 0x1\n",
        "Xft.hintstyle: bold\n",          // any constant's name, whatever it names
        "Xft.hintstyle: 2 or so\n",       // the number it begins with
        "Xft.hintstyle: nonsense\nXft.antialias: maybe\nXft.hinting: o\n",
        "Xft.antialias: of\nXft.hinting: ON\nXft.autohint: Yes please\n",
        "Xft.hintstyle:\nXft.antialias:\n",
        "Xft.render: false\nXft.maxglyphmemory: 4096\nXft.rgba: none\n",
        "Xft.rgba: unknown\nXft.lcdfilter: lcddefault\nXft.embolden: 0\n",
        "*antialias: false\nXft*hintstyle: hintnone\n",
    };
    ::Display* setter = XOpenDisplay(nullptr);
    ASSERT_NE(setter, nullptr) << "no X server";
    const Atom manager = XInternAtom(setter, "RESOURCE_MANAGER", False);
    // Every connection stays open to the end: Xlib's extensions know a
    // connection by its address, and a new one at a closed one's address
    // could be taken for it.
    std::vector<::Display*> opened;
    for (const char* text : resources) {
        SCOPED_TRACE(text);
        XChangeProperty(setter, DefaultRootWindow(setter), manager, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text), static_cast<int>(std::strlen(text)));
        XSync(setter, False);
        ::Display* display = XOpenDisplay(nullptr);  // reads the resources as they are now
        ASSERT_NE(display, nullptr);
        opened.push_back(display);
        const auto ours = platform::text::defaultValues(
            platform::x11::xftRenderingDefaults(display, DefaultScreen(display)));
        EXPECT_EQ(ours.size(), 10u) << "every default Xft gives";
        EXPECT_EQ(describe(ours), describe(xftDefaults(display)));
    }
    for (::Display* display : opened)
        XCloseDisplay(display);
    XCloseDisplay(setter);
}

// Each resource read as Xft reads it: fontconfig's constant names (any case)
// or a number for an integer, the first letters for a boolean.
TEST(XftRenderingDefaults, ReadResourcesAsXftDoes)
{
    const char* names[] = {"hintslight", "HINTFULL", "lcdlegacy", "rgb", "vbgr", "none", "bold", "heavy",
                           "oblique", "charcell", "ultraexpanded", "embeddedbitmap", "decorative", "unknown",
                           "thin", "book", "extrablack", "lcd", "", "12", "-3", "0x10", "010", "7up", "up7"};
    for (const char* name : names) {
        int constant = 0;
        std::optional<int> expected;
        if (FcNameConstant(reinterpret_cast<const FcChar8*>(name), &constant))
            expected = constant;
        else if (char* end = nullptr; (void)std::strtol(name, &end, 0), end != name)
            expected = static_cast<int>(std::strtol(name, nullptr, 0));
        EXPECT_EQ(platform::x11::xftInteger(name), expected) << name;
    }
    EXPECT_EQ(platform::x11::xftInteger(nullptr), std::nullopt);
    const struct {
        const char* text;
        std::optional<bool> value;
    } booleans[] = {{"true", true}, {"Yes", true}, {"1", true},     {"on", true},   {"ON", true},
                    {"false", false}, {"No", false}, {"0", false},  {"off", false}, {"Of", false},
                    {"o", std::nullopt}, {"", std::nullopt}, {"maybe", std::nullopt}, {"2", std::nullopt}};
    for (const auto& c : booleans)
        EXPECT_EQ(platform::x11::xftBoolean(c.text), c.value) << c.text;
    EXPECT_EQ(platform::x11::xftBoolean(nullptr), std::nullopt);
}

// Without resources on the server Xlib reads the user's ~/.Xdefaults: a
// lookup that finds nothing there must not end the lookups, and where
// there is no file either every lookup finds nothing, as XGetDefault's.
TEST(XftRenderingDefaults, ComeFromTheUsersFileWhenTheServerHasNone)
{
    ::Display* setter = XOpenDisplay(nullptr);
    ASSERT_NE(setter, nullptr) << "no X server";
    XDeleteProperty(setter, DefaultRootWindow(setter), XInternAtom(setter, "RESOURCE_MANAGER", False));
    XSync(setter, False);
    testsupport::ScratchFolder home("xft-home");
    ASSERT_TRUE(home.made());
    const char* oldHome = std::getenv("HOME");
    const std::string keptHome = oldHome ? oldHome : "";
    setenv("HOME", home.path().c_str(), 1);
    unsetenv("XENVIRONMENT");
    std::vector<::Display*> opened;
    struct Case {
        const char* file;  // ~/.Xdefaults, or none
        const char* antialias;
        const char* dpi;
    } cases[] = {
        {nullptr, nullptr, nullptr},
        {"Xft.dpi: 120\n", nullptr, "120"},
        {"Xft.antialias: false\nXft.dpi: 144\n", "false", "144"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "no file");
        const std::string path = home / ".Xdefaults";
        std::filesystem::remove(path);
        if (c.file)
            std::ofstream(path) << c.file;
        ::Display* display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        opened.push_back(display);
        platform::x11::XftResources resources(display);
        const char* antialias = resources.find("antialias");  // looked up first
        const char* dpi = resources.find("dpi");
        EXPECT_STREQ(antialias, c.antialias);
        EXPECT_STREQ(dpi, c.dpi);
        EXPECT_STREQ(resources.find("dpi"), XGetDefault(display, "Xft", "dpi"));
        EXPECT_EQ(describe(platform::text::defaultValues(
                      platform::x11::xftRenderingDefaults(display, DefaultScreen(display), resources))),
                  describe(xftDefaults(display)));
    }
    for (::Display* display : opened)
        XCloseDisplay(display);
    XCloseDisplay(setter);
    if (oldHome)
        setenv("HOME", keptHome.c_str(), 1);
    else
        unsetenv("HOME");
}

}  // namespace
