#include "platform/x11/glyph_sets.h"
#include "platform/fonts/engine_face.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace platform::x11 {
namespace {

// Glyph origins are kept this close to the target's origin, so that the
// step from one to the next fits the request's 16-bit fields; a glyph so
// far out shows nowhere anyway.
constexpr int farthest = SHRT_MAX / 2;

int clamped(int value) { return std::clamp(value, -farthest, farthest); }

// Words of a RenderCompositeGlyphs request: its header, and for each glyph
// its element (header and id) and at most one change of glyph set.
constexpr long compositeHeaderWords = 7;
constexpr long wordsPerGlyph = 6;
// Bytes of a RenderAddGlyphs request besides the image: its header, the id
// and the glyph's metrics.
constexpr std::size_t addGlyphsOverhead = 12 + 4 + 12;

bool screenHasDepth(::Display* display, int screen, int depth)
{
    int count = 0;
    int* depths = XListDepths(display, screen, &count);
    if (!depths)
        return false;
    const bool found = std::find(depths, depths + count, depth) != depths + count;
    XFree(depths);
    return found;
}

}  // namespace

std::unique_ptr<GlyphSets> GlyphSets::open(::Display* display, int screen)
{
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XRenderQueryExtension(display, &event, &error) || !XRenderQueryVersion(display, &major, &minor)
        || (major == 0 && minor < 10))
        return nullptr;
    XRenderPictFormat* a8 = XRenderFindStandardFormat(display, PictStandardA8);
    XRenderPictFormat* argb = XRenderFindStandardFormat(display, PictStandardARGB32);
    XRenderPictFormat* visual = XRenderFindVisualFormat(display, DefaultVisual(display, screen));
    if (!a8 || !argb || !visual)
        return nullptr;
    return std::unique_ptr<GlyphSets>(new GlyphSets(display, screen, a8, argb, visual));
}

GlyphSets::GlyphSets(::Display* display, int screen, XRenderPictFormat* a8, XRenderPictFormat* argb,
                     XRenderPictFormat* visual)
    : dpy(display), root(RootWindow(display, screen)), maskFormat(a8), colourFormat(argb), visualFormat(visual),
      colourPixmaps(screenHasDepth(display, screen, 32))
{
}

GlyphSets::~GlyphSets()
{
    if (abandoned)
        return;
    for (auto& [face, glyphs] : faces) {
        if (glyphs.set)
            XRenderFreeGlyphSet(dpy, glyphs.set);
        for (auto& [index, entry] : glyphs.glyphs)
            if (entry.picture)
                XRenderFreePicture(dpy, entry.picture);
    }
}

std::size_t GlyphSets::requestBytes() const
{
    long words = XExtendedMaxRequestSize(dpy);
    if (words <= 0)
        words = XMaxRequestSize(dpy);
    return static_cast<std::size_t>(words) * 4;
}

GlyphSets::FaceGlyphs& GlyphSets::glyphsOf(const text::FontFace& face)
{
    return faces[&face];
}

const GlyphSets::Entry& GlyphSets::entry(const text::FontFace& face, FaceGlyphs& glyphs, std::uint32_t index)
{
    auto [found, added] = glyphs.glyphs.try_emplace(index);
    Entry& entry = found->second;
    if (!added)
        return entry;
    // Every face of a layout is the engine's own.
    auto& engineFace = const_cast<text::EngineFace&>(static_cast<const text::EngineFace&>(face));
    const text::GlyphImage* image = engineFace.image(index);
    // Nothing to draw, or more than a glyph's 16-bit metrics can say.
    if (!image || image->width <= 0 || image->height <= 0 || image->width > SHRT_MAX || image->height > SHRT_MAX
        || std::abs(image->left) > SHRT_MAX || std::abs(image->top) > SHRT_MAX)
        return entry;
    entry.left = image->left;
    entry.top = image->top;
    entry.width = image->width;
    entry.height = image->height;
    const std::size_t pixels = static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height);
    if (!image->colours.empty()) {
        if (image->colours.size() == pixels && colourPixmaps)
            entry.picture = colourPicture(image->colours.data(), image->width, image->height);
        if (entry.picture) {
            entry.kind = Entry::Kind::colours;
            ++uploaded;
        }
    } else if (image->coverage.size() == pixels && addCoverage(glyphs, index, entry, image->coverage.data())) {
        entry.kind = Entry::Kind::coverage;
        ++uploaded;
    }
    return entry;
}

