// A font text as a presentation parameter holds it, "points.Face" with
// ".Bold" and ".Italic" after it, read into its fields.
#include "platform/pmwin/font_request.h"

#include <gtest/gtest.h>

namespace {

// Runs a table of font texts through parseFontRequest and compares the result field by field, or
// expects no result at all. When parses is false the other fields are fillers that the test
// doesn't read.
struct FontCase {
    const char* text;
    bool parses;
    ULONG points;
    const char* face;
    bool bold;
    bool italic;
};

// The rows fix the rules: points run from 1 to 1000, a face must follow the dot, and the suffixes
// count in either case. In "14.Bold" the word is the face, since a suffix needs a face before it.
const FontCase fontCases[] = {
    {"12.System VIO", true, 12, "System VIO", false, false},
    {"8.Helv", true, 8, "Helv", false, false},
    {"10.Tms Rmn.Bold", true, 10, "Tms Rmn", true, false},
    {"10.Courier.Italic", true, 10, "Courier", false, true},
    {"10.Courier.Bold.Italic", true, 10, "Courier", true, true},
    {"10.Courier.italic.BOLD", true, 10, "Courier", true, true},
    {"14.Bold", true, 14, "Bold", false, false},
    {"9.DejaVu Sans:weight=200", true, 9, "DejaVu Sans:weight=200", false, false},
    {"1000.Helv", true, 1000, "Helv", false, false},
    {"Helv", false, 0, "", false, false},
    {".Helv", false, 0, "", false, false},
    {"12", false, 0, "", false, false},
    {"12.", false, 0, "", false, false},
    {"12Helv", false, 0, "", false, false},
    {"0.Helv", false, 0, "", false, false},
    {"-12.Helv", false, 0, "", false, false},
    {"1001.Helv", false, 0, "", false, false},
    {"99999999999.X", false, 0, "", false, false},
    {"", false, 0, "", false, false},
};

TEST(FontRequest, ParsesPointsFaceAndSuffixes)
{
    for (const FontCase& c : fontCases) {
        auto request = platform::parseFontRequest(c.text);
        // A mismatch here ends the whole loop, so the rows after it go untested, while a wrong
        // field below lets the loop continue.
        ASSERT_EQ(request.has_value(), c.parses) << c.text;
        if (!request)
            continue;
        EXPECT_EQ(request->points, c.points) << c.text;
        EXPECT_EQ(request->face, c.face) << c.text;
        EXPECT_EQ(request->bold, c.bold) << c.text;
        EXPECT_EQ(request->italic, c.italic) << c.text;
    }
}

}  // namespace
