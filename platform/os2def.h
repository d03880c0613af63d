// Types and constants of the platform that the program is written against.
// Fixed-width on purpose: ULONG is 32 bits here, never the 64-bit unsigned long.
#pragma once

#include <cstddef>
#include <cstdint>

// --- basic types -----------------------------------------------------------
using BYTE = std::uint8_t;
using CHAR = char;
using UCHAR = unsigned char;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using BOOL = std::uint32_t;
using APIRET = ULONG;
using PSZ = char*;
using PCSZ = const char*;
using PVOID = void*;
using PPVOID = void**;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// --- handles: 32-bit values issued and checked by the platform -------------
using LHANDLE = std::uint32_t;
using HWND = LHANDLE;
using HAB = LHANDLE;
using HMQ = LHANDLE;
using HMODULE = LHANDLE;

// Zero doubles as the failure value of calls that return a handle, so it is never a valid anchor
// block or queue. As a module it means the program itself, the one module whose resources are
// found.
inline constexpr LHANDLE NULLHANDLE = 0;
inline constexpr HWND HWND_DESKTOP = 1;
inline constexpr HWND HWND_TOP = 3;
inline constexpr HWND HWND_BOTTOM = 4;

// --- message parameters: pointer-sized, they carry object references -------
using MPARAM = void*;
using MRESULT = void*;
using PFNWP = MRESULT (*)(HWND, ULONG, MPARAM, MPARAM);

constexpr MPARAM MPVOID = nullptr;
// The value is widened without sign extension, so 0xFFFFFFFF leaves the upper half of a 64-bit
// pointer zero. The result carries a number and must not be dereferenced.
inline MPARAM MPFROMLONG(ULONG l) { return reinterpret_cast<MPARAM>(static_cast<std::uintptr_t>(l)); }
inline MPARAM MPFROMSHORT(USHORT s) { return MPFROMLONG(s); }
// Low 0x0002 and high 0x000F pack into 0x000F0002, which SHORT1FROMMP and SHORT2FROMMP split
// again. The ULONG cast comes before the shift because a USHORT would otherwise be promoted to
// signed int.
inline MPARAM MPFROM2SHORT(USHORT low, USHORT high) { return MPFROMLONG(ULONG(low) | (ULONG(high) << 16)); }
// Only the address travels and its const is dropped, so the object must live until the receiver is
// done with it, and the receiver must know whether it may write to it.
inline MPARAM MPFROMP(const void* p) { return const_cast<void*>(p); }
// Keeps the low 32 bits only: a pointer packed by MPFROMP does not survive this on a 64-bit system
// and has to be cast back from the MPARAM itself.
inline ULONG LONGFROMMP(MPARAM mp) { return static_cast<ULONG>(reinterpret_cast<std::uintptr_t>(mp)); }
inline USHORT SHORT1FROMMP(MPARAM mp) { return static_cast<USHORT>(LONGFROMMP(mp) & 0xFFFF); }
inline USHORT SHORT2FROMMP(MPARAM mp) { return static_cast<USHORT>(LONGFROMMP(mp) >> 16); }
inline MRESULT MRFROMLONG(ULONG l) { return reinterpret_cast<MRESULT>(static_cast<std::uintptr_t>(l)); }
inline ULONG LONGFROMMR(MRESULT mr) { return static_cast<ULONG>(reinterpret_cast<std::uintptr_t>(mr)); }
inline MRESULT MRFROMP(const void* p) { return const_cast<void*>(p); }

// --- window messages --------------------------------------------------------
inline constexpr ULONG WM_NULL = 0x0000;
inline constexpr ULONG WM_CREATE = 0x0001;
inline constexpr ULONG WM_DESTROY = 0x0002;
inline constexpr ULONG WM_SHOW = 0x0005;
inline constexpr ULONG WM_ACTIVATE = 0x000D;
inline constexpr ULONG WM_SETFOCUS = 0x000F;
inline constexpr ULONG WM_PRESPARAMCHANGED = 0x001E;
inline constexpr ULONG WM_COMMAND = 0x0020;
inline constexpr ULONG WM_PAINT = 0x0023;
inline constexpr ULONG WM_TIMER = 0x0024;
inline constexpr ULONG WM_CLOSE = 0x0029;
inline constexpr ULONG WM_QUIT = 0x002A;
inline constexpr ULONG WM_CONTROL = 0x0030;
inline constexpr ULONG WM_INITDLG = 0x003B;
inline constexpr ULONG WM_BUTTON1DOWN = 0x0071;
inline constexpr ULONG WM_BUTTON1UP = 0x0072;
inline constexpr ULONG WM_CHAR = 0x007A;

