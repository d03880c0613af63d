// The shaper as the displays use it: merivox2-shaping.so beside the module
// that holds this engine, loaded the first time a text needs it.
#include "platform/display/complex_shaper.h"
#include "platform/display/shown_text.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace platform::text {
namespace {

const MxComplexShaper* load()
{
    Dl_info self{};
    if (!dladdr(reinterpret_cast<void*>(&complexShaper), &self) || !self.dli_fname)
        return nullptr;
    std::string path = self.dli_fname;
    const std::size_t slash = path.rfind('/');
    path = (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/merivox2-shaping.so";
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* reason = dlerror();
        std::fprintf(stderr, "merivox2: right-to-left and complex scripts are drawn unshaped: %s\n",
                     printableText(reason ? reason : path).c_str());
        return nullptr;
    }
    using Entry = const MxComplexShaper* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(module, "merivox2_complex_shaper"));
    return entry ? entry() : nullptr;
}

}  // namespace

const MxComplexShaper* complexShaper()
{
    static const MxComplexShaper* const shaper = load();
    return shaper;
}

}  // namespace platform::text
