// One engine and one known face for the engine's tests: DejaVu Sans 10 pt at
// 96 dpi (13.33 pixels), so that glyph counts and widths are those of one font.
#pragma once

#include "platform/text/text_engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace textfixture {

class TextFixture : public testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite() { engine.reset(); }

    static platform::text::Font& font(double scale = 1.0);
    static platform::text::TextLayout layout(std::u32string_view text, platform::text::LayoutOptions options = {});

    static std::unique_ptr<platform::text::TextEngine> engine;
};

// The characters of a line's clusters in the order they are drawn, left to
// right, each cluster by its first character.
std::u32string visualOrder(const platform::text::TextLayout& layout, std::u32string_view text, std::size_t line = 0);

// Where the clusters of a line begin, in logical order.
std::vector<std::size_t> clusterStarts(const platform::text::TextLayout& layout, std::size_t line = 0);

// The family of a face, as fontconfig names it.
std::string familyOf(const platform::text::FontFace& face);

// Characters in UTF-8, for readable messages.
std::string utf8(std::u32string_view text);

}  // namespace textfixture
