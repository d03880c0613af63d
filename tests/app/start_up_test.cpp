/*
 * Checks where the argument text is cut at a redirection and what state the start-up leaves
 * behind. The cut is tested directly in this process, on texts set through the platform layer. The
 * start-up runs in the child of an exit test, because it sets up process-wide state or ends the
 * process; its outcome is read from the exit code and the child's stderr.
 */
#include "app/start_up.h"

#include "dialog/heap/process_heap.h"
#include "platform/doscalls.h"
#include "tests/support/scripted_display.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

TEST(ArgumentTextCut, EndsAtTheFirstRedirectionLessTheBlanksBeforeIt)
{
    struct Case {
        const char* text;
        const char* kept;
    };
    // Quotes do not keep a redirection from cutting here, and the digit of "2>&1" stays because
    // the cut falls at the ">".
    const Case cases[] = {
        {"\"Msg\" \"Title\"", "\"Msg\" \"Title\""},
        {"", ""},
        {"\"Continue? <Y/N>\" \"Title\"", "\"Continue?"},
        {"\"a|b\"", "\"a"},
        {"\"Msg\" \"T\"   >out.txt", "\"Msg\" \"T\""},
        {"\"Msg\" /B1:\"Yes\" 2>&1", "\"Msg\" /B1:\"Yes\" 2"},
        {"\"x\" > a | b < c", "\"x\""},
        {"   <", ""},
        {"|", ""},
        {"a\t>b", "a\t"},  // only blanks are taken away in front of it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        platform::setArgumentText(c.text);
        cutArgumentText();
        EXPECT_STREQ(platform::argumentText(), c.kept);
    }
}

TEST(ArgumentTextCut, OnlyPartsInTheOriginalLineSyntaxAreCut)
{
    struct Case {
        const char* text;
        std::vector<platform::TextSpan> lineSyntax;
        std::size_t end;
    };
    // In the second row "<" at offset 12 lies outside the span and is ignored; ">" at 19 lies
    // inside, and the blank at 18 goes with it, so the text ends at 18.
    const Case cases[] = {
        {"\"a > b\" \"c\"", {}, 11},
        {"/B1:\"x|y\" \"a<b\" \"c >d\"", {{16, 22}}, 18},  // the blank in front goes too
        {"\"a>b\" \"c>d\"", {{6, 11}}, 8},
        {"\"a>b\" \"cd\"", {{6, 10}}, 10},
        {"\"x\" \"y>z\"", {{0, 3}, {4, 9}}, 6},
        {"\"ab\"", {{2, 50}}, 4},  // a span beyond the end reads to the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(argumentTextCut(c.text, c.lineSyntax), c.end);
    }
}

TEST(ArgumentTextCut, WritesNulsOverEverythingBehindTheCut)
{
    platform::setArgumentText("\"M\" <x");
    cutArgumentText();
    const char* block = platform::commandLineBlock();
    // Nine bytes for the program name and its NUL, three kept characters, then five NULs, the
    // first three over the blank, "<" and "x". The length is given because the literal contains
    // NULs.
    const std::string expected("merivox2\0\"M\"\0\0\0\0\0", 17);
    EXPECT_EQ(std::string(block, expected.size()), expected);
}

// Each start-up runs in a process of its own, as it does in the program.
void startUpWith(std::initializer_list<const char*> arguments)
{
    std::vector<const char*> argv{"merivox2"};
    argv.insert(argv.end(), arguments);
    // Counted before the closing null pointer is added, as for main.
    const int argc = static_cast<int>(argv.size());
    argv.push_back(nullptr);
    startUp(argc, argv.data());
}

void reportStartUp()
{
    std::fprintf(stderr, "heap %s; anchor %s; queue %s; text [%s]\n", processHeapBase() ? "yes" : "no",
                 processAnchorBlock() ? "yes" : "no", processMessageQueue() ? "yes" : "no",
                 platform::argumentText());
    std::exit(0);
}

TEST(StartUp, LeavesTheHeapTheHandlesAndTheCutArgumentText)
{
    EXPECT_EXIT(
        {
            static testsupport::ScriptedDisplay display;
            display.install();
            startUpWith({"\"Continue? <Y/N>\" \"Title\""});
            reportStartUp();
        },
        testing::ExitedWithCode(0), "heap yes; anchor yes; queue yes; text \\[\"Continue\\?\\]");
}

// Hi comes back in quotes, whereas the argument of the test before, which brings its own, gets
// none added.
TEST(StartUp, WithoutADisplayGoesOnWithNoHandles)
{
    EXPECT_EXIT(
        {
            testsupport::ScriptedDisplay::installNoDisplay();
            startUpWith({"Hi"});
            reportStartUp();
        },
        testing::ExitedWithCode(0), "heap yes; anchor no; queue no; text \\[\"Hi\"\\]");
}

// GCC defines the macro, Clang answers through __has_feature; the nested #if spares compilers
// without __has_feature from parsing it.
bool underAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

// Leaves the process a little address space beyond what it uses now, far
// less than the heap needs.
void limitAddressSpace()
{
    long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    // Present size plus 2 MiB: 1000 pages of 4096 bytes would give 4096000 + 2097152 = 6193152.
    const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (2u << 20);
    // The hard limit falls too and an ordinary process cannot raise it again, so this is called
    // only in a child.
    const rlimit addressSpace{limit, limit};
    ::setrlimit(RLIMIT_AS, &addressSpace);
}

// Should the reservation succeed, the child prints its line and exits with 0, which fails the
// test.
TEST(StartUp, HeapThatTheSystemCannotReserveIsFatalError218)
{
    if (underAddressSanitizer())
        GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than a limit leaves";
    EXPECT_EXIT(
        {
            testsupport::ScriptedDisplay::installNoDisplay();
            limitAddressSpace();
            startUpWith({"Hi"});
            std::fputs("the start-up went on\n", stderr);
            std::exit(0);
        },
        testing::ExitedWithCode(218), "Runtime error 218 at [0-9A-F]+");
}

// One byte more than the whole heap cannot be granted, so the request has to end in error 204.
TEST(StartUp, FatalErrorsAfterItGoToTheMessageBox)
{
    // With no display the box falls back to one line on stderr.
    EXPECT_EXIT(
        {
            testsupport::ScriptedDisplay::installNoDisplay();
            startUpWith({});
            allocateFromProcessHeap(processHeapSize + 1);
        },
        testing::ExitedWithCode(204), "Runtime error - Program terminated: .*Runtime error 204 at [0-9A-F]+");
}

}  // namespace
