#include "platform/x11/icon_sizes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

namespace platform::x11 {
namespace {

struct Icon {
    unsigned width = 0, height = 0;
    const std::uint32_t* pixels = nullptr;
};

std::optional<std::vector<Icon>> split(const std::vector<std::uint32_t>& icons)
{
    std::vector<Icon> found;
    for (std::size_t at = 0; at < icons.size();) {
        if (icons.size() - at < 2)
            return std::nullopt;
        const std::uint64_t count = std::uint64_t{icons[at]} * icons[at + 1];
        if (icons[at] == 0 || icons[at + 1] == 0 || count > icons.size() - at - 2)
            return std::nullopt;
        found.push_back({icons[at], icons[at + 1], icons.data() + at + 2});
        at += 2 + count;
    }
    return found;
}

// The square icon to scale to side: one whose side it divides or that
// divides it (whole pixels stay whole), the larger first; else the smallest
// larger one (shrinking keeps detail), else the largest.
const Icon* sourceFor(const std::vector<Icon>& icons, unsigned side)
{
    const Icon* exact = nullptr;
    const Icon* larger = nullptr;
    const Icon* largest = nullptr;
    for (const Icon& icon : icons) {
        if (icon.width != icon.height)
            continue;
        const unsigned s = icon.width;
        if ((s % side == 0 || side % s == 0) && (!exact || s > exact->width))
            exact = &icon;
        if (s > side && (!larger || s < larger->width))
            larger = &icon;
        if (!largest || s > largest->width)
            largest = &icon;
    }
    return exact ? exact : larger ? larger : largest;
}

// The source pixels each new one covers along one axis, and how much of
// each: the same for every row (or column), so worked out once per axis.
struct Coverage {
    std::vector<unsigned> first;        // per new pixel, its first source pixel
    std::vector<std::size_t> weightsAt; // per new pixel and one past the last, into weights
    std::vector<double> weights;
};

Coverage coverage(double step, unsigned side, unsigned sourceSide)
{
    Coverage c;
    c.first.resize(side);
    c.weightsAt.resize(side + 1);
    for (unsigned i = 0; i < side; ++i) {
        const double low = i * step, high = (i + 1) * step;
        const double end = std::min<double>(std::ceil(high), sourceSide);
        c.first[i] = static_cast<unsigned>(low);
        c.weightsAt[i] = c.weights.size();
        for (auto s = c.first[i]; s < end; ++s)
            c.weights.push_back(std::min<double>(high, s + 1) - std::max<double>(low, s));
    }
    c.weightsAt[side] = c.weights.size();
    return c;
}

// A channel's value rounded half away from zero, as std::lround does.
std::uint32_t channel(double value)
{
    value = value < 0.0 ? 0.0 : value > 255.0 ? 255.0 : value;
    const auto whole = static_cast<std::uint32_t>(value);
    return whole + (value - whole >= 0.5 ? 1 : 0);
}

// A whole multiple of the source: each source pixel becomes a square of
// new ones, as area averaging would give it (a transparent one as 0).
void appendEnlarged(const Icon& from, unsigned factor, std::uint32_t* made)
{
    for (unsigned y = 0; y < from.height * factor; ++y) {
        const std::uint32_t* row = from.pixels + std::size_t(y / factor) * from.width;
        for (unsigned x = 0; x < from.width; ++x) {
            const std::uint32_t p = (row[x] >> 24) == 0 ? 0 : row[x];
            for (unsigned copy = 0; copy < factor; ++copy)
                *made++ = p;
        }
    }
}

// Area averaging: each new pixel is the mean of the source area it covers,
// its colour weighted by alpha so that transparent pixels lend it none.
void appendScaled(const Icon& from, unsigned side, std::vector<std::uint32_t>& out)
{
    const std::size_t first = out.size();
    out.resize(first + 2 + std::size_t(side) * side);
    std::uint32_t* made = out.data() + first;
    *made++ = side;
    *made++ = side;
    if (side > from.width && side % from.width == 0 && from.width == from.height) {
        appendEnlarged(from, side / from.width, made);
        return;
    }
    const double step = static_cast<double>(from.width) / side;
    const Coverage rows = coverage(step, side, from.height);
    const Coverage columns = coverage(step, side, from.width);
    const double* rowWeights = rows.weights.data();
    const double* columnWeights = columns.weights.data();
    for (unsigned y = 0; y < side; ++y) {
        for (unsigned x = 0; x < side; ++x) {
            double alpha = 0, red = 0, green = 0, blue = 0;
            const std::uint32_t* sourceRow = from.pixels + std::size_t(rows.first[y]) * from.width + columns.first[x];
            for (std::size_t r = rows.weightsAt[y]; r < rows.weightsAt[y + 1]; ++r, sourceRow += from.width) {
                const double dy = rowWeights[r];
                const std::uint32_t* source = sourceRow;
                for (std::size_t c = columns.weightsAt[x]; c < columns.weightsAt[x + 1]; ++c) {
                    const double weight = dy * columnWeights[c];
                    const std::uint32_t p = *source++;
                    const double a = weight * (p >> 24) / 255.0;
                    alpha += a;
                    red += a * (p >> 16 & 0xff);
                    green += a * (p >> 8 & 0xff);
                    blue += a * (p & 0xff);
                }
            }
            if (alpha <= 0) {
                *made++ = 0;
                continue;
            }
            *made++ = channel(alpha / (step * step) * 255.0) << 24 | channel(red / alpha) << 16
                      | channel(green / alpha) << 8 | channel(blue / alpha);
        }
    }
}

}  // namespace

std::vector<std::uint32_t> withIconSizes(const std::vector<std::uint32_t>& icons)
{
    const auto given = split(icons);
    if (!given || given->empty())
        return icons;
    std::vector<Icon> all = *given;
    std::vector<std::vector<std::uint32_t>> made;
    made.reserve(std::size(iconSides));  // the pointers into them stay valid
    for (unsigned side : iconSides) {
        const bool present = std::any_of(given->begin(), given->end(), [side](const Icon& icon) {
            return icon.width == side && icon.height == side;
        });
        const Icon* source = present ? nullptr : sourceFor(*given, side);
        if (!source)
            continue;
        appendScaled(*source, side, made.emplace_back());
        all.push_back({side, side, made.back().data() + 2});
    }
    std::stable_sort(all.begin(), all.end(), [](const Icon& a, const Icon& b) { return a.width < b.width; });
    std::vector<std::uint32_t> out;
    for (const Icon& icon : all) {
        out.push_back(icon.width);
        out.push_back(icon.height);
        out.insert(out.end(), icon.pixels, icon.pixels + std::size_t(icon.width) * icon.height);
    }
    return out;
}

}  // namespace platform::x11
