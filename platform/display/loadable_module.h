// A module loaded with dlopen once its file has been seen whole. The loader
// maps the file's segments where its program headers say they are; a file
// cut short (an upgrade interrupted while it was written) maps pages that
// have no file behind them, and touching them kills the process with
// SIGBUS. So the file is opened first (without waiting, plain files only),
// and its ELF header, program headers and section headers must lie within
// it and name no segment beyond its end.
#pragma once

#include <string>

namespace platform {

// dlopen(path, RTLD_LAZY | RTLD_LOCAL) when the file is a whole ELF object;
// null otherwise, with why in whyNot (the path may be in it: outside text).
void* loadModule(const std::string& path, std::string& whyNot);

// Why the file at path cannot be a whole ELF object of this machine's kind;
// empty when it can.
std::string moduleFileFault(const std::string& path);

}  // namespace platform
