/*
 * Puts a recording layer around a set of window and DOS calls: the linker sends each call to a
 * wrapper here, which logs it and passes it on to the real one. A wrapper turns its arguments into
 * 64-bit numbers and gives them to traced with a lambda that makes the real call; traced adds the
 * nesting depth, the result and the extent of the nested calls. The query functions then pick
 * copies of entries out of the log or print them. Log and depth are plain globals without a lock,
 * so the logged calls have to come from one thread. Entries pile up until clear is called.
 */
#include "tests/dialog/call_log.h"

#include "platform/os2def.h"

#include <cstdint>
#include <cstring>
#include <sstream>

namespace calllog {
namespace {

std::vector<Call> log;
// Number of traced calls running at this moment; a call made outside any other traced call is
// logged with 0.
int depth = 0;

std::uint64_t value(std::uint32_t v) { return v; }
// Widens with the sign, so -1 is logged as 0xFFFFFFFFFFFFFFFF and not as 0x00000000FFFFFFFF.
std::uint64_t value(std::int32_t v) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(v)); }
std::uint64_t value(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }
// A function pointer does not convert implicitly to const void*, so window procedures need an
// overload of their own.
template <class R, class... A>
std::uint64_t value(R (*p)(A...)) { return reinterpret_cast<std::uintptr_t>(p); }

// Adds the entry before making the real call, which places an outer call ahead of the calls nested
// in it. The real call must return something that a value overload accepts; a void call would not
// compile.
template <class Real>
auto traced(const char* name, std::vector<std::uint64_t> args, std::string text, Real real)
{
    // An index and not a reference: nested calls append to the same vector and may move its
    // storage while the real call runs.
    const std::size_t index = log.size();
    // Result and end hold 0 until the real call returns. The depth is taken before the increment
    // below, so an outermost call gets 0 and the calls directly inside it get 1.
    log.push_back({name, std::move(args), std::move(text), 0, depth, 0});
    ++depth;
    auto result = real();
    --depth;
    log[index].result = value(result);
    // One past the last nested entry: a call at index 3 with two calls inside it gets 6, so
    // entries 4 and 5 are its own. Without nested calls it is simply index + 1.
    log[index].end = log.size();
    return result;
}

// Keeps a null pointer apart from an empty text in the log; building a std::string from null would
// be undefined.
std::string textOf(PCSZ text) { return text ? std::string(text) : std::string("<null>"); }

}  // namespace

std::vector<Call>& calls() { return log; }

// Meant for the time between traced calls, because traced holds an index into the log while its
// real call runs.
void clear()
{
    log.clear();
    depth = 0;
}

// Matches whole names and returns copies. The end of a copied entry still counts positions in the
// full log, not in the returned list.
std::vector<Call> named(std::initializer_list<std::string_view> names)
{
    std::vector<Call> out;
    for (const Call& c : log) {
        bool wanted = names.size() == 0;
        for (std::string_view n : names) wanted = wanted || c.name == n;
        if (wanted) out.push_back(c);
    }
    return out;
}

// Walks from the WM_INITDLG message to its end and keeps the entries exactly one level deeper.
// With the message at depth 1, entries at depth 2 are taken and those at depth 3 dropped. The list
// is empty when no such message was logged.
std::vector<Call> setUpCalls()
{
    std::vector<Call> out;
    for (std::size_t i = 0; i < log.size(); ++i) {
        const Call& send = log[i];
        // The name is tested first because other entries, such as WinProcessDlg, have a single
        // argument, and at(1) would throw on them.
        if (send.name != "WinSendMsg" || send.args.at(1) != WM_INITDLG) continue;
        for (std::size_t j = i + 1; j < send.end; ++j)
            if (log[j].depth == send.depth + 1) out.push_back(log[j]);
        break;
    }
    return out;
}

// Numbers come out in unsigned decimal, so a logged -1 reads 18446744073709551615.
std::vector<std::string> describe(const std::vector<Call>& list)
{
    std::vector<std::string> out;
    for (const Call& c : list) {
        std::ostringstream s;
        s << c.name << '(';
        for (std::size_t i = 0; i < c.args.size(); ++i) s << (i ? ", " : "") << c.args[i];
        // Calls with "Text" in their name show the text even when it is empty, as in
        // WinSetWindowText(5, ""); for other calls an empty text means there was none to show.
        if (!c.text.empty() || c.name.find("Text") != std::string::npos) s << (c.args.empty() ? "" : ", ") << '"' << c.text << '"';
        s << ')';
        out.push_back(s.str());
    }
    return out;
}

}  // namespace calllog

// --- the intercepted calls (Itanium C++ names of the platform's calls) -------
using calllog::textOf;
using calllog::traced;
using calllog::value;

