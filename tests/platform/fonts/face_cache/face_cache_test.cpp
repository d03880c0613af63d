// The face cache with fontconfig and the fonts of the machine: a popup
// drawn from the cache is the popup fontconfig gives, and a cache that is
// missing, damaged, stale or not safely the user's only costs the time of
// asking fontconfig again.
#include "platform/fonts/face_cache/face_cache.h"
#include "platform/fonts/engine_face.h"
#include "platform/fonts/freetype_library.h"
#include "platform/fonts/font_pattern.h"
#include "platform/text/text_renderer.h"
#include "tests/support/fifo_guard.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace platform::text;

// Compares the font a popup gets through a face cache with the one fontconfig alone gives. A Popup
// opens this one request with or without a cache; the fixture notes the font file fontconfig
// picks, and warm() has a first popup write a cache into a scratch folder. The tests then alter
// that file, its folder or the environment, build a new FaceCache on it and check whether it is
// current, finds the face and still leads to the expected font. Variables they set are put back,
// as the request's key and the cache's place depend on them.
const platform::FontRequest systemFont{10, "", false, false};
const FontScale screen{96.0, 1.0};

// Takes the file from the values the face was opened with, and gives an empty string when they
// hold no file as text.
std::string fileOf(const FontFace& face)
{
    const auto file = ValueReading{face.values()}.text(object::file);
    return file ? std::string(*file) : std::string();
}

// A file that cannot be opened reads as an empty string, which the bad-cache test relies on for
// cases that never make the file it compares. Do not call it on a FIFO: opening one to read waits
// for a writer.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Overwrites in place, so a cache file changed this way keeps its inode, owner and mode and only
// its contents differ. The stream is a temporary, closed and flushed by the end of the statement.
void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// An engine that asks the cache (or, without one, fontconfig alone).
struct Popup {
    // The cache is handed over as a plain pointer and has to outlive the Popup, which is why the
    // tests declare it first. A failed engine leaves font null instead of crashing here.
    explicit Popup(FaceCache* cache)
    {
        TextEngine::Options options;
        options.faceCache = cache;
        engine = TextEngine::create(std::move(options));
        font = engine ? engine->openFont(systemFont, screen) : nullptr;
    }
    // Empty when no font was opened, which never equals expectedFile, since SetUp refuses an empty
    // one.
    std::string primaryFile() const { return font ? fileOf(font->primaryFace()) : std::string(); }

    std::unique_ptr<TextEngine> engine;
    // Got from engine and used only while engine lives.
    Font* font = nullptr;
};

// Public: the cases of a table spoil the fixture's cache through it.
class FaceCacheTest : public testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(scratchFolder.made());
        // Neither of the two levels exists yet; the first popup with a cache has to make both.
        folder = scratch + "/cache/merivox2";
        file = folder + "/faces";
        // The baseline is taken without a cache, so no fault in caching can get into it.
        expectedFile = Popup(nullptr).primaryFile();
        ASSERT_FALSE(expectedFile.empty());
    }

    // A first popup: fontconfig answers and the cache is written.
    void warm()
    {
        FaceCache cache(folder);
        // Requires that no good cache is there yet, so a second call in one test has to remove the
        // file first. A failing ASSERT leaves only this helper, not the test that called it.
        ASSERT_FALSE(cache.current());
        ASSERT_EQ(Popup(&cache).primaryFile(), expectedFile);
        // Asked of a new object, so the answer comes from the written file and not from what the
        // first cache still holds.
        ASSERT_TRUE(FaceCache(folder).current()) << readFile(file);
    }

    // Worked out anew at each call, because the locale variables are part of the key. The empty
    // rendering defaults have to match what a Popup asks with, or find() would miss.
    std::string key() const
    {
        return faceRequestKey(faceRequest(systemFont, screen), {});
    }

    // An unreadable file is reported as a failure and gives empty contents, without any face.
    FaceCacheContents contents() const
    {
        auto read = parseFaceCache(readFile(file));
        EXPECT_TRUE(read.has_value());
        return read.value_or(FaceCacheContents{});
    }

    // The first face's font file, as its values name it, made path.
    static void nameFontFile(FaceCacheContents& c, const std::string& path)
    {
        // Changes only the values the face is opened with, not the file state kept beside them in
        // faces[0].file. The cases set the two apart to make them agree or disagree.
        for (PatternValue& value : c.faces[0].values)
            if (value.object == object::file)
                value.text = path;
    }

    // Looks at the entry itself and not at a link's target. 0 stands for a path that cannot be
    // looked up.
    std::uint64_t inode(const std::string& path) const
    {
        struct stat info {};
        return lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    }

    testsupport::ScratchFolder scratchFolder{"face-cache"};
    const std::string& scratch = scratchFolder.path();
    std::string folder, file, expectedFile;
};

