// A log of the platform calls a test's code makes, in order, with their
// arguments and results. The calls are intercepted at link time (--wrap);
// each entry records how deeply it was nested in other logged calls, so a
// test can tell the calls of the dialog's own code from those the platform
// makes inside its calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace calllog {

struct Call {
    std::string name;
    std::vector<std::uint64_t> args;
    std::string text;  // a text argument; for WinSetPresParam the bytes handed over
    std::uint64_t result = 0;
    int depth = 0;
    std::size_t end = 0;  // log size when the call returned: calls in between ran inside it
};

std::vector<Call>& calls();
void clear();

// The calls named in `names` (all when empty), in order.
std::vector<Call> named(std::initializer_list<std::string_view> names);
// The calls that the window procedure made while answering the first
// WM_INITDLG: the set-up's own calls, without those nested in them.
std::vector<Call> setUpCalls();
// "Name(arg, arg, \"text\")" per call, for readable comparisons.
std::vector<std::string> describe(const std::vector<Call>& list);

}  // namespace calllog
