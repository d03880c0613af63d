// The face cache's file format: what is written reads back the same, and
// anything that is not exactly such a file reads as no cache at all.
#include "platform/fonts/face_cache/face_cache_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace platform::text;

// Writes a sample cache as text, parses it back, then damages the text in one place at a time and
// expects the parser to return nothing. value() makes one pattern value, and sample() joins such
// values with context, dependencies and faces picked for their corner cases. The table of damaged
// files finds its places by searching the text made from sample(), so a change there can take away
// a string the table looks for.
PatternValue value(std::string object, PatternValue::Type type, std::int64_t integer, double real = 0,
                   std::string text = {})
{
    PatternValue made;
    made.object = std::move(object);
    made.type = type;
    made.integer = integer;
    made.reals[0] = real;
    made.text = std::move(text);
    return made;
}

FaceCacheContents sample()
{
    FaceCacheContents contents;
    // The blank and the percent sign in HOME both need escaping. An unset variable is kept as
    // nullopt, which is not the same as an empty text.
    contents.context = {{"fontconfig", "21401"}, {"HOME", "/home/a user/100%"}, {"XDG_CONFIG_HOME", std::nullopt}};
    FileState conf{"/etc/fonts/fonts.conf", FileState::Kind::file, 65024, 676, 2940, 1675203848, 12};
    // 999999999 nanoseconds is the highest value the parser takes; the table below raises it by
    // one to 1000000000 and expects a refusal.
    FileState folder{"/usr/share/fonts", FileState::Kind::folder, 65024, 5, 4096, 1700000000, 999999999};
    // Given a path alone, the state stays at its defaults, which are written as "absent" with no
    // numbers after it.
    FileState absent{"/root/.fonts"};
    contents.dependencies = {conf, folder, absent};
    CachedFace face;
    face.key = "sans\\-serif-10:pixelsize=13.3333:prgname=merivox2|!|C.UTF-8";
    face.askedPixels = 13.333333333333332;
    // The name holds a blank, a line feed, a control byte and a two-byte UTF-8 letter, each of
    // which has to be escaped. The -4 checks that a time may be negative.
    face.file = {"/usr/share/fonts/noto/Noto Sans\n\x01\xc3\xa9.ttf", FileState::Kind::file, 1, 2, 3, -4, 5};
    // Values at the edges: the lowest 32-bit integer, a real as small as 1e-300 and an empty text,
    // which has to come back as a text and not as a missing value.
    face.values = {value("family", PatternValue::Type::text, 0, 0, "Noto Sans \xe2\x80\xa6 100%"),
                   value("antialias", PatternValue::Type::boolean, 1),
                   value("hintstyle", PatternValue::Type::integer, -2147483648LL),
                   value("pixelsize", PatternValue::Type::real, 0, 1e-300),
                   value("style", PatternValue::Type::text, 0, 0, "")};
    PatternValue matrix = value("matrix", PatternValue::Type::matrix, 0);
    // 1.0 / 3 needs 17 digits (0.33333333333333331) to read back as the same double, and -0.0 has
    // to keep its sign.
    matrix.reals[0] = 1, matrix.reals[1] = 0.2, matrix.reals[2] = -0.0, matrix.reals[3] = 1.0 / 3;
    face.values.push_back(matrix);
    // The second face has an absent file and no values, which the format allows.
    contents.faces = {face, CachedFace{"second", 10, absent, {}}};
    return contents;
}

TEST(FaceCacheFormat, ReadsBackExactlyWhatItWrote)
{
    const FaceCacheContents written = sample();
    const std::string text = formatFaceCache(written);
    const auto read = parseFaceCache(text);
    ASSERT_TRUE(read.has_value()) << text;
    EXPECT_EQ(*read, written);
    // Stricter than the comparison above: -0.0 equals 0.0 as a number, but a lost sign would
    // change the text.
    EXPECT_EQ(formatFaceCache(*read), text);
    // Blanks, line feeds and bytes that are not plain ASCII stand escaped.
    EXPECT_NE(text.find("=/usr/share/fonts/noto/Noto%20Sans%0A%01%C3%A9.ttf"), std::string::npos) << text;
    EXPECT_NE(text.find("=/home/a%20user/100%25"), std::string::npos) << text;

    // Contents without any entry still make a well-formed file, unlike the empty text refused
    // below.
    EXPECT_EQ(parseFaceCache(formatFaceCache({})), FaceCacheContents{});
}

