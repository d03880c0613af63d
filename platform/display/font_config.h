// fontconfig made ready for the popup's few faces, on a thread of its own
// while a graphical display connects to its server: the system's and the user's configuration
// and the font caches, as FcInit reads them, without the catalogue of
// optional configuration files that FcInit also parses (a popup never lists
// them) and without looking at the font folders again while the popup runs.
#pragma once

#include <thread>

namespace platform {

class FontConfigLoad {
public:
    FontConfigLoad();
    ~FontConfigLoad();
    FontConfigLoad(const FontConfigLoad&) = delete;
    FontConfigLoad& operator=(const FontConfigLoad&) = delete;

    // Waits until fontconfig is ready (loading it here when no thread could
    // be started); false when it cannot be used at all.
    bool wait();

private:
    std::thread loader;
    bool waited = false;
    bool loaded = false;
};

// The loading itself, also for the thread, once per process and before any
// other use of fontconfig: makes the configuration fontconfig's current one.
bool loadFontConfig();

}  // namespace platform