// WM_CHAR: param1 = MPFROM2SHORT(KC_* flags, 0), param2 = MPFROM2SHORT(character, VK_* key).
// The character is a Unicode code point below 0x10000 (0 when none).
inline constexpr USHORT KC_CHAR = 0x0001;
inline constexpr USHORT KC_VIRTUALKEY = 0x0002;
inline constexpr USHORT KC_SHIFT = 0x0008;
inline constexpr USHORT KC_CTRL = 0x0010;
inline constexpr USHORT KC_ALT = 0x0020;

// Key numbers of their own, not character codes: VK_TAB is 0x06 where the tab character is 0x09.
inline constexpr USHORT VK_TAB = 0x06;
inline constexpr USHORT VK_BACKTAB = 0x07;
inline constexpr USHORT VK_NEWLINE = 0x08;
inline constexpr USHORT VK_ESC = 0x0F;
inline constexpr USHORT VK_SPACE = 0x10;
inline constexpr USHORT VK_LEFT = 0x15;
inline constexpr USHORT VK_UP = 0x16;
inline constexpr USHORT VK_RIGHT = 0x17;
inline constexpr USHORT VK_DOWN = 0x18;
// Distinct from VK_NEWLINE, so code that treats both keys alike must test for both.
inline constexpr USHORT VK_ENTER = 0x1E;

// WM_COMMAND: param1 = MPFROMSHORT(command), param2 = MPFROM2SHORT(CMDSRC_*, pointer flag).
inline constexpr USHORT CMDSRC_PUSHBUTTON = 1;
inline constexpr USHORT CMDSRC_OTHER = 0;

// --- dialog results ---------------------------------------------------------
inline constexpr ULONG DID_OK = 1;
inline constexpr ULONG DID_CANCEL = 2;
inline constexpr ULONG DID_ERROR = 0xFFFF;  // WinProcessDlg without a window

// --- window styles ----------------------------------------------------------
inline constexpr ULONG WS_VISIBLE = 0x80000000;
inline constexpr ULONG WS_DISABLED = 0x40000000;
inline constexpr ULONG WS_GROUP = 0x00010000;
inline constexpr ULONG WS_TABSTOP = 0x00020000;

inline constexpr ULONG FS_DLGBORDER = 0x00000080;

// Zero has no bit to test: a push button shows only by the absence of other type bits.
inline constexpr ULONG BS_PUSHBUTTON = 0x0000;
inline constexpr ULONG BS_HELP = 0x0100;
inline constexpr ULONG BS_DEFAULT = 0x0400;

inline constexpr ULONG SS_TEXT = 0x0001;

// The class-specific styles stay in the low 16 bits and the WS_* bits above them, so both share
// one flStyle: SS_TEXT | DT_CENTER | WS_VISIBLE is 0x80000101.
inline constexpr ULONG DT_LEFT = 0x0000;
inline constexpr ULONG DT_TOP = 0x0000;
inline constexpr ULONG DT_CENTER = 0x0100;
inline constexpr ULONG DT_RIGHT = 0x0200;
inline constexpr ULONG DT_MNEMONIC = 0x2000;
inline constexpr ULONG DT_WORDBREAK = 0x4000;

// Frame creation flags (the frame item's control data).
inline constexpr ULONG FCF_TITLEBAR = 0x00000001;
inline constexpr ULONG FCF_SYSMENU = 0x00000002;
inline constexpr ULONG FCF_NOBYTEALIGN = 0x00001000;

// --- window words, relations, positions ------------------------------------
inline constexpr LONG QWL_USER = 0;
inline constexpr LONG QWL_STYLE = -2;

inline constexpr LONG QW_NEXT = 0;
inline constexpr LONG QW_PREV = 1;
inline constexpr LONG QW_TOP = 2;
inline constexpr LONG QW_BOTTOM = 3;
inline constexpr LONG QW_OWNER = 4;
inline constexpr LONG QW_PARENT = 5;

inline constexpr ULONG SWP_SIZE = 0x0001;
inline constexpr ULONG SWP_MOVE = 0x0002;
inline constexpr ULONG SWP_ZORDER = 0x0004;
inline constexpr ULONG SWP_SHOW = 0x0008;
inline constexpr ULONG SWP_HIDE = 0x0010;
inline constexpr ULONG SWP_ACTIVATE = 0x0080;
inline constexpr ULONG SWP_DEACTIVATE = 0x0100;