// One good file changed in one place: each change makes the whole file unreadable.
TEST(FaceCacheFormat, AnythingButAWellFormedFileIsNoCache)
{
    const std::string good = formatFaceCache(sample());
    // Replaces the first match only, in a copy of the good text. When the string is not found the
    // result is an empty text, which the parser refuses as well, so only the expectation in here
    // tells that a row no longer tests what it says.
    const auto replaced = [&good](std::string_view from, std::string_view to) {
        std::string text = good;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? std::string() : text.replace(at, from.size(), to);
    };
    // Many rows sit just past a limit: 18446744073709551616 is 2 to the power of 64, and
    // -2147483649 is one below the lowest 32-bit integer. The garbage literal is split after
    // "\x7f" because the E of ELF would otherwise be read as another hex digit, and its length of
    // 10 is given because it contains NULs. The cut before the first "face " leaves whole lines,
    // so only the missing end line gives it away.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"truncated inside a line", good.substr(0, good.size() / 2)},
        {"truncated at a line's end", good.substr(0, good.find("face ") )},
        {"no line feed at the end", good.substr(0, good.size() - 1)},
        {"an older version", replaced("merivox2 faces 2", "merivox2 faces 1")},
        {"a newer version", replaced("merivox2 faces 2", "merivox2 faces 3")},
        {"garbage", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10)},
        {"a blank line", replaced("context HOME", "\ncontext HOME")},
        {"two blanks", replaced("context HOME ", "context HOME  ")},
        {"an unknown line", replaced("context HOME", "contexts HOME")},
        {"context after the dependencies", replaced("end of faces", "context LANG =C\nend of faces")},
        {"a dependency among the faces", replaced("end of faces", "depends =/x absent\nend of faces")},
        {"a value before any face", replaced("depends =/etc", "value size d 1\ndepends =/etc")},
        {"a face without its file", replaced("file =/usr/share/fonts/noto", "value =/usr/share/fonts/noto")},
        {"a relative path", replaced("depends =/etc/fonts/fonts.conf", "depends =etc/fonts/fonts.conf")},
        {"a text without its mark", replaced("=/root/.fonts", "/root/.fonts")},
        {"an escape of a plain byte", replaced("fonts.conf", "fonts%2Econf")},
        {"a lower-case escape", replaced("%C3%A9", "%c3%a9")},
        {"an escape cut short", replaced("%0A", "%0")},
        {"an escaped NUL", replaced("%0A", "%00")},
        {"a raw control byte", replaced("%01", "\x01")},
        {"a raw byte above ASCII", replaced("%C3%A9", "\xc3\xa9")},
        {"an unknown kind", replaced("folder 65024", "device 65024")},
        {"a state without its numbers", replaced("file 65024 676 2940 1675203848 12", "file 65024 676 2940")},
        {"an absent path with numbers", replaced("/root/.fonts absent", "/root/.fonts absent 1")},
        {"nanoseconds beyond a second", replaced("999999999", "1000000000")},
        {"a size with a sign", replaced("676 2940", "676 +2940")},
        {"a number past 64 bits", replaced("65024 676", "18446744073709551616 676")},
        {"a boolean that is 2", replaced("antialias b 1", "antialias b 2")},
        {"an integer past 32 bits", replaced("-2147483648", "-2147483649")},
        {"a real that is not a number", replaced("pixelsize d 1e-300", "pixelsize d nan")},
        {"an infinite real", replaced("pixelsize d 1e-300", "pixelsize d inf")},
        {"a real with junk after it", replaced("pixelsize d 1e-300", "pixelsize d 1e-300x")},
        {"an unknown value type", replaced("antialias b 1", "antialias x 1")},
        {"a matrix of three", replaced(" -0 0.33333333333333331", " -0")},
        {"an object name with a dot", replaced("value antialias", "value anti.alias")},
        {"an empty key", replaced("face =second", "face =")},
        {"the end twice", replaced("end of faces", "end of faces\nend of faces")},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(parseFaceCache(c.text).has_value()) << c.what << ":\n" << c.text;
}

TEST(FaceCacheFormat, HoldsAtMostItsBoundOfFaces)
{
    FaceCacheContents contents;
    // Exactly the bound, made of copies of one face, so equal keys do not make a file unreadable
    // either.
    contents.faces.resize(maximumCachedFaces, CachedFace{"key", 10, FileState{"/f"}, {}});
    EXPECT_TRUE(parseFaceCache(formatFaceCache(contents)).has_value());
    // One face more, and the whole file is refused instead of being read up to the bound.
    contents.faces.push_back(contents.faces.back());
    EXPECT_FALSE(parseFaceCache(formatFaceCache(contents)).has_value());
    EXPECT_FALSE(parseFaceCache(std::string(maximumCacheBytes + 1, '\n')).has_value());
}

}  // namespace
