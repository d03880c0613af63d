// A matched face as plain values: every object fontconfig put into its
// pattern that a face is opened and drawn from (file, index, sizes, names,
// the rendering settings), in fontconfig's order. Character sets, language
// sets, ranges and FreeType faces are left out: the engine asks FreeType
// which characters a face has. A face read back from the face cache and one
// fontconfig has just matched are opened from the same values, and nothing
// here needs fontconfig.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::text {

struct PatternValue {
    enum class Type : std::uint8_t { boolean, integer, real, text, matrix };

    std::string object;          // fontconfig's object name ("file", "pixelsize", ...)
    Type type = Type::integer;
    std::int64_t integer = 0;    // integer and boolean (0 or 1)
    double reals[4] = {};        // real: reals[0]; matrix: xx, xy, yx, yy
    std::string text;
    bool operator==(const PatternValue&) const = default;
};

// fontconfig's names of the objects the engine reads or sets.
namespace object {
inline constexpr const char* file = "file";
inline constexpr const char* index = "index";
inline constexpr const char* family = "family";
inline constexpr const char* pixelSize = "pixelsize";
inline constexpr const char* antialias = "antialias";
inline constexpr const char* hinting = "hinting";
inline constexpr const char* hintStyle = "hintstyle";
inline constexpr const char* autohint = "autohint";
inline constexpr const char* embeddedBitmap = "embeddedbitmap";
inline constexpr const char* embolden = "embolden";
inline constexpr const char* matrix = "matrix";
inline constexpr const char* rgba = "rgba";
inline constexpr const char* lcdFilter = "lcdfilter";
inline constexpr const char* minspace = "minspace";
inline constexpr const char* render = "render";                  // Xft's own
inline constexpr const char* maxGlyphMemory = "maxglyphmemory";  // Xft's own
}  // namespace object

// fontconfig's hint styles.
enum HintStyle : int { hintNone = 0, hintSlight = 1, hintMedium = 2, hintFull = 3 };

// What a pattern's first value of an object reads as, the way fontconfig's
// getters read it: nullopt when the object is absent. A value of a type the
// object cannot have makes the whole face unusable (mismatched below).
struct ValueReading {
    const std::vector<PatternValue>& values;

    // The first value of the object, or null.
    const PatternValue* first(std::string_view name) const;
    std::optional<bool> boolean(std::string_view name) const;
    std::optional<std::int64_t> integer(std::string_view name) const;  // an integer or a real, truncated
    std::optional<double> real(std::string_view name) const;           // a real or an integer
    std::optional<std::string_view> text(std::string_view name) const;
    // Whether some value of a known object has a type fontconfig would not
    // have stored for it (a pixel size given as text, a file as a number;
    // either kind of number does for an object of numbers).
    bool mismatched() const;
};

}  // namespace platform::text
