/*
 * Turns an address inside the calling object into a neighbouring module's path, has loadModule
 * check and load that file, then looks up the entry point.
 */
#include "platform/display/sibling_module.h"
#include "platform/display/loadable_module.h"
#include "platform/shown_text/shown_text.h"
#include "platform/messages/messages.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace platform::text {

void* siblingModuleEntry(const void* anchor, const char* file, const char* entry, const char* unavailable)
{
    Dl_info self{};
    if (!dladdr(anchor, &self) || !self.dli_fname)
        return nullptr;
    std::string path = self.dli_fname;
    const std::size_t slash = path.rfind('/');
    // Without a slash the folder becomes ".", so dlopen gets a path and never searches the library
    // directories.
    path = (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/" + file;
    std::string whyNot;
    void* module = loadModule(path, whyNot);
    if (!module) {
        std::fprintf(stderr, translated("merivox2: %s: %s\n"), translated(unavailable), printableText(whyNot).c_str());
        return nullptr;
    }
    // The handle is never closed, so the address stays valid.
    return dlsym(module, entry);
}

}  // namespace platform::text
