// The ids and results of the popup: resource, controls, dialog results, timer.
// A push button's id is also the result with which pressing it ends the dialog.
#pragma once

#include "platform/os2def.h"

inline constexpr ULONG DLG_POPUP = 1;  // the dialog template, and its frame item's id

// The popup's push buttons, numbered 1 to pushButtonCount; push button n has
// the id 0x3000 + 10 * n.
inline constexpr ULONG pushButtonCount = 3;
inline constexpr ULONG pushButtonId(ULONG n) { return 0x3000 + 10 * n; }

inline constexpr ULONG ID_BUTTON1 = pushButtonId(1);  // 0x300A
inline constexpr ULONG ID_BUTTON2 = pushButtonId(2);  // 0x3014
inline constexpr ULONG ID_BUTTON3 = pushButtonId(3);  // 0x301E
inline constexpr ULONG ID_MESSAGE = 0x3064;            // the static text of the message

inline constexpr ULONG RESULT_TIMEOUT = 0x4064;  // the time-out ended the popup; no control has it
inline constexpr ULONG TIMER_POPUP = 1;          // the timer that measures the time-out

inline constexpr ULONG ID_PROGRAM_ICON = 1;  // RT_POINTER: the icon the desktop shows

static_assert(ID_BUTTON1 == 0x300A && ID_BUTTON2 == 0x3014 && ID_BUTTON3 == 0x301E);
