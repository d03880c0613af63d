// Arbitrary bytes as the face cache's file: parsed, and what parses is
// written and read back to the very same contents; then the same bytes
// read by the cache from its folder, and every face they name looked for.
// The environment is fixed, so that a file can be current: its context
// lines name HOME=/nonexistent/merivox2-fuzz and every other setting unset.
// "@FONT@" in the input stands for the text of a font file's path and
// "@STATE@" for that file's state now, so that a face can be found.
#include "platform/fonts/face_cache/face_cache.h"
#include "platform/fonts/face_cache/face_cache_format.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace platform::text;

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// Made for the run and removed at its end (by exit, after the statics that
// name it are gone: the name is kept here).
char scratchTop[] = "/tmp/fuzz-face-cache-XXXXXX";

struct Scratch {
    std::string folder;  // the cache's folder
    std::string font;    // a file a face may name
    std::string fontText;
    std::string fontState;
};

std::string stateWords(const FileState& state)
{
    return "file " + std::to_string(state.device) + ' ' + std::to_string(state.inode) + ' ' + std::to_string(state.size)
           + ' ' + std::to_string(state.changedSeconds) + ' ' + std::to_string(state.changedNanoseconds);
}

const Scratch& scratch()
{
    static const Scratch made = [] {
        for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "XDG_CONFIG_HOME",
                                 "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CACHE_HOME"})
            unsetenv(name);
        setenv("HOME", "/nonexistent/merivox2-fuzz", 1);
        require(mkdtemp(scratchTop) != nullptr, "a scratch folder");
        std::atexit([] { std::filesystem::remove_all(scratchTop); });
        const std::string name = scratchTop;
        Scratch s;
        s.folder = std::string(name) + "/merivox2";
        require(mkdir(s.folder.c_str(), 0700) == 0, "the cache folder");
        s.font = std::string(name) + "/font.ttf";
        std::ofstream(s.font, std::ios::binary) << "not read: the cache only names it";
        s.fontText = "=" + s.font;  // no byte of the path needs escaping
        s.fontState = stateWords(currentState(s.font));
        return s;
    }();
    return made;
}

std::string substituted(std::string_view input, const Scratch& s)
{
    std::string text;
    for (std::size_t i = 0; i < input.size();) {
        if (input.substr(i, 6) == "@FONT@") {
            text += s.fontText;
            i += 6;
        } else if (input.substr(i, 7) == "@STATE@") {
            text += s.fontState;
            i += 7;
        } else {
            text += input[i++];
        }
    }
    return text;
}

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Scratch& s = scratch();
    const std::string text = substituted(std::string_view(reinterpret_cast<const char*>(data), size), s);

    const auto parsed = parseFaceCache(text);
    if (parsed) {
        require(parsed->faces.size() <= maximumCachedFaces, "at most the bound of faces");
        require(parsed->dependencies.size() <= maximumDependencies, "at most the bound of dependencies");
        for (const CachedFace& face : parsed->faces)
            require(face.values.size() <= maximumFaceValues, "at most the bound of values");
        const std::string formatted = formatFaceCache(*parsed);
        const auto again = parseFaceCache(formatted);
        require(again.has_value(), "what was read is written readably");
        require(*again == *parsed, "what was read is written back the same");
    }

    writeFile(s.folder + "/faces", text);
    const FaceCache cache(s.folder);
    require(!cache.current() || parsed, "only a file that parses is current");
    if (parsed)
        for (const CachedFace& face : parsed->faces)
            if (const CachedFace* found = cache.find(face.key)) {
                require(found->key == face.key, "the face found is the one asked for");
                require(found->file.path == s.font || currentState(found->file.path) == found->file,
                        "a face found names a file as it is now");
            }
    require(cache.find("") == nullptr || (parsed && !parsed->faces.empty()), "nothing found in no faces");
    return 0;
}
