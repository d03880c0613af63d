// A small per-user cache of what face requests resolved to, so that a popup
// whose faces are in it starts without reading fontconfig's configuration
// at all. Each answer is kept with what it depends on: the settings that
// tell fontconfig where its configuration is, the state of every
// configuration file and folder and every font folder it read (and of the
// user's configuration places it would read were they there), and the state
// of the font file itself. When anything differs, or the file is missing,
// unreadable, malformed or not a plain file of the user's, the engine asks
// fontconfig as it always has and writes the answer back. A bad cache only
// costs the time fontconfig takes: all it can choose is which font file is
// opened, and that one must still be the very file fontconfig chose.
//
// The file is "faces" in $XDG_CACHE_HOME/merivox2 (else ~/.cache/merivox2),
// a folder of mode 0700, written 0600 and atomically (a new file renamed over
// the old one).
#pragma once

#include "platform/fonts/face_cache/face_cache_format.h"
#include "platform/fonts/face_request.h"

#include <optional>
#include <string>

namespace platform::text {

class FaceCache {
public:
    // The cache in folder; an empty folder is no cache at all. Reads it now.
    explicit FaceCache(std::string folder);

    // $XDG_CACHE_HOME/merivox2 where XDG_CACHE_HOME is an absolute path, else
    // $HOME/.cache/merivox2; empty when neither is set.
    static std::string userFolder();

    // Whether the file was read and nothing it depends on has changed: the
    // faces it holds are what fontconfig would answer now.
    bool current() const { return isCurrent; }

    // The face a request's key resolved to, while the cache is current and
    // its font file is still the one fontconfig chose.
    const CachedFace* find(const std::string& key) const;

    // What fontconfig (loaded as the current configuration through the
    // font matcher) has just answered: kept with the configuration's state
    // now, and the file written. Nothing is written while something it depends on is being
    // changed (changed in the last few seconds).
    void remember(CachedFace face);

private:
    std::string folder;
    std::optional<FaceCacheContents> contents;
    bool isCurrent = false;
};

// The user's cache (userFolder()), made on first use, once per process.
FaceCache& userFaceCache();

// A request's key: everything fontconfig's answer to it depends on besides
// the configuration: the request's fields, the display's rendering defaults,
// the program's name (a configuration may match on it) and the locale
// settings fontconfig takes its default languages from.
std::string faceRequestKey(const FaceRequest& request, const RenderingDefaults& defaults);

// The state of the font file a match's values name.
FileState fontFileState(const std::vector<PatternValue>& values);

}  // namespace platform::text
