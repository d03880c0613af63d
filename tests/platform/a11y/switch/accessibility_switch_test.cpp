// The environment's switches that turn accessibility off before anything
// is asked or loaded.
#include "platform/a11y/switch/accessibility_switch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using platform::a11y::AccessibilityQuery;
using platform::a11y::environmentAllowsAccessibility;

// Sets variables for one test and puts the old values back.
class Environment : public ::testing::Test {
protected:
    // A null value removes the variable. Each call records the previous state before changing it,
    // so tests must go through here for the change to be undone.
    void set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        // Copied into a string because the pointer from getenv may not survive the setenv below;
        // nullopt marks a variable that was unset, as distinct from empty.
        saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    void TearDown() override
    {
        // Newest first, so the oldest entry for a name is applied last. NO_AT_BRIDGE set to null,
        // "1", "0" saves the original, unset, "1"; going forward would leave "1" behind.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(Environment, SwitchesOfTheToolkitsTurnItOff)
{
    set("NO_AT_BRIDGE", nullptr);
    set("GTK_A11Y", nullptr);
    EXPECT_TRUE(environmentAllowsAccessibility());
    set("NO_AT_BRIDGE", "1");
    EXPECT_FALSE(environmentAllowsAccessibility());
    set("NO_AT_BRIDGE", "0");
    // The value counts, not mere presence: "0" leaves accessibility on.
    EXPECT_TRUE(environmentAllowsAccessibility());
    set("GTK_A11Y", "none");
    // NO_AT_BRIDGE is still "0" here, so the refusal comes from GTK_A11Y alone.
    EXPECT_FALSE(environmentAllowsAccessibility());
    set("GTK_A11Y", "atspi");
    EXPECT_TRUE(environmentAllowsAccessibility());
}

// The query as the program makes it, on a connection to the session bus the environment names.
bool askedOfTheSessionBus()
{
    platform::a11y::SessionBus bus(platform::a11y::sessionBusAddress());
    return AccessibilityQuery(bus).busAddress().has_value();
}

TEST_F(Environment, WithoutASessionBusItIsOff)
{
    set("NO_AT_BRIDGE", nullptr);
    set("GTK_A11Y", nullptr);
    set("DBUS_SESSION_BUS_ADDRESS", nullptr);
    set("XDG_RUNTIME_DIR", nullptr);
    set("AT_SPI_BUS_ADDRESS", "unix:path=/tmp/given-but-not-asked");
    // An accessibility bus address in the environment must not stand in for the missing session
    // bus.
    EXPECT_FALSE(askedOfTheSessionBus());
    set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/merivox2-no-bus");
    // An address whose socket does not exist must end as no value too.
    EXPECT_FALSE(askedOfTheSessionBus());
    set("DBUS_SESSION_BUS_ADDRESS", nullptr);
    set("XDG_RUNTIME_DIR", "/nonexistent/merivox2-no-runtime");
    EXPECT_FALSE(askedOfTheSessionBus());
}

}  // namespace
