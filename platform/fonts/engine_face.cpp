#include "platform/fonts/engine_face.h"
#include "platform/fonts/font_file.h"

#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform::text {
namespace {

// The objects two matches must agree on to be drawn by one face.
constexpr std::string_view faceObjects[] = {object::file,      object::index,          object::pixelSize,
                                            object::antialias, object::hinting,        object::hintStyle,
                                            object::autohint,  object::embeddedBitmap, object::embolden,
                                            object::matrix};

// The values of the objects that make a face, in their order.
std::vector<const PatternValue*> faceSubset(const std::vector<PatternValue>& values)
{
    std::vector<const PatternValue*> subset;
    for (std::string_view name : faceObjects)
        for (const PatternValue& value : values)
            if (value.object == name)
                subset.push_back(&value);
    return subset;
}

bool sameSubset(const std::vector<PatternValue>& a, const std::vector<PatternValue>& b)
{
    return std::ranges::equal(faceSubset(a), faceSubset(b),
                              [](const PatternValue* x, const PatternValue* y) { return *x == *y; });
}

// The strike of a bitmap-only face nearest above the size (else the largest).
int nearestStrike(FT_Face face, double pixels)
{
    int best = 0;
    for (int i = 1; i < face->num_fixed_sizes; ++i) {
        const double bestSize = static_cast<double>(face->available_sizes[best].y_ppem) / 64.0;
        const double size = static_cast<double>(face->available_sizes[i].y_ppem) / 64.0;
        const bool bestTooSmall = bestSize < pixels;
        if ((bestTooSmall && size > bestSize) || (!bestTooSmall && size >= pixels && size < bestSize))
            best = i;
    }
    return best;
}

// A bitmap made smaller (or larger) by scale, each new pixel the mean of the
// old ones it covers.
template <typename Pixel, typename Mix>
std::vector<Pixel> resample(const std::vector<Pixel>& source, int width, int height, int newWidth, int newHeight,
                            Mix mix)
{
    std::vector<Pixel> result(static_cast<std::size_t>(newWidth) * static_cast<std::size_t>(newHeight));
    for (int y = 0; y < newHeight; ++y)
        for (int x = 0; x < newWidth; ++x) {
            const int x0 = x * width / newWidth, x1 = std::max(x0 + 1, (x + 1) * width / newWidth);
            const int y0 = y * height / newHeight, y1 = std::max(y0 + 1, (y + 1) * height / newHeight);
            result[static_cast<std::size_t>(y * newWidth + x)] = mix(source, width, x0, x1, y0, y1);
        }
    return result;
}

std::uint8_t meanCoverage(const std::vector<std::uint8_t>& source, int width, int x0, int x1, int y0, int y1)
{
    unsigned sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            sum += source[static_cast<std::size_t>(y * width + x)];
    return static_cast<std::uint8_t>(sum / static_cast<unsigned>((x1 - x0) * (y1 - y0)));
}

std::uint32_t meanColour(const std::vector<std::uint32_t>& source, int width, int x0, int x1, int y0, int y1)
{
    unsigned sums[4] = {};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            for (int c = 0; c < 4; ++c)
                sums[c] += (source[static_cast<std::size_t>(y * width + x)] >> (8 * c)) & 0xFF;
    const auto count = static_cast<unsigned>((x1 - x0) * (y1 - y0));
    std::uint32_t pixel = 0;
    for (int c = 0; c < 4; ++c)
        pixel |= (sums[c] / count) << (8 * c);
    return pixel;
}

// The bytes one row of a bitmap of this mode and width takes; 0 for modes
// the engine never asks for.
std::size_t rowBytes(const FT_Bitmap& bitmap)
{
    switch (bitmap.pixel_mode) {
    case FT_PIXEL_MODE_MONO: return (static_cast<std::size_t>(bitmap.width) + 7) / 8;
    case FT_PIXEL_MODE_GRAY: return bitmap.width;
    case FT_PIXEL_MODE_BGRA: return 4 * static_cast<std::size_t>(bitmap.width);
    default: return 0;
    }
}

// Whether the bitmap's rows are all there: a buffer, and a pitch that holds
// a row (FreeType leaves either out for a glyph whose file gave no pixels).
bool wholeBitmap(const FT_Bitmap& bitmap)
{
    if (bitmap.width == 0 || bitmap.rows == 0)
        return true;
    const auto pitch = static_cast<std::size_t>(std::abs(bitmap.pitch));
    return bitmap.buffer && pitch >= rowBytes(bitmap);
}

// Row y from the top: a negative pitch stores the rows bottom up.
const unsigned char* bitmapRow(const FT_Bitmap& bitmap, unsigned y)
{
    const auto pitch = static_cast<std::ptrdiff_t>(bitmap.pitch);
    const auto row = static_cast<std::ptrdiff_t>(bitmap.pitch >= 0 ? y : bitmap.rows - 1 - y);
    return bitmap.buffer + row * (pitch >= 0 ? pitch : -pitch);
}

}  // namespace

