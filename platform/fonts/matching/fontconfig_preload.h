// Preloading fontconfig: the popup's faces made ready on a thread of its
// own while a graphical display connects to its server. When the user's
// face cache is current (face_cache.h), reading it is all it takes:
// fontconfig is not loaded at all
// unless a request or a character the cache does not hold asks for it
// later. Otherwise the font matcher (font_matcher.h) and fontconfig are
// loaded, with the system's and the user's configuration and the font
// caches as FcInit reads them, without the catalogue of optional
// configuration files that FcInit also parses (a popup never lists them)
// and without looking at the font folders again while the popup runs.
// Under a limit on address space there is no thread: fontconfig is loaded
// when the faces are first needed, and only with room to spare.
#pragma once

#include <thread>

namespace platform {

class FontConfigPreload {
public:
    // Where the face cache is read: on the thread, for a display whose
    // connection takes long enough to hide it (X11's round trips), or at
    // once, without a thread when it is current (a thread that has little
    // to run beside costs more than it saves: Wayland's one round trip).
    enum class CacheReading { onTheThread, atOnce };
    explicit FontConfigPreload(CacheReading reading);
    ~FontConfigPreload();
    FontConfigPreload(const FontConfigPreload&) = delete;
    FontConfigPreload& operator=(const FontConfigPreload&) = delete;

    // Waits until the faces can be asked for (doing the work here when no
    // thread could be started); false when fontconfig cannot be used at all.
    bool wait();

private:
    // A current face cache, else fontconfig loaded.
    static bool facesReady();

    std::thread loader;
    bool waited = false;
    bool loaded = false;
};

// The loading itself, also for the thread: the font matcher, and the
// configuration made fontconfig's current one (once per process, before any
// other use of fontconfig). False when either cannot be had.
bool loadFontConfig();

}  // namespace platform
