// Every text goes through terminalText first, so nothing drawn here can
// carry a control character to the terminal.
#include "platform/tty/drawing.h"

#include "platform/display/enter_button.h"
#include "platform/shown_text/shown_text.h"
#include "platform/tty/text.h"

#include <curses.h>

#include <algorithm>
#include <string>

namespace platform::tty {
namespace {

// Writes text at (row, column) in attributes, clipped to cells.
void put(int row, int column, std::u32string_view text, long cells, attr_t attributes)
{
    const std::u32string_view shown = clipToCells(text, cells);
    if (shown.empty()) return;
    const std::wstring wide(shown.begin(), shown.end());
    attrset(attributes);
    mvaddnwstr(row, column, wide.c_str(), static_cast<int>(wide.size()));
    // Back to normal, because curses applies the current attributes to whatever is written next,
    // the blanks of mvhline included.
    attrset(A_NORMAL);
}

void drawBorder(const CellRect& box)
{
    // Last column and row inside the box: a box at column 10, 20 wide, has its right edge at 29.
    // The horizontal lines then run from 11 to 28 and leave the corners free.
    const int right = box.column + box.width - 1;
    const int bottom = box.row + box.height - 1;
    mvhline(box.row, box.column + 1, ACS_HLINE, box.width - 2);
    mvhline(bottom, box.column + 1, ACS_HLINE, box.width - 2);
    mvvline(box.row + 1, box.column, ACS_VLINE, box.height - 2);
    mvvline(box.row + 1, right, ACS_VLINE, box.height - 2);
    mvaddch(box.row, box.column, ACS_ULCORNER);
    mvaddch(box.row, right, ACS_URCORNER);
    mvaddch(bottom, box.column, ACS_LLCORNER);
    mvaddch(bottom, right, ACS_LRCORNER);
}

// Writes into the top border row, so it has to come after drawBorder, whose line would otherwise
// cover the title.
void drawTitle(const WindowState& frame, const CellRect& box, const DrawStyle& style)
{
    const std::u32string title = terminalText(frame.text, false, style.utf8);
    const long room = box.width - 4;  // a corner and a blank on each side
    if (title.empty() || room <= 0) return;
    const std::u32string_view shown = clipToCells(title, room);
    const long cells = textCells(shown);
    // Centred, an odd cell left over going to the right: with the box at column 10, 20 wide, room
    // is 16, and a title of 5 cells starts at 10 + 2 + 5 = 17. The blanks around it go to 16 and
    // 22.
    const int column = box.column + 2 + static_cast<int>((room - cells) / 2);
    put(box.row, column - 1, U" ", 1, A_NORMAL);
    put(box.row, column, shown, cells, A_BOLD);
    put(box.row, column + static_cast<int>(cells), U" ", 1, A_NORMAL);
}

void drawMessage(const WindowState& text, const CellRect& cells, const DrawStyle& style)
{
    if (cells.width <= 0 || cells.height <= 0) return;
    const auto lines = messageLines(text.text, cells.width, (text.style & DT_WORDBREAK) != 0, style.utf8);
    // With 8 lines and 5 rows, count is 5 and the line at index 4 is the one asked to carry the
    // ellipsis.
    const int count = std::min(static_cast<int>(lines.size()), cells.height);
    // When the lines do not all fit, the last one shown ends in the ellipsis.
    const bool cut = static_cast<int>(lines.size()) > count;
    for (int i = 0; i < count; ++i) {
        const std::u32string line = elidedToCells(lines[i], cells.width, style.utf8, cut && i + 1 == count);
        const long used = textCells(line);
        long offset = 0;
        // DT_RIGHT wins when both flags are set. In 20 cells a line of 7 starts at offset 13 to
        // the right, or at 6 when centred.
        if (text.style & DT_RIGHT)
            offset = cells.width - used;
        else if (text.style & DT_CENTER)
            offset = (cells.width - used) / 2;
        put(cells.row + i, cells.column + static_cast<int>(offset), line, cells.width, A_NORMAL);
    }
}

// "[ label ]", or "< label >" for the marked button, filling its slot; the
// focused button in reverse video, its mnemonic underlined.
void drawButton(const WindowState& button, bool enterPresses, const CellRect& cells, const DrawStyle& style)
{
    if (cells.width <= 0 || cells.height <= 0) return;
    const ButtonLabel label = buttonLabel(button.text);
    std::u32string text = label.text;
    for (char32_t& c : text) c = showableCharacter(c, style.utf8);

    // The flags are or-ed, so a button both focused and pressed stays reversed and gains only
    // bold.
    attr_t face = A_NORMAL;
    if (button.focused) face |= A_REVERSE;
    if (button.pressed) face |= A_REVERSE | A_BOLD;
    // The middle row of the slot, or the upper of two middle ones: height 3 gives offset 1, height
    // 2 gives 0.
    const int row = cells.row + (cells.height - 1) / 2;

    attrset(face);
    // Fills the whole slot in the button's face first, since the label and brackets need not cover
    // all of it.
    mvhline(row, cells.column, ' ', cells.width);
    attrset(A_NORMAL);
    int inner = cells.width;
    int column = cells.column;
    // Below three cells there is no room for two brackets and a label, so the label gets the full
    // width.
    if (cells.width >= 3) {
        put(row, cells.column, enterPresses ? U"<" : U"[", 1, face);
        put(row, cells.column + cells.width - 1, enterPresses ? U">" : U"]", 1, face);
        inner -= 2;
        column += 1;
    }
    // A label wider than its slot ends in the ellipsis inside the brackets,
    // and keeps its underline only where it is still shown.
    const std::u32string elided = elidedToCells(text, inner, style.utf8);
    const bool cut = elided != text;
    const std::u32string_view shown = elided;
    const long used = textCells(shown);
    const int start = column + static_cast<int>((inner - used) / 2);
    // A cut label gives up its last shown character as a place for the underline: of 5 shown,
    // indexes 0 to 3 can be marked, or 0 to 4 when nothing was cut. This test also keeps the
    // substr calls below within the text.
    if (!label.underlined || *label.underlined + (cut ? 1 : 0) >= shown.size()) {
        put(row, start, shown, used, face);
        return;
    }
    const std::size_t mark = *label.underlined;
    const std::u32string_view before = shown.substr(0, mark);
    const std::u32string_view marked = shown.substr(mark, 1);
    const long beforeCells = textCells(before);
    const long markedCells = textCells(marked);
    // Three pieces side by side, each starting where the one before ends. The positions are
    // counted in cells while mark is a character index, hence the separate textCells of each
    // piece.
    put(row, start, before, beforeCells, face);
    put(row, start + static_cast<int>(beforeCells), marked, markedCells,
        face | (style.underline ? A_UNDERLINE : A_BOLD));
    put(row, start + static_cast<int>(beforeCells + markedCells), shown.substr(mark + 1),
        used - beforeCells - markedCells, face);
}

}  // namespace

// Draws into curses' screen image only; TerminalDisplay::draw erases before the frames and
// refreshes after them, and a frame drawn later covers an earlier one.
void drawFrame(const WindowState& frame, const std::vector<const WindowState*>& children,
               const FrameLayout& layout, const DrawStyle& style)
{
    // Blank the box first: whatever lies beneath does not show through.
    for (int row = 0; row < layout.box.height; ++row)
        mvhline(layout.box.row + row, layout.box.column, ' ', layout.box.width);
    if (layout.border) {
        drawBorder(layout.box);
        drawTitle(frame, layout.box, style);
    }
    // Decided once over all the children, so that drawButton can give one button the angle
    // brackets.
    const HWND marked = buttonEnterPresses(children);
    for (const ChildCells& placed : layout.children) {
        // The layout carries handles and cells but no text or style, so the state is looked up by
        // handle; a placed handle without a state is skipped.
        const auto found = std::find_if(children.begin(), children.end(),
                                        [&](const WindowState* child) { return child->handle == placed.handle; });
        if (found == children.end()) continue;
        if ((*found)->kind == WindowKind::pushButton)
            drawButton(**found, (*found)->handle == marked, placed.cells, style);
        else if ((*found)->kind == WindowKind::staticText)
            drawMessage(**found, placed.cells, style);
    }
}

}  // namespace platform::tty