std::unique_ptr<EngineFace> EngineFace::open(FT_Library library, std::vector<PatternValue> values,
                                             double requestedSize)
{
    const ValueReading reading{values};
    const auto file = reading.text(object::file);
    if (!file || file->empty() || reading.mismatched())
        return nullptr;
    const std::string path(*file);
    const auto index = reading.integer(object::index).value_or(0);
    FT_Face face = nullptr;
    if (index < 0 || index > INT32_MAX
        || openFontFile(library, path.c_str(), static_cast<FT_Long>(index), &face) != 0)
        return nullptr;
    std::unique_ptr<EngineFace> opened(new EngineFace(face, std::move(values)));
    if (!opened->setUp(requestedSize))
        return nullptr;
    return opened;
}

EngineFace::EngineFace(FT_Face opened, std::vector<PatternValue> values) : face(opened), matched(std::move(values)) {}

EngineFace::~EngineFace()
{
    if (foreign && destroyForeign)
        destroyForeign(foreign);
    FT_Done_Face(face);
}

// The size and the load flags, read from the values with Xft's defaults.
bool EngineFace::setUp(double requestedSize)
{
    const ValueReading reading{matched};
    size = requestedSize;
    if (FT_IS_SCALABLE(face))
        size = reading.real(object::pixelSize).value_or(size);
    if (!(size > 0.5) || size > 4096)
        return false;
    if (FT_IS_SCALABLE(face)) {
        if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size * 64.0), 0, 0) != 0)
            return false;
    } else {
        if (face->num_fixed_sizes <= 0 || FT_Select_Size(face, nearestStrike(face, size)) != 0)
            return false;
        bitmapScale = size / (static_cast<double>(face->size->metrics.y_ppem));
    }

    const bool antialias = reading.boolean(object::antialias).value_or(true);
    bool hinted = reading.boolean(object::hinting).value_or(true);
    const auto hintStyle = reading.integer(object::hintStyle).value_or(hintFull);
    // A face of bitmaps alone gets a matrix that scales its strike to the
    // size asked for; the engine scales it itself (strikeScale).
    const PatternValue* matrixValue = reading.first(object::matrix);
    const double* matrix = matrixValue ? matrixValue->reals : nullptr;
    const bool transformed = FT_IS_SCALABLE(face) && matrix
                             && (matrix[0] != 1 || matrix[1] != 0 || matrix[2] != 0 || matrix[3] != 1);
    // A pattern may come from the face cache: a matrix no configuration
    // would give (it must fit FreeType's 16.16 numbers) opens no face.
    constexpr double largestMatrixFactor = 64.0;
    if (transformed && !std::ranges::all_of(matrix, matrix + 4, [](double factor) {
            return std::fabs(factor) <= largestMatrixFactor;
        }))
        return false;
    loadFlags = FT_LOAD_DEFAULT;
    if (antialias) {
        if (hintStyle == hintNone)
            hinted = false;
        else if (hintStyle < hintFull)  // slight and medium, as Xft loads them
            loadFlags |= FT_LOAD_TARGET_LIGHT;
        else
            loadFlags |= FT_LOAD_TARGET_NORMAL;
    } else {
        loadFlags |= FT_LOAD_TARGET_MONO;
        monochrome = true;
    }
    if (!hinted)
        loadFlags |= FT_LOAD_NO_HINTING;
    if (reading.boolean(object::autohint).value_or(false))
        loadFlags |= FT_LOAD_FORCE_AUTOHINT;
    // Outlines where there are any; a face of bitmaps alone keeps them.
    if (FT_IS_SCALABLE(face) && ((!reading.boolean(object::embeddedBitmap).value_or(false) && antialias) || transformed))
        loadFlags |= FT_LOAD_NO_BITMAP;
    if (FT_HAS_COLOR(face))
        loadFlags |= FT_LOAD_COLOR;
    embolden = reading.boolean(object::embolden).value_or(false);
    // Light hinting leaves advances as the outline has them, rounded: the
    // same whole pixels as a loaded glyph's, at a fraction of the cost.
    quickAdvances = FT_IS_SCALABLE(face) && !FT_HAS_COLOR(face) && !embolden && !transformed && antialias && hinted
                    && hintStyle != hintNone && hintStyle < hintFull;
    if (transformed) {
        largestFactor = std::max({1.0, std::fabs(matrix[0]), std::fabs(matrix[1]), std::fabs(matrix[2]),
                                  std::fabs(matrix[3])});
        FT_Matrix shear{static_cast<FT_Fixed>(matrix[0] * 0x10000), static_cast<FT_Fixed>(matrix[1] * 0x10000),
                        static_cast<FT_Fixed>(matrix[2] * 0x10000), static_cast<FT_Fixed>(matrix[3] * 0x10000)};
        FT_Set_Transform(face, &shear, nullptr);
    }

    const FT_Size_Metrics& metrics = face->size->metrics;
    ascentPixels = static_cast<int>(std::lround(static_cast<double>(metrics.ascender >> 6) * bitmapScale));
    descentPixels = static_cast<int>(std::lround(static_cast<double>(-(metrics.descender >> 6)) * bitmapScale));
    return true;
}