// With --wrap=symbol the linker resolves references to symbol as __wrap_symbol, and __real_symbol
// as the original. Both are built from the mangled name, and extern "C" keeps the compiler from
// mangling the result again. The mangled name encodes the parameter types, so a changed signature
// needs a changed name here and in the linker options.
#define REAL(mangled) __real_##mangled
#define WRAP(mangled) __wrap_##mangled

extern "C" {

HWND REAL(_Z10WinLoadDlgjjPFPvjjS_S_EjjS_)(HWND, HWND, PFNWP, HMODULE, ULONG, PVOID);
// The lambda captures the parameters by reference, which holds because traced runs it before this
// function returns. The other wrappers rely on the same order.
HWND WRAP(_Z10WinLoadDlgjjPFPvjjS_S_EjjS_)(HWND p, HWND o, PFNWP f, HMODULE m, ULONG id, PVOID c)
{
    return traced("WinLoadDlg", {p, o, value(f), m, id, value(c)}, "",
                  [&] { return REAL(_Z10WinLoadDlgjjPFPvjjS_S_EjjS_)(p, o, f, m, id, c); });
}

ULONG REAL(_Z13WinProcessDlgj)(HWND);
ULONG WRAP(_Z13WinProcessDlgj)(HWND h)
{
    return traced("WinProcessDlg", {h}, "", [&] { return REAL(_Z13WinProcessDlgj)(h); });
}

BOOL REAL(_Z13WinDismissDlgjj)(HWND, ULONG);
BOOL WRAP(_Z13WinDismissDlgjj)(HWND h, ULONG r)
{
    return traced("WinDismissDlg", {h, r}, "", [&] { return REAL(_Z13WinDismissDlgjj)(h, r); });
}

MRESULT REAL(_Z13WinDefDlgProcjjPvS_)(HWND, ULONG, MPARAM, MPARAM);
MRESULT WRAP(_Z13WinDefDlgProcjjPvS_)(HWND h, ULONG m, MPARAM a, MPARAM b)
{
    return traced("WinDefDlgProc", {h, m, value(a), value(b)}, "",
                  [&] { return REAL(_Z13WinDefDlgProcjjPvS_)(h, m, a, b); });
}

MRESULT REAL(_Z10WinSendMsgjjPvS_)(HWND, ULONG, MPARAM, MPARAM);
MRESULT WRAP(_Z10WinSendMsgjjPvS_)(HWND h, ULONG m, MPARAM a, MPARAM b)
{
    return traced("WinSendMsg", {h, m, value(a), value(b)}, "",
                  [&] { return REAL(_Z10WinSendMsgjjPvS_)(h, m, a, b); });
}

BOOL REAL(_Z16WinDestroyWindowj)(HWND);
BOOL WRAP(_Z16WinDestroyWindowj)(HWND h)
{
    return traced("WinDestroyWindow", {h}, "", [&] { return REAL(_Z16WinDestroyWindowj)(h); });
}

PFNWP REAL(_Z17WinSubclassWindowjPFPvjjS_S_E)(HWND, PFNWP);
PFNWP WRAP(_Z17WinSubclassWindowjPFPvjjS_S_E)(HWND h, PFNWP f)
{
    return traced("WinSubclassWindow", {h, value(f)}, "",
                  [&] { return REAL(_Z17WinSubclassWindowjPFPvjjS_S_E)(h, f); });
}

BOOL REAL(_Z15WinSetWindowPtrjiPv)(HWND, LONG, PVOID);
// The signed index has to pass through value: in a braced list a LONG would be a narrowing
// conversion to the 64-bit element type and would not compile, whereas a ULONG widens without
// loss.
BOOL WRAP(_Z15WinSetWindowPtrjiPv)(HWND h, LONG i, PVOID p)
{
    return traced("WinSetWindowPtr", {h, value(i), value(p)}, "",
                  [&] { return REAL(_Z15WinSetWindowPtrjiPv)(h, i, p); });
}

HWND REAL(_Z15WinWindowFromIDjj)(HWND, ULONG);
HWND WRAP(_Z15WinWindowFromIDjj)(HWND h, ULONG id)
{
    return traced("WinWindowFromID", {h, id}, "", [&] { return REAL(_Z15WinWindowFromIDjj)(h, id); });
}

BOOL REAL(_Z13WinShowWindowjj)(HWND, BOOL);
BOOL WRAP(_Z13WinShowWindowjj)(HWND h, BOOL s)
{
    return traced("WinShowWindow", {h, s}, "", [&] { return REAL(_Z13WinShowWindowjj)(h, s); });
}

BOOL REAL(_Z16WinSetWindowTextjPKc)(HWND, PCSZ);
BOOL WRAP(_Z16WinSetWindowTextjPKc)(HWND h, PCSZ t)
{
    return traced("WinSetWindowText", {h}, textOf(t), [&] { return REAL(_Z16WinSetWindowTextjPKc)(h, t); });
}

BOOL REAL(_Z17WinSetDlgItemTextjjPKc)(HWND, ULONG, PCSZ);
BOOL WRAP(_Z17WinSetDlgItemTextjjPKc)(HWND h, ULONG id, PCSZ t)
{
    return traced("WinSetDlgItemText", {h, id}, textOf(t),
                  [&] { return REAL(_Z17WinSetDlgItemTextjjPKc)(h, id, t); });
}

BOOL REAL(_Z11WinSetFocusjj)(HWND, HWND);
BOOL WRAP(_Z11WinSetFocusjj)(HWND d, HWND h)
{
    return traced("WinSetFocus", {d, h}, "", [&] { return REAL(_Z11WinSetFocusjj)(d, h); });
}

BOOL REAL(_Z15WinSetPresParamjjjPv)(HWND, ULONG, ULONG, PVOID);
BOOL WRAP(_Z15WinSetPresParamjjjPv)(HWND h, ULONG id, ULONG cb, PVOID p)
{
    // Built with an explicit length, so zero bytes inside the data are kept and no terminator is
    // needed. A null pointer gives an empty text, whatever cb says.
    std::string bytes = p ? std::string(static_cast<const char*>(p), cb) : std::string();
    return traced("WinSetPresParam", {h, id, cb}, bytes,
                  [&] { return REAL(_Z15WinSetPresParamjjjPv)(h, id, cb, p); });
}

ULONG REAL(_Z19WinQueryWindowULongji)(HWND, LONG);
ULONG WRAP(_Z19WinQueryWindowULongji)(HWND h, LONG i)
{
    return traced("WinQueryWindowULong", {h, value(i)}, "", [&] { return REAL(_Z19WinQueryWindowULongji)(h, i); });
}

BOOL REAL(_Z17WinSetWindowULongjij)(HWND, LONG, ULONG);
BOOL WRAP(_Z17WinSetWindowULongjij)(HWND h, LONG i, ULONG v)
{
    return traced("WinSetWindowULong", {h, value(i), v}, "",
                  [&] { return REAL(_Z17WinSetWindowULongjij)(h, i, v); });
}

ULONG REAL(_Z13WinStartTimerjjjj)(HAB, HWND, ULONG, ULONG);
ULONG WRAP(_Z13WinStartTimerjjjj)(HAB a, HWND h, ULONG id, ULONG ms)
{
    return traced("WinStartTimer", {a, h, id, ms}, "", [&] { return REAL(_Z13WinStartTimerjjjj)(a, h, id, ms); });
}

BOOL REAL(_Z12WinStopTimerjjj)(HAB, HWND, ULONG);
BOOL WRAP(_Z12WinStopTimerjjj)(HAB a, HWND h, ULONG id)
{
    return traced("WinStopTimer", {a, h, id}, "", [&] { return REAL(_Z12WinStopTimerjjj)(a, h, id); });
}

BOOL REAL(_Z20WinSetSysModalWindowjj)(HWND, HWND);
BOOL WRAP(_Z20WinSetSysModalWindowjj)(HWND d, HWND h)
{
    return traced("WinSetSysModalWindow", {d, h}, "", [&] { return REAL(_Z20WinSetSysModalWindowjj)(d, h); });
}

BOOL REAL(_Z15WinSetWindowPosjjiiiij)(HWND, HWND, LONG, LONG, LONG, LONG, ULONG);
BOOL WRAP(_Z15WinSetWindowPosjjiiiij)(HWND h, HWND b, LONG x, LONG y, LONG cx, LONG cy, ULONG fl)
{
    return traced("WinSetWindowPos", {h, b, value(x), value(y), value(cx), value(cy), fl}, "",
                  [&] { return REAL(_Z15WinSetWindowPosjjiiiij)(h, b, x, y, cx, cy, fl); });
}

APIRET REAL(_Z7DosBeepjj)(ULONG, ULONG);
APIRET WRAP(_Z7DosBeepjj)(ULONG f, ULONG d)
{
    return traced("DosBeep", {f, d}, "", [&] { return REAL(_Z7DosBeepjj)(f, d); });
}

APIRET REAL(_Z8DosSleepj)(ULONG);
APIRET WRAP(_Z8DosSleepj)(ULONG ms)
{
    return traced("DosSleep", {ms}, "", [&] { return REAL(_Z8DosSleepj)(ms); });
}

}  // extern "C"
