// The startup id from outside: its launch time, the "remove" message that
// quotes it, and which ids are refused.
#include <gtest/gtest.h>

#include "platform/x11/startup_notification.h"

#include <cstdlib>
#include <string>

namespace {

using platform::x11::launchTime;
using platform::x11::startupRemoveMessage;
using platform::x11::takeStartupId;

// Checks three functions around the desktop startup id. launchTime reads the number behind the
// id's last _TIME marker, startupRemoveMessage quotes an id in a remove message, and takeStartupId
// fetches the id from DESKTOP_STARTUP_ID and clears the variable. Each has its own table and
// parameterized test. The environment is shared by the whole process, so the tests that use it set
// or unset the variable first.
struct TimeCase {
    const char* name;
    const char* id;
    std::optional<std::uint32_t> time;
};

// Digits must run from the marker to the end of the id. 4294967295 is the largest value 32 bits
// hold; one more is refused, not wrapped to 0.
const TimeCase timeCases[] = {
    {"plain", "xterm-1234-host-0_TIME98765", 98765},
    {"largest", "a_TIME4294967295", 4294967295u},
    {"too_large", "a_TIME4294967296", std::nullopt},
    {"last_marker_counts", "a_TIME12_TIME34", 34},
    {"no_marker", "xterm-1234-host", std::nullopt},
    {"no_digits", "a_TIME", std::nullopt},
    {"trailing_text", "a_TIME12x", std::nullopt},
    {"sign", "a_TIME-12", std::nullopt},
    {"blank", "a_TIME 12", std::nullopt},
    {"zero_is_no_time", "a_TIME0", std::nullopt},
    {"lower_case_marker", "a_time12", std::nullopt},
};

class LaunchTime : public testing::TestWithParam<TimeCase> {};

TEST_P(LaunchTime, IsReadFromTheEndOfTheId)
{
    EXPECT_EQ(launchTime(GetParam().id), GetParam().time);
}

INSTANTIATE_TEST_SUITE_P(StartupId, LaunchTime, testing::ValuesIn(timeCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct QuoteCase {
    const char* name;
    std::string id;
    std::string message;
};

// A quote and a backslash each get a backslash in front, so the two together become four
// characters. Blanks and UTF-8 bytes pass unchanged.
const QuoteCase quoteCases[] = {
    {"plain", "xterm-1_TIME5", R"(remove: ID="xterm-1_TIME5")"},
    {"blanks", "a b  c", R"(remove: ID="a b  c")"},
    {"quote", R"(a"b)", R"(remove: ID="a\"b")"},
    {"backslash", R"(a\b)", R"(remove: ID="a\\b")"},
    {"backslash_before_quote", R"(a\")", R"(remove: ID="a\\\"")"},
    // A forged second key stays inside the value.
    {"forged_key", R"(x" SCREEN="1)", R"(remove: ID="x\" SCREEN=\"1")"},
    {"utf8", "caf\xc3\xa9", "remove: ID=\"caf\xc3\xa9\""},
};

class RemoveMessage : public testing::TestWithParam<QuoteCase> {};

TEST_P(RemoveMessage, QuotesTheIdWhateverItHolds)
{
    EXPECT_EQ(startupRemoveMessage(GetParam().id), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(StartupId, RemoveMessage, testing::ValuesIn(quoteCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct TakeCase {
    const char* name;
    std::string value;
    bool taken;
};

// The byte 0xff never occurs in UTF-8. Its escape ends at the underscore, which is no hex digit.
const TakeCase takeCases[] = {
    {"launcher_id", "xterm-1234-host-0_TIME98765", true},
    {"empty", "", false},
    {"invalid_utf8", "id\xff_TIME5", false},
    {"absurdly_long", std::string(5000, 'a'), false},
};

class TakeStartupId : public testing::TestWithParam<TakeCase> {};

TEST_P(TakeStartupId, TakesItOutOfTheEnvironmentEvenWhenRefused)
{
    setenv("DESKTOP_STARTUP_ID", GetParam().value.c_str(), 1);
    const auto id = takeStartupId();
    // getenv gives null only for an unset variable, so one left behind empty would fail too.
    EXPECT_EQ(std::getenv("DESKTOP_STARTUP_ID"), nullptr);
    if (GetParam().taken)
        EXPECT_EQ(id, GetParam().value);
    else
        EXPECT_FALSE(id);
}

INSTANTIATE_TEST_SUITE_P(StartupId, TakeStartupId, testing::ValuesIn(takeCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(StartupIdUnset, IsNone)
{
    // Unset is a separate case from the table's empty value, and the test run may have inherited
    // the variable.
    unsetenv("DESKTOP_STARTUP_ID");
    EXPECT_FALSE(takeStartupId());
}

}  // namespace