bool EngineFace::sameAs(const std::vector<PatternValue>& other, double requestedSize) const
{
    if (!FT_IS_SCALABLE(face) && requestedSize != size)
        return false;
    return sameSubset(matched, other);
}

std::uint32_t EngineFace::glyphFor(char32_t c) const
{
    return FT_Get_Char_Index(face, static_cast<FT_ULong>(c));
}

bool EngineFace::load(std::uint32_t glyph)
{
    if (FT_Load_Glyph(face, glyph, loadFlags) != 0)
        return false;
    if (embolden)
        FT_GlyphSlot_Embolden(face->glyph);
    return true;
}

// A glyph many times its face's size (and its matrix's largest factor) comes from an outline or a bitmap
// whose numbers no real font has: its image would only cost time and
// memory (a 41-pixel face's glyph of 2115 by 10219 pixels), and no popup
// could show it. A real glyph, a swash or a tall mark included, stays
// well within this.
bool EngineFace::plausibleSize(double width, double height) const
{
    const double largest = 16 * size * largestFactor + 64;
    return width <= largest && height <= largest;
}

std::int32_t EngineFace::advance(std::uint32_t glyph)
{
    if (auto known = advances.find(glyph); known != advances.end())
        return known->second;
    std::int32_t width = 0;
    FT_Fixed outline = 0;  // 16.16 pixels
    if (quickAdvances && FT_Get_Advance(face, glyph, loadFlags | FT_ADVANCE_FLAG_FAST_ONLY, &outline) == 0) {
        const FT_Pos pixels26 = (outline + 512) >> 10;  // to 26.6, rounded as a loaded glyph's
        width = static_cast<std::int32_t>((pixels26 + 32) & ~FT_Pos{63});
    } else if (load(glyph)) {
        // Whole pixels, as Xft has always advanced, so Latin text keeps its look.
        width = static_cast<std::int32_t>((face->glyph->advance.x + 32) & ~FT_Pos{63});
        if (bitmapScale != 1.0)
            width = static_cast<std::int32_t>(std::lround(static_cast<double>(width) * bitmapScale));
    }
    advances.emplace(glyph, width);
    return width;
}