// Height precedes width and y precedes x, the reverse of WinSetWindowPos's arguments. All four are
// LONG, so a swapped positional initializer compiles silently; set the fields by name.
struct SWP {
    ULONG fl;
    LONG cy;
    LONG cx;
    LONG y;
    LONG x;
    HWND hwndInsertBehind;
    HWND hwnd;
    ULONG ulReserved1;
    ULONG ulReserved2;
};
using PSWP = SWP*;

// --- presentation parameters ------------------------------------------------
inline constexpr ULONG PP_FONTNAMESIZE = 15;

// --- message box ------------------------------------------------------------
inline constexpr ULONG MB_OK = 0x0000;
inline constexpr ULONG MB_ICONQUESTION = 0x0010;
inline constexpr ULONG MB_MOVEABLE = 0x4000;
inline constexpr ULONG MBID_OK = 1;
inline constexpr ULONG MBID_ERROR = 0xFFFF;

// --- resources --------------------------------------------------------------
inline constexpr ULONG RT_POINTER = 1;
inline constexpr ULONG RT_DIALOG = 4;

// Predefined window classes, named by index in a dialog template.
inline constexpr USHORT WC_FRAME_INDEX = 1;
inline constexpr USHORT WC_BUTTON_INDEX = 3;
inline constexpr USHORT WC_STATIC_INDEX = 5;

// --- control program --------------------------------------------------------
inline constexpr ULONG EXIT_THREAD = 0;
// DosExit ends the process for either value.
inline constexpr ULONG EXIT_PROCESS = 1;

// DosAllocMem wants at least one of read, write and execute, and refuses write together with
// execute. PAG_COMMIT alone is therefore an invalid parameter.
inline constexpr ULONG PAG_READ = 0x0001;
inline constexpr ULONG PAG_WRITE = 0x0002;
inline constexpr ULONG PAG_EXECUTE = 0x0004;
inline constexpr ULONG PAG_COMMIT = 0x0010;

// Starts a heap, and fails with ERROR_DOSSUB_OVERLAP if the object already has one. With neither
// this nor DOSSUB_GROW, DosSubSetMem only checks that a heap exists.
inline constexpr ULONG DOSSUB_INIT = 0x0001;
// Needs an existing heap and excludes DOSSUB_INIT. The new size is rounded down to a multiple of
// 8, so 100 becomes 96, and may not be below the current one.
inline constexpr ULONG DOSSUB_GROW = 0x0002;
inline constexpr ULONG DOSSUB_SPARSE_OBJ = 0x0004;
inline constexpr ULONG DOSSUB_SERIALIZE = 0x0008;

inline constexpr APIRET NO_ERROR = 0;
inline constexpr APIRET ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr APIRET ERROR_INVALID_PARAMETER = 87;
inline constexpr APIRET ERROR_INVALID_ADDRESS = 487;
// No single free range is large enough, even if the free ranges together would be.
inline constexpr APIRET ERROR_DOSSUB_NOMEM = 310;
inline constexpr APIRET ERROR_DOSSUB_OVERLAP = 311;
// Also returned when a block is released with a size that does not round up to the one allocated:
// a 10-byte block occupies 16, so 9 to 16 are accepted.
inline constexpr APIRET ERROR_DOSSUB_BADSIZE = 312;
inline constexpr APIRET ERROR_DOSSUB_BADFLAG = 313;
inline constexpr APIRET ERROR_DOSSUB_BADSELECTOR = 314;
inline constexpr APIRET ERROR_RESOURCE_NOT_FOUND = 1812;

// Stored records (dialog templates, bitmap headers) are runs of these
// fixed-width fields, little-endian and unpadded. A record type describes
// its layout once, with a forEachField(record, visit) that visits its fields
// in stored order; readers and writers walk that.
template <class Record>
constexpr std::size_t storedSize()
{
    Record record{};
    std::size_t size = 0;
    // Summing the fields leaves out padding: DLGTITEM is stored in 30 bytes, though its ULONG's
    // alignment makes the struct 32 in memory. forEachField is found through the record's type, so
    // its overload belongs in that type's namespace. A field it leaves out would shift every later
    // one when read.
    forEachField(record, [&size](const auto& field) { size += sizeof field; });
    return size;
}
