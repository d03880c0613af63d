// The font matcher as the displays use it: merivox2-fontconfig.so beside the
// module that holds this engine, loaded the first time the face cache cannot
// answer.
#include "platform/display/font_matcher.h"
#include "platform/display/shown_text.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace platform::text {
namespace {

const MxFontMatcher* load()
{
    Dl_info self{};
    if (!dladdr(reinterpret_cast<void*>(&fontMatcher), &self) || !self.dli_fname)
        return nullptr;
    std::string path = self.dli_fname;
    const std::size_t slash = path.rfind('/');
    path = (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/merivox2-fontconfig.so";
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* reason = dlerror();
        std::fprintf(stderr, "merivox2: fonts cannot be looked up: %s\n",
                     printableText(reason ? reason : path).c_str());
        return nullptr;
    }
    using Entry = const MxFontMatcher* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(module, "merivox2_font_matcher"));
    return entry ? entry() : nullptr;
}

}  // namespace

const MxFontMatcher* fontMatcher()
{
    static const MxFontMatcher* const matcher = load();
    return matcher;
}

}  // namespace platform::text
