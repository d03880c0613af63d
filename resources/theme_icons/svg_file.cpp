/*
 * Covers the picture with rectangles of one colour and writes each as an SVG rect while scanning
 * from the top left. The drawn flags record which pixels are covered, so every pixel lands in
 * exactly one rectangle. The rectangles depend on the scan order and need not be the fewest
 * possible.
 */
#include "resources/theme_icons/svg_file.h"

#include <cstdio>
#include <fstream>

namespace resources {

bool writeSvgFile(const std::string& path, const IconImage& image)
{
    std::ofstream out(path);
    const std::size_t side = image.side;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << side << "\" height=\"" << side
        << "\" viewBox=\"0 0 " << side << ' ' << side << "\" shape-rendering=\"crispEdges\">\n";
    // Greedy cover: from each pixel not yet drawn, the widest run of its
    // colour, then as many rows down as repeat that run.
    std::vector<bool> drawn(side * side, false);
    auto free = [&](std::size_t row, std::size_t column, std::uint32_t colour) {
        return !drawn[row * side + column] && image.at(row, column) == colour;
    };
    for (std::size_t row = 0; row < side; ++row) {
        for (std::size_t column = 0; column < side; ++column) {
            const std::uint32_t colour = image.at(row, column);
            if (drawn[row * side + column])
                continue;
            // Pixels further right may already belong to a rectangle begun in a higher row, so the
            // run ends at those as well as at a change of colour.
            std::size_t width = 1;
            while (column + width < side && free(row, column + width, colour)) ++width;
            std::size_t height = 1;
            // A row counts only if its full width matches. The first mismatch clears whole, which
            // adds 0 to the height and ends the loop.
            for (bool whole = true; whole && row + height < side;) {
                for (std::size_t x = column; x < column + width && whole; ++x) whole = free(row + height, x, colour);
                height += whole;
            }
            for (std::size_t y = row; y < row + height; ++y)
                for (std::size_t x = column; x < column + width; ++x) drawn[y * side + x] = true;
            // Exactly "#", six digits and the NUL: the colour must stay within 0xFFFFFF or its
            // last digits are cut.
            char fill[8];
            std::snprintf(fill, sizeof fill, "#%06x", static_cast<unsigned>(colour));
            out << "<rect x=\"" << column << "\" y=\"" << row << "\" width=\"" << width << "\" height=\"" << height
                << "\" fill=\"" << fill << "\"/>\n";
        }
    }
    out << "</svg>\n";
    // Closing flushes the buffer, so the test below also sees errors that arise only then, besides
    // a failed open.
    out.close();
    if (!out)
        std::fprintf(stderr, "theme icons: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

}  // namespace resources