bool GlyphSets::addCoverage(FaceGlyphs& glyphs, std::uint32_t index, const Entry& placed,
                            const std::uint8_t* coverage)
{
    // A8 rows are padded to 4 bytes.
    const std::size_t width = static_cast<std::size_t>(placed.width);
    const std::size_t stride = (width + 3) & ~std::size_t{3};
    const std::size_t bytes = stride * static_cast<std::size_t>(placed.height);
    if (bytes > requestBytes() - addGlyphsOverhead)
        return false;
    if (!glyphs.set && !(glyphs.set = XRenderCreateGlyphSet(dpy, maskFormat)))
        return false;
    padded.assign(bytes, 0);
    for (int row = 0; row < placed.height; ++row)
        std::memcpy(padded.data() + static_cast<std::size_t>(row) * stride, coverage + static_cast<std::size_t>(row) * width,
                    width);
    // The image's top-left corner is (left, -top) from the glyph's origin;
    // the layout places every glyph, so none moves the pen.
    XGlyphInfo info{static_cast<unsigned short>(placed.width), static_cast<unsigned short>(placed.height),
                    static_cast<short>(-placed.left), static_cast<short>(placed.top), 0, 0};
    const ::Glyph id = index;
    XRenderAddGlyphs(dpy, glyphs.set, &id, &info, 1, reinterpret_cast<const char*>(padded.data()),
                     static_cast<int>(bytes));
    return true;
}

Picture GlyphSets::colourPicture(const std::uint32_t* colours, int width, int height)
{
    const auto w = static_cast<unsigned>(width), h = static_cast<unsigned>(height);
    XImage* image = XCreateImage(dpy, nullptr, 32, ZPixmap, 0,
                                 reinterpret_cast<char*>(const_cast<std::uint32_t*>(colours)), w, h, 32, width * 4);
    if (!image)
        return 0;
    // The pixels are 32-bit values in this machine's order; Xlib swaps
    // them for a server of the other order.
    image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    Picture picture = 0;
    const Pixmap pixmap = XCreatePixmap(dpy, root, w, h, 32);
    if (pixmap) {
        if (GC gc = XCreateGC(dpy, pixmap, 0, nullptr)) {
            XPutImage(dpy, pixmap, gc, image, 0, 0, 0, 0, w, h);
            XFreeGC(dpy, gc);
            picture = XRenderCreatePicture(dpy, pixmap, colourFormat, 0, nullptr);
        }
        XFreePixmap(dpy, pixmap);  // the picture holds it
    }
    image->data = nullptr;  // the engine's
    XDestroyImage(image);
    return picture;
}

void GlyphSets::draw(Picture target, const XRenderColor& colour, const text::TextLayout& layout, int x, int y)
{
    if (abandoned || !target)
        return;
    ids.clear();
    elements.clear();
    places.clear();
    ids.reserve(layout.glyphs.size());  // the elements point into it
    struct ColourGlyph {
        const Entry* entry;
        int x, y;
    };
    std::vector<ColourGlyph> colourGlyphs;
    for (const text::PlacedGlyph& placed : layout.glyphs) {
        if (!placed.face)
            continue;
        FaceGlyphs& glyphs = glyphsOf(*placed.face);
        const Entry& glyph = entry(*placed.face, glyphs, placed.glyph);
        const int originX = clamped(x + placed.x), originY = clamped(y + placed.y);
        if (glyph.kind == Entry::Kind::colours) {
            colourGlyphs.push_back({&glyph, originX, originY});
        } else if (glyph.kind == Entry::Kind::coverage) {
            ids.push_back(placed.glyph);
            elements.push_back(XGlyphElt32{glyphs.set, &ids.back(), 1, 0, 0});
            places.emplace_back(originX, originY);
        }
    }

    // Each element's offset is its step from the one before; the first
    // of a request's counts from the target's origin.
    const long perRequest = std::max(1L, (XMaxRequestSize(dpy) - compositeHeaderWords) / wordsPerGlyph);
    if (!elements.empty()) {
        if (const Picture source = XRenderCreateSolidFill(dpy, &colour)) {
            for (std::size_t start = 0; start < elements.size(); start += static_cast<std::size_t>(perRequest)) {
                const std::size_t end = std::min(elements.size(), start + static_cast<std::size_t>(perRequest));
                std::pair<int, int> pen{0, 0};
                for (std::size_t i = start; i < end; ++i) {
                    elements[i].xOff = places[i].first - pen.first;
                    elements[i].yOff = places[i].second - pen.second;
                    pen = places[i];
                }
                XRenderCompositeText32(dpy, PictOpOver, source, target, maskFormat, 0, 0, places[start].first,
                                       places[start].second, elements.data() + start, static_cast<int>(end - start));
            }
            XRenderFreePicture(dpy, source);
        }
    }
    for (const ColourGlyph& glyph : colourGlyphs)
        XRenderComposite(dpy, PictOpOver, glyph.entry->picture, None, target, 0, 0, 0, 0,
                         glyph.x + glyph.entry->left, glyph.y - glyph.entry->top,
                         static_cast<unsigned>(glyph.entry->width), static_cast<unsigned>(glyph.entry->height));
}

}  // namespace platform::x11
