// A folder of a test's own under /tmp, removed with everything in it when
// the test is done, also when an assertion ends it early.
//
//   testsupport::ScratchFolder scratch("face-cache");
//   ASSERT_TRUE(scratch.made());
//   std::ofstream(scratch / "faces") << text;
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name)
    {
        std::string pattern = "/tmp/" + name + "-XXXXXX";
        if (mkdtemp(pattern.data()))
            folder = pattern;
    }
    ~ScratchFolder()
    {
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool made() const { return !folder.empty(); }
    const std::string& path() const { return folder; }
    std::string operator/(const std::string& entry) const { return folder + "/" + entry; }

private:
    std::string folder;
};

}  // namespace testsupport