TEST_F(FaceCacheTest, AFaceDrawnFromTheCacheIsTheFaceFontconfigGives)
{
    // Latin from the primary face, Hebrew and a CJK character from fallbacks.
    const std::u32string text = U"Disk full? עברית 漢字";
    warm();
    Popup fontconfig(nullptr);
    {
        FaceCache warmed(folder);
        Popup filling(&warmed);  // the fallbacks' answers go in too
        ASSERT_NE(filling.font, nullptr);
        // The layout is thrown away; it is run so that the engine has to look for faces for the
        // Hebrew and the CJK characters.
        filling.engine->layout(*filling.font, text, {});
    }
    // Taken once the filling popup and its cache are gone, so that nothing they write can be
    // mistaken for a write by the popup under test.
    const std::uint64_t written = inode(file);
    FaceCache cache(folder);
    ASSERT_TRUE(cache.current());
    Popup cached(&cache);
    ASSERT_NE(fontconfig.font, nullptr);
    ASSERT_NE(cached.font, nullptr);

    const TextLayout expected = fontconfig.engine->layout(*fontconfig.font, text, {});
    const TextLayout shown = cached.engine->layout(*cached.font, text, {});
    EXPECT_EQ(inode(file), written) << "the cache was not used: it was written again";
    // Asserted, not just expected: the loop below uses one index for both lists.
    ASSERT_EQ(shown.glyphs.size(), expected.glyphs.size());
    std::vector<const FontFace*> faces;
    for (std::size_t i = 0; i < shown.glyphs.size(); ++i) {
        EXPECT_EQ(shown.glyphs[i].glyph, expected.glyphs[i].glyph) << i;
        EXPECT_EQ(shown.glyphs[i].x, expected.glyphs[i].x) << i;
        // Values are compared and not pointers, as each engine has face objects of its own.
        EXPECT_EQ(shown.glyphs[i].face->values(), expected.glyphs[i].face->values())
            << "glyph " << i << " from " << fileOf(*shown.glyphs[i].face);
        // Collects each face once, by its pointer. The three wanted below are the primary face and
        // one fallback each for Hebrew and CJK.
        if (std::find(faces.begin(), faces.end(), expected.glyphs[i].face) == faces.end())
            faces.push_back(expected.glyphs[i].face);
    }
    EXPECT_GE(faces.size(), 3u) << "the text should need two fallback faces";

    // Leaves a margin of two pixels on every side, matching the offset of 2, 2 given to
    // drawLayout.
    const int width = expected.width + 4, height = expected.height + 4;
    std::vector<std::uint32_t> one(static_cast<std::size_t>(width * height), 0xFFFFFFFF), two = one;
    // The last number is the length of a row in bytes: four for each 32-bit pixel.
    PixelBuffer first{one.data(), width, height, width * 4}, second{two.data(), width, height, width * 4};
    drawLayout(first, expected, 2, 2, opaque(0x000000));
    drawLayout(second, shown, 2, 2, opaque(0x000000));
    EXPECT_EQ(one, two);
    // Two buffers left white would be equal too, so some pixel has to have changed.
    EXPECT_NE(std::count(one.begin(), one.end(), 0xFFFFFFFF), width * height);
}

