// The window layer: anchor blocks, message queues, windows, dialogs, timers.
// Every call with an unknown or stale handle returns its failure value
// (FALSE, NULLHANDLE, 0, nullptr) and does nothing else.
#pragma once

#include "platform/os2def.h"

#include <concepts>
#include <type_traits>

// --- anchor block and message queue -----------------------------------------
HAB WinInitialize(ULONG options);
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, LONG queueSize);
BOOL WinDestroyMsgQueue(HMQ hmq);

// --- messages ---------------------------------------------------------------
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// --- dialogs ----------------------------------------------------------------
HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams);
ULONG WinProcessDlg(HWND hwndDlg);  // DID_ERROR without a window
BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult);
MRESULT WinDefDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                    ULONG flStyle);

// --- windows ----------------------------------------------------------------
BOOL WinDestroyWindow(HWND hwnd);
PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp);
HWND WinWindowFromID(HWND hwndParent, ULONG id);
HWND WinQueryWindow(HWND hwnd, LONG cmd);
BOOL WinIsWindow(HAB hab, HWND hwnd);
BOOL WinIsWindowVisible(HWND hwnd);
BOOL WinShowWindow(HWND hwnd, BOOL fShow);
BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp);
BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);

// Window words. QWL_STYLE through the ULONG calls; QWL_USER is pointer-sized,
// so it is reached through the Ptr calls (a ULONG cannot hold a pointer here).
BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul);
ULONG WinQueryWindowULong(HWND hwnd, LONG index);
BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);
PVOID WinQueryWindowPtr(HWND hwnd, LONG index);

// --- texts, focus, presentation parameters --------------------------------
BOOL WinSetWindowText(HWND hwnd, PCSZ pszText);
LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PSZ pchBuffer);
BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText);
BOOL WinSetFocus(HWND hwndDesktop, HWND hwndNewFocus);
HWND WinQueryFocus(HWND hwndDesktop);
BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam);
BOOL WinSetSysModalWindow(HWND hwndDesktop, HWND hwnd);
HWND WinQuerySysModalWindow(HWND hwndDesktop);

// --- dialog templates as stored ---------------------------------------------
// A template is its DLGTEMPLATE header, then its DLGTITEM records in
// pre-order (each item's cChildren items follow it), then texts and control
// data. Every field is little-endian, every offset counts from the template's
// first byte. forEachField gives the fields in their stored order: whatever
// writes or reads a template walks this one list.
struct DLGTEMPLATE {
    USHORT cbTemplate = 0;  // the template's size in bytes
    USHORT type = 0;
    USHORT codepage = 0;
    USHORT offadlgti = 0;   // the first item
    USHORT fsTemplateStatus = 0;
    USHORT iItemFocus = 0;  // the item focused first, 0xFFFF: none named
    USHORT coffPresParams = 0;
};

struct DLGTITEM {
    USHORT fsFlags = 0;
    USHORT cChildren = 0;
    USHORT cchClassName = 0;  // 0: offClassName is a predefined class's index (WC_*_INDEX)
    USHORT offClassName = 0;
    USHORT cchText = 0;
    USHORT offText = 0;
    ULONG flStyle = 0;
    SHORT x = 0;
    SHORT y = 0;
    SHORT cx = 0;
    SHORT cy = 0;
    USHORT id = 0;
    USHORT offPresParams = 0;  // 0xFFFF: none
    USHORT offCtlData = 0;     // 0xFFFF: none; a frame's is its creation flags (FCF_*)
};

inline constexpr USHORT DLG_NO_OFFSET = 0xFFFF;

template <class Header, class Visit>
    requires std::same_as<std::remove_const_t<Header>, DLGTEMPLATE>
constexpr void forEachField(Header& h, Visit&& visit)
{
    visit(h.cbTemplate), visit(h.type), visit(h.codepage), visit(h.offadlgti), visit(h.fsTemplateStatus),
        visit(h.iItemFocus), visit(h.coffPresParams);
}

template <class Item, class Visit>
    requires std::same_as<std::remove_const_t<Item>, DLGTITEM>
constexpr void forEachField(Item& i, Visit&& visit)
{
    visit(i.fsFlags), visit(i.cChildren), visit(i.cchClassName), visit(i.offClassName), visit(i.cchText),
        visit(i.offText), visit(i.flStyle), visit(i.x), visit(i.y), visit(i.cx), visit(i.cy), visit(i.id),
        visit(i.offPresParams), visit(i.offCtlData);
}

static_assert(storedSize<DLGTEMPLATE>() == 14 && storedSize<DLGTITEM>() == 30);

// --- timers -----------------------------------------------------------------
ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout);  // 0 on failure
BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer);
