#include "platform/fonts/face_cache/face_cache.h"
#include "platform/fonts/matching/font_matcher.h"
#include "platform/files/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::text {
namespace {

constexpr const char* cacheFileName = "faces";
// A configuration file changed this recently may have been read half-written.
constexpr std::int64_t settleSeconds = 5;

// Where fontconfig finds its configuration and fonts (XDG_DATA_DIRS: the
// font folders a configuration names relative to the data folders).
constexpr const char* locationSettings[] = {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME",
                                            "XDG_CONFIG_HOME", "XDG_DATA_HOME",   "XDG_DATA_DIRS",      "XDG_CACHE_HOME"};
// What chooses the languages a request is matched for.
constexpr const char* localeSettings[] = {"FC_LANG", "LC_ALL", "LC_CTYPE", "LANG"};

std::optional<std::string> setting(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

std::vector<std::pair<std::string, std::optional<std::string>>> currentContext()
{
    // fontconfig's version is not asked (that would load it): its library
    // file is one of the dependencies instead.
    std::vector<std::pair<std::string, std::optional<std::string>>> context;
    for (const char* name : locationSettings)
        context.emplace_back(name, setting(name));
    return context;
}

bool absolute(const std::optional<std::string>& path)
{
    return path && !path->empty() && (*path)[0] == '/';
}

// The folder name in parent, opened without following a link, when it is
// the user's own and nobody else may write into it.
int openOwnFolder(int parent, const char* name)
{
    const int folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return -1;
    struct stat info {};
    if (fstat(folder, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()
        || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        close(folder);
        return -1;
    }
    return folder;
}

// The folder at path (through links: a user may keep ~/.cache elsewhere)
// when it belongs to the effective user. A home or cache folder of someone
// else's (root's popup run with a user's HOME, by sudo -E or su -m) gets
// nothing of ours in it: a folder made there would be root's, and the
// user's own popups could never write their cache again.
int openFolderOfOurs(const std::string& path)
{
    const int folder = open(path.empty() ? "/" : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return -1;
    struct stat info {};
    if (fstat(folder, &info) != 0 || info.st_uid != geteuid()) {
        close(folder);
        errno = EPERM;
        return -1;
    }
    return folder;
}

std::pair<std::string, std::string> splitPath(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return {".", path};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

// The cache folder at path, made first when create is set: made only in a
// folder of the effective user's, and its parent (~/.cache, say) made when
// missing only in a folder of theirs too (the home).
int openCacheFolder(const std::string& path, bool create)
{
    const auto [parentPath, name] = splitPath(path);
    int parent = openFolderOfOurs(parentPath);
    if (parent < 0 && errno == ENOENT && create) {
        const auto [homePath, parentName] = splitPath(parentPath);
        const int home = openFolderOfOurs(homePath);
        if (home < 0)
            return -1;
        mkdirat(home, parentName.c_str(), 0700);
        parent = openOwnFolder(home, parentName.c_str());
        close(home);
    }
    if (parent < 0)
        return -1;
    if (create)
        mkdirat(parent, name.c_str(), 0700);
    const int folder = openOwnFolder(parent, name.c_str());
    close(parent);
    return folder;
}

std::optional<std::string> readCacheFile(const std::string& folderPath)
{
    const int folder = openCacheFolder(folderPath, false);
    if (folder < 0)
        return std::nullopt;
    // Not through a link, and without waiting on a FIFO someone put there.
    struct stat info {};
    const int file = files::openRegularFile(folder, cacheFileName, O_NOFOLLOW, &info);
    close(folder);
    if (file < 0)
        return std::nullopt;
    std::optional<std::string> text;
    if (info.st_uid == geteuid()
        && static_cast<std::uint64_t>(info.st_size) <= maximumCacheBytes) {
        text.emplace();
        char buffer[16384];
        for (;;) {
            const ssize_t got = read(file, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0 || text->size() + static_cast<std::size_t>(got) > maximumCacheBytes) {
                text.reset();
                break;
            }
            if (got == 0)
                break;
            text->append(buffer, static_cast<std::size_t>(got));
        }
    }
    close(file);
    return text;
}

bool writeAll(int file, const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t put = write(file, text.data() + written, text.size() - written);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        written += static_cast<std::size_t>(put);
    }
    return true;
}

// The file replaced as a whole: readers see the old one or the new one.
void writeCacheFile(const std::string& folderPath, const std::string& text)
{
    const int folder = openCacheFolder(folderPath, true);
    if (folder < 0)
        return;
    const std::string temporary = std::string(cacheFileName) + ".new." + std::to_string(getpid());
    const int file = openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file >= 0) {
        const bool written = writeAll(file, text);
        if (close(file) != 0 || !written || renameat(folder, temporary.c_str(), folder, cacheFileName) != 0)
            unlinkat(folder, temporary.c_str(), 0);
    }
    close(folder);
}

void addPath(void* context, const char* path, int configurationFile)
{
    auto& paths = *static_cast<std::vector<std::string>*>(context);
    paths.emplace_back(path);
    // A file added beside a configuration file (local.conf, a new conf.d
    // entry) changes its folder.
    if (const std::size_t slash = paths.back().find_last_of('/');
        configurationFile && slash != std::string::npos && slash > 0)
        paths.push_back(paths.back().substr(0, slash));
}

// Everything the current configuration's answers depend on.
std::vector<std::string> dependencyPaths(const MxFontMatcher& matcher)
{
    std::vector<std::string> paths;
    matcher.dependencies(&paths, addPath);
    // The user's places that the usual configuration reads when they are there.
    const auto home = setting("HOME");
    auto config = setting("XDG_CONFIG_HOME");
    if (!absolute(config) && absolute(home))
        config = *home + "/.config";
    if (absolute(config))
        for (const char* place : {"/fontconfig", "/fontconfig/fonts.conf", "/fontconfig/conf.d"})
            paths.push_back(*config + place);
    if (absolute(home))
        for (const char* place : {"/.fonts.conf", "/.fonts.conf.d", "/.fonts"})
            paths.push_back(*home + place);
    std::vector<std::string> unique;
    std::set<std::string> seen;
    for (auto& path : paths)
        if (!path.empty() && path[0] == '/' && seen.insert(path).second)
            unique.push_back(std::move(path));
    return unique;
}

bool settled(const FileState& state, std::int64_t now)
{
    return state.kind == FileState::Kind::absent
           || (state.changedSeconds <= now - settleSeconds && state.changedSeconds <= now);
}

}  // namespace

FaceCache::FaceCache(std::string cacheFolder) : folder(std::move(cacheFolder))
{
    if (folder.empty())
        return;
    if (auto text = readCacheFile(folder))
        contents = parseFaceCache(*text);
    if (!contents || contents->context != currentContext())
        return;
    isCurrent = std::ranges::all_of(contents->dependencies,
                                    [](const FileState& state) { return currentState(state.path) == state; });
}

std::string FaceCache::userFolder()
{
    const auto cache = setting("XDG_CACHE_HOME");
    if (absolute(cache))
        return *cache + "/merivox2";
    const auto home = setting("HOME");
    if (absolute(home))
        return *home + "/.cache/merivox2";
    return {};
}

namespace {

// The face opens the file whose state was kept, and only that one.
bool opensItsOwnFile(const CachedFace& face)
{
    int files = 0;
    for (const PatternValue& value : face.values)
        if (value.object == object::file && (value.type != PatternValue::Type::text || value.text != face.file.path
                                        || ++files > 1))
            return false;
    return files == 1;
}

}  // namespace

const CachedFace* FaceCache::find(const std::string& key) const
{
    if (!isCurrent)
        return nullptr;
    for (const CachedFace& face : contents->faces)
        if (face.key == key)
            return face.file.kind == FileState::Kind::file && opensItsOwnFile(face)
                           && currentState(face.file.path) == face.file
                       ? &face
                       : nullptr;
    return nullptr;
}

void FaceCache::remember(CachedFace face)
{
    const MxFontMatcher* matcher = fontMatcher();
    if (folder.empty() || !matcher)
        return;
    FaceCacheContents updated;
    updated.context = currentContext();
    for (const std::string& path : dependencyPaths(*matcher))
        updated.dependencies.push_back(currentState(path));
    if (isCurrent && contents && contents->dependencies == updated.dependencies)
        for (CachedFace& known : contents->faces)
            if (known.key != face.key)
                updated.faces.push_back(std::move(known));
    updated.faces.push_back(std::move(face));
    if (updated.faces.size() > maximumCachedFaces)
        updated.faces.erase(updated.faces.begin(),
                            updated.faces.begin() + static_cast<std::ptrdiff_t>(updated.faces.size() - maximumCachedFaces));
    contents = std::move(updated);
    isCurrent = true;
    const std::int64_t now = std::time(nullptr);
    if (!settled(contents->faces.back().file, now)
        || !std::ranges::all_of(contents->dependencies, [now](const FileState& state) { return settled(state, now); }))
        return;
    writeCacheFile(folder, formatFaceCache(*contents));
}

FaceCache& userFaceCache()
{
    static FaceCache cache(FaceCache::userFolder());
    return cache;
}

namespace {

// A field of the key: its name, then its text's length and the text, so that
// no text can end a field early.
void addField(std::string& key, std::string_view name, std::string_view text)
{
    key += name;
    key += '=';
    key += std::to_string(text.size());
    key += ':';
    key += text;
    key += ';';
}

std::string real(double value)
{
    char digits[40];
    std::snprintf(digits, sizeof digits, "%.17g", value);
    return digits;
}

// The name fontconfig gives the program: the last part of the executable's path.
std::string programName()
{
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0)
        return {};
    path.resize(static_cast<std::size_t>(length));
    return path.substr(path.find_last_of('/') + 1);
}

}  // namespace

std::string faceRequestKey(const FaceRequest& request, const RenderingDefaults& defaults)
{
    std::string key;
    addField(key, "family", request.family);
    addField(key, "bold", request.bold ? "1" : "0");
    addField(key, "italic", request.italic ? "1" : "0");
    addField(key, "dpi", real(request.dpi));
    addField(key, "scale", real(request.scale));
    addField(key, request.sizeInPixels ? "pixels" : "points", real(request.size));
    addField(key, "character", std::to_string(static_cast<std::uint32_t>(request.character)));
    for (const PatternValue& value : defaultValues(defaults))
        addField(key, value.object, std::to_string(value.integer));
    static const std::string program = programName();
    addField(key, "program", program);
    for (const char* name : localeSettings) {
        const auto value = setting(name);
        addField(key, name, value ? "=" + *value : "!");
    }
    return key;
}

FileState fontFileState(const std::vector<PatternValue>& values)
{
    const auto file = ValueReading{values}.text(object::file);
    if (!file || file->empty())
        return {};
    return currentState(std::string(*file));
}

}  // namespace platform::text