TEST_F(FaceCacheTest, IsWrittenPrivatelyAndAtomically)
{
    warm();
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    // The mask keeps the nine permission bits: the folder is for its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // lstat, so that a symbolic link to a good file would not pass as a regular file.
    ASSERT_EQ(lstat(file.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const auto entries = std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 1) << "a temporary file left";
    const FaceCacheContents read = contents();
    // Only the primary face was asked for, as no text was laid out that could need a fallback.
    ASSERT_EQ(read.faces.size(), 1u);
    EXPECT_EQ(read.faces[0].key, key());
    EXPECT_EQ(read.faces[0].file.path, expectedFile);
    EXPECT_FALSE(read.dependencies.empty());
}

// Each case spoils a warm cache its own way; the popup still gets the face
// fontconfig gives, and the cache is written again where it can be.
TEST_F(FaceCacheTest, ABadCacheOnlyCostsTime)
{
    struct Case {
        const char* what;
        std::function<void(FaceCacheTest&)> spoil;
        bool current;      // the cache is current all the same (only its face is not found)
        bool repaired;     // a good cache is there afterwards
        std::function<void(FaceCacheTest&)> undo = nullptr;
        bool found = false;  // its face is found, and then cannot be opened
    };
    // Rows that go through formatFaceCache() write a well-formed file again, so they test the
    // checks made on its contents and not the parser. Where the cache stays current, only the
    // lookup or the opening of the face fails, and fontconfig is asked for that one.
    const Case cases[] = {
        {"missing", [](FaceCacheTest& t) { unlink(t.file.c_str()); }, false, true},
        {"truncated", [](FaceCacheTest& t) { writeFile(t.file, readFile(t.file).substr(0, 300)); }, false, true},
        {"garbage", [](FaceCacheTest& t) { writeFile(t.file, std::string(5000, '\xff')); }, false, true},
        {"too large", [](FaceCacheTest& t) { writeFile(t.file, readFile(t.file) + std::string(maximumCacheBytes, 'x')); },
         false, true},
        {"a configuration file changed since",
         [](FaceCacheTest& t) {
             FaceCacheContents c = t.contents();
             // Makes the kept time later than the real one, so a check for files newer than the
             // cache would miss it; the state has to match exactly.
             c.dependencies.front().changedNanoseconds += 1;
             writeFile(t.file, formatFaceCache(c));
         },
         false, true},
        {"fontconfig's library replaced since (another version)",
         [](FaceCacheTest& t) {
             FaceCacheContents c = t.contents();
             // Found by a part of its path, since the folder and the version at the end of the
             // name differ between machines.
             auto library = std::ranges::find_if(c.dependencies, [](const FileState& state) {
                 return state.path.find("/libfontconfig.so") != std::string::npos;
             });
             // Ends only this lambda when it fails, which is enough to keep the line below from
             // using the end iterator.
             ASSERT_NE(library, c.dependencies.end()) << "fontconfig's library is no dependency";
             library->inode += 1;
             writeFile(t.file, formatFaceCache(c));
         },
         false, true},
        {"XDG_DATA_DIRS, where font folders may be, changed",
         [](FaceCacheTest&) { setenv("XDG_DATA_DIRS", "/nowhere", 1); }, false, false,
         [](FaceCacheTest&) { unsetenv("XDG_DATA_DIRS"); }},
        {"a font folder that has appeared since",
         [](FaceCacheTest& t) {
             FaceCacheContents c = t.contents();
             // A state made from a path alone says that nothing is there. The scratch folder does
             // exist, so the entry reads as a folder that has appeared.
             c.dependencies.push_back(FileState{t.scratch});
             writeFile(t.file, formatFaceCache(c));
         },
         false, true},
        {"another configuration place",
         [](FaceCacheTest&) { setenv("FONTCONFIG_PATH", "/nowhere", 1); }, false, false,
         [](FaceCacheTest&) { unsetenv("FONTCONFIG_PATH"); }},
        {"the font file gone",
         [](FaceCacheTest& t) {
             FaceCacheContents c = t.contents();
             const std::string copy = t.scratch + "/gone.ttf";
             writeFile(copy, readFile(t.expectedFile));
             // The state has to be taken while the copy still exists. It is then deleted, so the
             // kept state describes a file that is gone.
             c.faces[0].file = currentState(copy);
             nameFontFile(c, copy);
             writeFile(t.file, formatFaceCache(c));
             unlink(copy.c_str());
         },
         true, true},
        {"the font file not a file",
         [](FaceCacheTest& t) {
             FaceCacheContents c = t.contents();
             const std::string fifo = t.scratch + "/font-fifo";
             mkfifo(fifo.c_str(), 0600);
             // Taken from the FIFO itself, so nothing differs from what was kept; the face has to
             // be refused for what the file is, not for a change.
             c.faces[0].file = currentState(fifo);
             nameFontFile(c, fifo);
             writeFile(t.file, formatFaceCache(c));
         },
         true, true},
        {"a face that opens another file than the one kept",
         [](FaceCacheTest& t) {
             FaceCacheContents c = t.contents();
             const std::string fifo = t.scratch + "/font-fifo";
             mkfifo(fifo.c_str(), 0600);
             // The kept state still describes the real font, which has not changed. Only the
             // values lead elsewhere, so the lookup has to compare the two paths.
             nameFontFile(c, fifo);
             writeFile(t.file, formatFaceCache(c));
         },
         true, true},
        {"a face with two files",
         [](FaceCacheTest& t) {
             FaceCacheContents c = t.contents();
             PatternValue second;
             second.object = object::file;
             second.type = PatternValue::Type::text;
             second.text = "/dev/zero";
             // Put after the right file, so a check that stops at the first file value would
             // accept the face.
             c.faces[0].values.push_back(second);
             writeFile(t.file, formatFaceCache(c));
         },
         true, true},
        {"a matrix beyond any font's",
         [](FaceCacheTest& t) {
             FaceCacheContents c = t.contents();
             PatternValue matrix;
             matrix.object = object::matrix;
             matrix.type = PatternValue::Type::matrix;
             // 1e300 is finite and so passes the parser, and the lookup finds the face as well.
             // Opening it is what fails, hence the found mark on this row alone.
             matrix.reals[0] = 1e300, matrix.reals[3] = 1;
             c.faces[0].values.push_back(matrix);
             writeFile(t.file, formatFaceCache(c));
         },
         true, true, nullptr, true},
        {"a symbolic link",
         [](FaceCacheTest& t) {
             const std::string elsewhere = t.scratch + "/elsewhere";
             // The good cache lives on under the other name, so the link leads to valid contents
             // and is still not followed.
             rename(t.file.c_str(), elsewhere.c_str());
             ASSERT_EQ(symlink(elsewhere.c_str(), t.file.c_str()), 0);
         },
         false, true},
        {"a FIFO",
         [](FaceCacheTest& t) {
             unlink(t.file.c_str());
             mkfifo(t.file.c_str(), 0600);
         },
         false, true},
        {"a folder others may write into", [](FaceCacheTest& t) { chmod(t.folder.c_str(), 0777); }, false, false},
        {"a folder that cannot be made",
         [](FaceCacheTest& t) {
             // A path below a plain file cannot be made even by root, whom permissions alone would
             // not stop.
             writeFile(t.scratch + "/plain", "not a folder");
             t.folder = t.scratch + "/plain/merivox2";
             t.file = t.folder + "/faces";
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from an empty scratch folder, so copies, FIFOs and links of the one
        // before cannot matter.
        for (const auto& entry : std::filesystem::directory_iterator(scratch))
            std::filesystem::remove_all(entry.path());
        // Set again in each round, because a case may point both at another place.
        folder = scratch + "/cache/merivox2";
        file = folder + "/faces";
        warm();
        c.spoil(*this);
        // Read after the spoiling and before the popup. It is empty except in the symbolic link's
        // case, where it holds the moved cache.
        const std::string elsewhere = readFile(scratch + "/elsewhere");
        {
            FaceCache cache(folder);
            // Asked before the popup runs, as the popup may replace the cache with a good one.
            EXPECT_EQ(cache.current(), c.current);
            EXPECT_EQ(cache.find(key()) != nullptr, c.found);
            EXPECT_EQ(Popup(&cache).primaryFile(), expectedFile);
        }
        // Only after the popup, which has to see the changed environment, and before the new cache
        // below, which has to see the usual one.
        if (c.undo)
            c.undo(*this);
        struct stat info {};
        if (c.repaired) {
            // lstat again: the link or the FIFO has to have been replaced by a regular file, not
            // written through.
            ASSERT_EQ(lstat(file.c_str(), &info), 0);
            EXPECT_TRUE(S_ISREG(info.st_mode));
            FaceCache again(folder);
            EXPECT_TRUE(again.current());
            EXPECT_NE(again.find(key()), nullptr);
        }
        // Written over, never through: a link's target stays as it was.
        EXPECT_EQ(readFile(scratch + "/elsewhere"), elsewhere);
    }
}

// A FIFO nobody writes to, in place of the cache file or of the font file a
// current cache names: the popup does not wait on it.
TEST_F(FaceCacheTest, AFifoInPlaceOfAFileIsNotWaitedOn)
{
    warm();
    unlink(file.c_str());
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    // Starts as true, so the false expected below has to come from the call.
    bool current = true;
    EXPECT_TRUE(testsupport::returnsDespiteFifo(file, [&] { current = FaceCache(folder).current(); }));
    EXPECT_FALSE(current);

    // A current cache whose font file has become a FIFO since it was checked:
    // the face is found, and opening it fails at once.
    unlink(file.c_str());
    // Run again to have a good cache to alter; the FIFO had to be removed first.
    warm();
    const std::string copy = scratch + "/copy.ttf";
    writeFile(copy, readFile(expectedFile));
    FaceCacheContents c = contents();
    // State and values both name the copy, so the cache is current and its face is found until the
    // copy is swapped.
    c.faces[0].file = currentState(copy);
    nameFontFile(c, copy);
    writeFile(file, formatFaceCache(c));
    FaceCache cache(folder);
    // Points into the cache, which has to stay alive until the face has been tried. The lookup
    // comes before the swap, so it still sees a regular file.
    const CachedFace* found = cache.find(key());
    ASSERT_NE(found, nullptr);
    unlink(copy.c_str());
    ASSERT_EQ(mkfifo(copy.c_str(), 0600), 0);
    // The face is opened directly, without an engine, so the test needs a FreeType library of its
    // own.
    const auto freetype = FreeTypeLibrary::create();
    ASSERT_NE(freetype, nullptr);
    bool opened = true;
    EXPECT_TRUE(testsupport::returnsDespiteFifo(copy, [&] {
        opened = EngineFace::open(freetype->library(), found->values, found->askedPixels) != nullptr;
    }));
    EXPECT_FALSE(opened);
}

TEST_F(FaceCacheTest, AFolderOfAnotherUserIsNotUsed)
{
    warm();
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give the folder away";
    // Any user id but root's would do. The file inside still belongs to root, so the folder's
    // owner alone has to be enough for a refusal.
    ASSERT_EQ(chown(folder.c_str(), 4242, 4242), 0);
    EXPECT_FALSE(FaceCache(folder).current());
    // The folder is given back before the file is given away, so that each owner is tested by
    // itself.
    ASSERT_EQ(chown(folder.c_str(), 0, 0), 0);
    ASSERT_EQ(chown(file.c_str(), 4242, 4242), 0);
    EXPECT_FALSE(FaceCache(folder).current());
}

// Root's popup run with a user's HOME or XDG_CACHE_HOME (sudo -E, su -m)
// makes nothing in the user's folders: a folder of root's there would keep
// the user's own popups from ever writing their cache. In folders of the
// effective user's, the missing ones are made as before.
TEST_F(FaceCacheTest, NothingIsMadeInAFolderOfAnotherUser)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder away";
    // Paths under scratch, where home is HOME.
    const struct {
        const char* what;
        const char* cacheHome;  // XDG_CACHE_HOME, or unset
        const char* made;       // folders made before the popup, in order
        const char* givenAway;  // the folder owned by another user
        const char* cache;      // the cache folder the popup makes and uses
        const char* notMade;    // a folder the popup must not make
    } cases[] = {
        {"another user's home without ~/.cache", nullptr, "/home", "/home", nullptr, "/home/.cache"},
        {"another user's ~/.cache", nullptr, "/home /home/.cache", "/home/.cache", nullptr, "/home/.cache/merivox2"},
        {"another user's XDG_CACHE_HOME", "/xdg", "/home /xdg", "/xdg", nullptr, "/xdg/merivox2"},
        {"our own home without ~/.cache", nullptr, "/home", nullptr, "/home/.cache/merivox2", nullptr},
        {"our own XDG_CACHE_HOME in another user's home", "/home/xdg", "/home /home/xdg", "/home",
         "/home/xdg/merivox2", "/home/.cache"},
    };
    const char* savedCache = std::getenv("XDG_CACHE_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copies, because a later setenv may invalidate what getenv returned. The pointers are
    // afterwards only tested for null, which tells an unset variable from an empty one.
    const std::string cacheBefore = savedCache ? savedCache : "", homeBefore = savedHome ? savedHome : "";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : std::filesystem::directory_iterator(scratch))
            std::filesystem::remove_all(entry.path());
        std::istringstream made(c.made);
        for (std::string place; made >> place;)
            ASSERT_EQ(mkdir((scratch + place).c_str(), 0755), 0) << place;
        if (c.givenAway) {
            // Permissions do not stop root from making folders here, so if nothing appears it is
            // because the owner was looked at.
            ASSERT_EQ(chown((scratch + c.givenAway).c_str(), 4242, 4242), 0);
        }
        if (c.cacheHome) {
            setenv("XDG_CACHE_HOME", (scratch + c.cacheHome).c_str(), 1);
        } else {
            unsetenv("XDG_CACHE_HOME");
        }
        setenv("HOME", (scratch + "/home").c_str(), 1);
        {
            // The folder is worked out only now, from the two variables just set.
            FaceCache cache(FaceCache::userFolder());
            // Expected in every row: where no cache can be kept, fontconfig's answer is used.
            EXPECT_EQ(Popup(&cache).primaryFile(), expectedFile);
        }
        struct stat info {};
        if (c.notMade) {
            // A failing lstat means that the folder was not made.
            EXPECT_NE(lstat((scratch + c.notMade).c_str(), &info), 0) << c.notMade;
        }
        if (c.cache) {
            ASSERT_EQ(lstat((scratch + c.cache).c_str(), &info), 0) << c.cache;
            EXPECT_EQ(info.st_uid, geteuid());
            // More than an empty folder: a cache was written there and is good to use.
            EXPECT_TRUE(FaceCache(scratch + c.cache).current());
        }
    }
    savedCache ? setenv("XDG_CACHE_HOME", cacheBefore.c_str(), 1) : unsetenv("XDG_CACHE_HOME");
    savedHome ? setenv("HOME", homeBefore.c_str(), 1) : unsetenv("HOME");
}

TEST_F(FaceCacheTest, AnotherLocaleIsAnotherRequest)
{
    warm();
    const char* before = std::getenv("LC_ALL");
    // The text is copied before setenv can change it, and an unset variable stays apart from an
    // empty one.
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    const std::string japanese = key();
    {
        FaceCache cache(folder);
        // The locale belongs to the key and not to the cache's context, so the cache as a whole
        // stays current and only the lookup misses.
        EXPECT_TRUE(cache.current());
        EXPECT_EQ(cache.find(japanese), nullptr);
        // A temporary that asks for the font under the Japanese locale and is gone at once; it is
        // there to have its answer stored.
        Popup{&cache};
    }
    saved ? setenv("LC_ALL", saved->c_str(), 1) : unsetenv("LC_ALL");
    FaceCache both(folder);
    // Both requests are found, so the second answer was added to the file and did not replace the
    // first.
    EXPECT_NE(both.find(japanese), nullptr);
    EXPECT_NE(both.find(key()), nullptr);
}

TEST(FaceCacheFolder, FollowsTheUsersCacheHome)
{
    // XDG_CACHE_HOME counts only as an absolute path; when unset, empty or relative it gives way
    // to .cache under HOME. HOME has to be absolute too, and with neither usable the result is an
    // empty string, not a path relative to the working folder.
    const struct {
        const char* cacheHome;
        const char* home;
        const char* folder;
    } cases[] = {
        {"/x/cache", "/home/a", "/x/cache/merivox2"},
        {nullptr, "/home/a", "/home/a/.cache/merivox2"},
        {"", "/home/a", "/home/a/.cache/merivox2"},
        {"relative", "/home/a", "/home/a/.cache/merivox2"},
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
        {"relative", "also-relative", ""},
    };
    const char* savedCache = std::getenv("XDG_CACHE_HOME");
    const char* savedHome = std::getenv("HOME");
    const std::string cacheBefore = savedCache ? savedCache : "", homeBefore = savedHome ? savedHome : "";
    for (const auto& c : cases) {
        c.cacheHome ? setenv("XDG_CACHE_HOME", c.cacheHome, 1) : unsetenv("XDG_CACHE_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(FaceCache::userFolder(), c.folder) << (c.cacheHome ? c.cacheHome : "unset") << ", "
                                                     << (c.home ? c.home : "unset");
    }
    savedCache ? setenv("XDG_CACHE_HOME", cacheBefore.c_str(), 1) : unsetenv("XDG_CACHE_HOME");
    savedHome ? setenv("HOME", homeBefore.c_str(), 1) : unsetenv("HOME");
    // No folder, no cache: fontconfig answers.
    FaceCache none("");
    EXPECT_FALSE(none.current());
    // There is no fixture here and so no expected file; any font at all will do.
    EXPECT_FALSE(Popup(&none).primaryFile().empty());
}

}  // namespace

// A request's key changes with everything fontconfig's answer depends on
// besides its configuration, and with nothing else.
TEST(FaceRequestKey, ChangesWithWhatTheAnswerDependsOn)
{
    FaceRequest request;
    request.family = "sans-serif";
    request.size = 10;
    RenderingDefaults defaults;
    defaults.antialias = true;
    defaults.hintStyle = hintFull;
    // The base sets antialias and the hint style and leaves the other defaults unset, so a row can
    // change a value, set one or take one away.
    const std::string base = faceRequestKey(request, defaults);
    EXPECT_EQ(faceRequestKey(request, defaults), base) << "the same request is the same key";

    // Setting an option to false and leaving it unset have to give two different keys, as the two
    // antialias rows show. The size of 10.000001 needs a key that keeps more digits than usual
    // printing does.
    const struct {
        const char* what;
        std::function<void(FaceRequest&, RenderingDefaults&)> change;
    } changes[] = {
        {"family", [](FaceRequest& r, RenderingDefaults&) { r.family = "serif"; }},
        {"family's case", [](FaceRequest& r, RenderingDefaults&) { r.family = "Sans-Serif"; }},
        {"a family that looks like the next field",
         [](FaceRequest& r, RenderingDefaults&) { r.family = "sans-serif;bold=1:1;"; }},
        {"bold", [](FaceRequest& r, RenderingDefaults&) { r.bold = true; }},
        {"italic", [](FaceRequest& r, RenderingDefaults&) { r.italic = true; }},
        {"dpi", [](FaceRequest& r, RenderingDefaults&) { r.dpi = 120; }},
        {"scale", [](FaceRequest& r, RenderingDefaults&) { r.scale = 1.25; }},
        {"size", [](FaceRequest& r, RenderingDefaults&) { r.size = 10.000001; }},
        {"size in pixels", [](FaceRequest& r, RenderingDefaults&) { r.sizeInPixels = true; }},
        {"a fallback's character", [](FaceRequest& r, RenderingDefaults&) { r.character = U'\u05e9'; }},
        {"antialias off", [](FaceRequest&, RenderingDefaults& d) { d.antialias = false; }},
        {"antialias unset", [](FaceRequest&, RenderingDefaults& d) { d.antialias.reset(); }},
        {"hint style", [](FaceRequest&, RenderingDefaults& d) { d.hintStyle = hintSlight; }},
        {"hinting", [](FaceRequest&, RenderingDefaults& d) { d.hinting = false; }},
        {"autohint", [](FaceRequest&, RenderingDefaults& d) { d.autohint = true; }},
        {"embolden", [](FaceRequest&, RenderingDefaults& d) { d.embolden = false; }},
        {"subpixel order", [](FaceRequest&, RenderingDefaults& d) { d.rgba = 1; }},
        {"LCD filter", [](FaceRequest&, RenderingDefaults& d) { d.lcdFilter = 1; }},
        {"minspace", [](FaceRequest&, RenderingDefaults& d) { d.minspace = false; }},
        {"render", [](FaceRequest&, RenderingDefaults& d) { d.render = true; }},
        {"glyph memory", [](FaceRequest&, RenderingDefaults& d) { d.maxGlyphMemory = 1 << 20; }},
    };
    std::vector<std::string> keys{base};
    for (const auto& c : changes) {
        // Fresh copies for each row, so that the changes do not add up.
        FaceRequest r = request;
        RenderingDefaults d = defaults;
        c.change(r, d);
        const std::string key = faceRequestKey(r, d);
        // Compared with all keys so far and not just the base, so two different changes may not
        // share a key either.
        EXPECT_EQ(std::count(keys.begin(), keys.end(), key), 0) << c.what << ": " << key;
        keys.push_back(key);
    }
}

TEST(FaceRequestKey, ChangesWithTheLocaleSettings)
{
    const FaceRequest request{"sans-serif"};
    const char* names[] = {"FC_LANG", "LC_ALL", "LC_CTYPE", "LANG"};
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
    // All five are saved and unset first, so that the machine's own locale cannot colour the base
    // key. LC_MESSAGES is among them only for the check near the end.
    for (const char* name : {"FC_LANG", "LC_ALL", "LC_CTYPE", "LANG", "LC_MESSAGES"}) {
        const char* value = std::getenv(name);
        saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        unsetenv(name);
    }
    std::vector<std::string> keys{faceRequestKey(request, {})};
    for (const char* name : names) {
        // Set, then empty (set but empty is not unset), each in turn.
        for (const char* value : {"ja_JP.UTF-8", ""}) {
            setenv(name, value, 1);
            const std::string key = faceRequestKey(request, {});
            // Four variables with two values each and the base make nine different keys. The same
            // locale set through LC_ALL and through LANG therefore gives two keys: the key tells
            // which variable holds it.
            EXPECT_EQ(std::count(keys.begin(), keys.end(), key), 0) << name << "=" << value;
            keys.push_back(key);
        }
        unsetenv(name);
        // Back to the base key, so nothing of one variable carries over into the next one's turn.
        EXPECT_EQ(faceRequestKey(request, {}), keys.front()) << name << " unset again";
    }
    // Other settings are not the key's business.
    setenv("LC_MESSAGES", "de_DE.UTF-8", 1);
    EXPECT_EQ(faceRequestKey(request, {}), keys.front()) << "LC_MESSAGES";
    unsetenv("LC_MESSAGES");
    // Variables that were unset are unset again and not left empty, which would be another key.
    for (const auto& [name, value] : saved)
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
}
