// The program's modules as an interrupted upgrade leaves them: a copy of
// each cut short at points across the file is refused before dlopen (which
// would map pages with no file behind them and die of SIGBUS), and the
// whole copy still loads.
#include "platform/display/loadable_module.h"
#include "tests/support/fifo_guard.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using platform::loadModule;
using platform::moduleFileFault;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LoadableModule : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scratch.made()); }

    std::string write(const std::string& name, const std::string& bytes) const
    {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }

    static std::vector<std::string> modules()
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(MODULE_FOLDER))
            if (entry.path().extension() == ".so")
                found.push_back(entry.path().string());
        return found;
    }

    testsupport::ScratchFolder scratch{"loadable-module"};
    const std::string& folder = scratch.path();
};

TEST_F(LoadableModule, ACopyCutShortAnywhereIsRefusedAndTheWholeOneLoads)
{
    const std::vector<std::string> built = modules();
    ASSERT_GE(built.size(), 4u) << "the build's modules are not in " << MODULE_FOLDER;
    for (const std::string& module : built) {
        SCOPED_TRACE(module);
        const std::string whole = readFile(module);
        ASSERT_GT(whole.size(), 4096u);
        // The header, the program headers, the first page, the middle and
        // all but the last byte (the section headers are at the end).
        for (std::size_t length : {std::size_t{0}, std::size_t{16}, std::size_t{63}, std::size_t{64}, std::size_t{200},
                                   std::size_t{4096}, whole.size() / 2, whole.size() - 1}) {
            SCOPED_TRACE(length);
            const std::string path = write("cut.so", whole.substr(0, length));
            EXPECT_NE(moduleFileFault(path), "");
            std::string whyNot;
            EXPECT_EQ(loadModule(path, whyNot), nullptr);
            EXPECT_NE(whyNot.find(path), std::string::npos) << whyNot;
        }
        const std::string copy = write("whole-" + std::filesystem::path(module).filename().string(), whole);
        EXPECT_EQ(moduleFileFault(copy), "");
    }
    // One whole copy loaded for real (the terminal's needs no display).
    const std::string tty = write("tty.so", readFile(std::string(MODULE_FOLDER) + "/merivox2-tty.so"));
    std::string whyNot;
    void* loaded = loadModule(tty, whyNot);
    EXPECT_NE(loaded, nullptr) << whyNot;
    EXPECT_EQ(whyNot, "");
}

TEST_F(LoadableModule, WhatIsNoModuleOfThisMachineIsRefused)
{
    std::string whole = readFile(std::string(MODULE_FOLDER) + "/merivox2-tty.so");
    std::string otherClass = whole;
    otherClass[4] = otherClass[4] == 2 ? 1 : 2;  // EI_CLASS
    // The whole file, but its first segment said to begin at its end.
    std::string segmentBeyond = whole;
    ElfW(Ehdr) header{};
    std::memcpy(&header, whole.data(), sizeof header);
    ElfW(Phdr) first{};
    std::memcpy(&first, whole.data() + header.e_phoff, sizeof first);
    ASSERT_GT(first.p_filesz, 0u);
    first.p_offset = whole.size();
    std::memcpy(segmentBeyond.data() + header.e_phoff, &first, sizeof first);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "#!/bin/sh\necho not a module\n"},
        {"another word size", otherClass},
        {"a segment that begins at the end of the file", segmentBeyond},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string whyNot;
        EXPECT_EQ(loadModule(write("module.so", c.bytes), whyNot), nullptr);
        EXPECT_NE(whyNot, "");
    }
    std::string whyNot;
    EXPECT_EQ(loadModule(folder + "/missing.so", whyNot), nullptr);
    EXPECT_NE(whyNot.find("No such file"), std::string::npos) << whyNot;
    const std::string fifo = folder + "/fifo.so";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    void* loaded = &whyNot;
    EXPECT_TRUE(testsupport::returnsDespiteFifo(fifo, [&] { loaded = loadModule(fifo, whyNot); }));
    EXPECT_EQ(loaded, nullptr);
    EXPECT_NE(whyNot.find("not a regular file"), std::string::npos) << whyNot;
}

}  // namespace
