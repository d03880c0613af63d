// The framework's application class: name, current-application record and
// the order in which run calls its hooks.
#include "app/application.h"
#include "dialog/heap/process_heap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the hooks in the order run calls them; initMainWindow creates no window, which is what
// sends run down its failure path.
class HookProbe : public Application {
public:
    using Application::Application;
    std::vector<std::string> trace;
    void initMainWindow() override { trace.push_back("initMainWindow"); }
    void mainWindowReady() override { trace.push_back("mainWindowReady"); }
    void startFailed(ULONG code) override { trace.push_back("startFailed " + std::to_string(code)); }
};

class ApplicationClass : public testing::Test {
protected:
    void SetUp() override
    {
        // An earlier test in the same process may have reserved the heap already.
        if (processHeapBase() == nullptr) reserveProcessHeap();
    }
};

// The exact comparison also proves that mainWindowReady is not called when there is no main
// window.
TEST_F(ApplicationClass, RunWithoutMainWindowReportsStartFailedOneAndReturns)
{
    auto* application = new HookProbe("Merivox2");
    application->run();
    EXPECT_EQ(application->trace, (std::vector<std::string>{"initMainWindow", "startFailed 1"}));
    delete application;
}

TEST_F(ApplicationClass, IsTheCurrentApplicationWhileItLives)
{
    // Holds only if every earlier test in the process deleted its application, since the record
    // outlives a single test.
    EXPECT_EQ(Application::current(), nullptr);
    auto* application = new HookProbe("Merivox2");
    EXPECT_EQ(Application::current(), application);
    EXPECT_EQ(application->name(), "Merivox2");
    delete application;
    EXPECT_EQ(Application::current(), nullptr);
}

TEST_F(ApplicationClass, KeepsAtMost255CharactersOfItsName)
{
    // A name of 300 characters has to lose 45 of them.
    const std::string longName(300, 'n');
    auto* application = new HookProbe(longName);
    EXPECT_EQ(application->name(), std::string(255, 'n'));
    delete application;
}

}  // namespace
