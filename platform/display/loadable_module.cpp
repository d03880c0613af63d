#include "platform/display/loadable_module.h"
#include "platform/files/read_at.h"
#include "platform/files/regular_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

namespace platform {
namespace {

using Header = ElfW(Ehdr);
using ProgramHeader = ElfW(Phdr);
using SectionHeader = ElfW(Shdr);

#if __ELF_NATIVE_CLASS == 64
constexpr unsigned char nativeClass = ELFCLASS64;
#else
constexpr unsigned char nativeClass = ELFCLASS32;
#endif

// Whether count bytes from offset lie within a file of size bytes.
bool within(std::uint64_t offset, std::uint64_t count, std::uint64_t size)
{
    return offset <= size && count <= size - offset;
}

std::string faultOf(int fd, std::uint64_t size)
{
    Header header{};
    if (size < sizeof header || files::readAt(fd, 0, &header, sizeof header) != sizeof header)
        return "the file is cut short";
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return "not an ELF file";
    if (header.e_ident[EI_CLASS] != nativeClass)
        return "an ELF file of another word size";
    if (header.e_phentsize != sizeof(ProgramHeader) || header.e_phnum == 0)
        return "no program headers";
    const std::uint64_t programBytes = std::uint64_t{header.e_phnum} * sizeof(ProgramHeader);
    if (!within(header.e_phoff, programBytes, size))
        return "the file is cut short";
    if (header.e_shnum != 0
        && (header.e_shentsize != sizeof(SectionHeader)
            || !within(header.e_shoff, std::uint64_t{header.e_shnum} * sizeof(SectionHeader), size)))
        return "the file is cut short";
    std::vector<ProgramHeader> programs(header.e_phnum);
    if (files::readAt(fd, header.e_phoff, programs.data(), programBytes) != programBytes)
        return "the file is cut short";
    for (const ProgramHeader& program : programs)
        if (!within(program.p_offset, program.p_filesz, size))
            return "the file is cut short";
    return {};
}

}  // namespace

std::string moduleFileFault(const std::string& path)
{
    struct stat state {};
    const int fd = files::openRegularFile(AT_FDCWD, path.c_str(), 0, &state);
    if (fd < 0)
        return path + ": " + (errno == EINVAL ? "not a regular file" : std::strerror(errno));
    std::string fault = faultOf(fd, static_cast<std::uint64_t>(state.st_size));
    ::close(fd);
    return fault.empty() ? fault : path + ": " + fault;
}

void* loadModule(const std::string& path, std::string& whyNot)
{
    whyNot = moduleFileFault(path);
    if (!whyNot.empty())
        return nullptr;
    // Lazily for the libraries the module brings (Xlib, xcb, ...): they bind
    // on first call, as they would linked into the program, instead of
    // resolving thousands of symbols before the first frame. The module
    // itself is linked to bind all its own symbols at load (-z now).
    void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!module) {
        const char* reason = dlerror();
        whyNot = reason ? reason : path + ": cannot be loaded";
    }
    return module;
}

}  // namespace platform
