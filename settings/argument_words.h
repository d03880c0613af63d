// The argument routines: the argument text of the process as words.
//
// A single blank at the start of the text is skipped. A word is a run of
// characters other than the blank (a tab belongs to its word); runs of blanks
// separate words and blanks at the end make none. When the text still begins
// with a blank after the one skipped, the first word is empty. Double quotes
// mean nothing here.
#pragma once

#include "platform/os2def.h"
#include "settings/short_string.h"

inline constexpr ULONG maxArgumentCount = 255;

// The number of words, 0 to 255: counting stops at 255.
ULONG argumentCount();
// Word n, counted from 1, cut to 255 characters; empty when there is no word n.
ShortString argumentWord(ULONG n);