const GlyphImage* EngineFace::image(std::uint32_t glyph)
{
    if (auto known = images.find(glyph); known != images.end())
        return known->second.get();
    std::unique_ptr<GlyphImage> made;
    bool loaded = load(glyph);
    if (loaded && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_BBox box{};
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        loaded = plausibleSize(static_cast<double>(box.xMax - box.xMin) / 64.0,
                               static_cast<double>(box.yMax - box.yMin) / 64.0);
    }
    if (loaded
        && (face->glyph->format == FT_GLYPH_FORMAT_BITMAP
            || FT_Render_Glyph(face->glyph, monochrome ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0)
        && wholeBitmap(face->glyph->bitmap)
        && plausibleSize(face->glyph->bitmap.width * bitmapScale, face->glyph->bitmap.rows * bitmapScale)) {
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        made = std::make_unique<GlyphImage>();
        made->left = face->glyph->bitmap_left;
        made->top = face->glyph->bitmap_top;
        made->width = static_cast<int>(bitmap.width);
        made->height = static_cast<int>(bitmap.rows);
        const auto pixels = static_cast<std::size_t>(made->width) * static_cast<std::size_t>(made->height);
        const bool colour = bitmap.pixel_mode == FT_PIXEL_MODE_BGRA;
        (colour ? made->colours.resize(pixels) : made->coverage.resize(pixels));
        for (int y = 0; y < made->height; ++y) {
            const unsigned char* row = bitmapRow(bitmap, static_cast<unsigned>(y));
            for (int x = 0; x < made->width; ++x) {
                const auto at = static_cast<std::size_t>(y * made->width + x);
                switch (bitmap.pixel_mode) {
                case FT_PIXEL_MODE_MONO:
                    made->coverage[at] = (row[x / 8] & (0x80 >> (x % 8))) ? 0xFF : 0;
                    break;
                case FT_PIXEL_MODE_GRAY:
                    made->coverage[at] = static_cast<std::uint8_t>(
                        bitmap.num_grays == 256 ? row[x] : row[x] * 255 / std::max(1, bitmap.num_grays - 1));
                    break;
                case FT_PIXEL_MODE_BGRA: {
                    std::uint32_t pixel = 0;
                    std::memcpy(&pixel, row + 4 * x, 4);  // B, G, R, A in memory: 0xAARRGGBB little-endian
                    made->colours[at] = pixel;
                    break;
                }
                default:
                    made->coverage[at] = 0;  // modes the engine never asks for
                    break;
                }
            }
        }
        if (bitmapScale != 1.0 && made->width > 0 && made->height > 0) {
            const int width = std::max(1, static_cast<int>(std::lround(made->width * bitmapScale)));
            const int height = std::max(1, static_cast<int>(std::lround(made->height * bitmapScale)));
            if (colour)
                made->colours = resample(made->colours, made->width, made->height, width, height, meanColour);
            else
                made->coverage = resample(made->coverage, made->width, made->height, width, height, meanCoverage);
            made->left = static_cast<int>(std::lround(made->left * bitmapScale));
            made->top = static_cast<int>(std::lround(made->top * bitmapScale));
            made->width = width;
            made->height = height;
        }
    }
    return images.emplace(glyph, std::move(made)).first->second.get();
}

void* EngineFace::foreignFont(ForeignFontMaker make, ForeignFontDestroyer destroy)
{
    if (!foreign && !destroyForeign) {
        foreign = make(face, loadFlags);
        destroyForeign = destroy;
    }
    return foreign;
}

}  // namespace platform::text
