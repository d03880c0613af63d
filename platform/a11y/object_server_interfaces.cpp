// The interfaces of the dialog's parts: Component (where it is), Text (the
// message) and Action (pressing a button).
#include "platform/a11y/accessible_text.h"
#include "platform/a11y/object_replies.h"
#include "platform/a11y/object_server.h"

#include "platform/shown_text/text_decoding.h"

#include <cstring>

namespace platform::a11y {
namespace {

// A message without a member name compares unequal to everything, so such a call ends at
// unknownMethod instead of passing null to strcmp.
bool is(const char* text, const char* expected)
{
    return text && std::strcmp(text, expected) == 0;
}

// The left and top edges belong to the rectangle, the right and bottom ones do not: with x 10 and
// cx 20, the columns 10 to 29 are inside and 30 is outside. Adjoining controls therefore never
// both claim a point, and an empty rectangle holds none.
bool holds(const Rect& rect, dbus_int32_t x, dbus_int32_t y)
{
    return x >= rect.x && y >= rect.y && x < rect.x + rect.cx && y < rect.y + rect.cy;
}

// Layers as AT-SPI numbers them: ordinary controls, and top-level windows.
constexpr std::uint32_t widgetLayer = 3;
constexpr std::uint32_t windowLayer = 7;

void writePiece(DBusWriter& w, const TextPiece& piece)
{
    w.string(toUtf8(piece.text));
    w.int32(piece.start);
    w.int32(piece.end);
}

// Writes four bare integers. GetExtents wraps them in a structure of its own, while the text
// extents methods send them as they are.
void writeBox(DBusWriter& w, const Rect& rect)
{
    w.int32(rect.x).int32(rect.y).int32(rect.cx).int32(rect.cy);
}

// The name of the one action, at index 0; GetActions and GetName must report the same one.
constexpr const char* clickAction = "click";

}  // namespace

// Compares the member name with each method in turn. Arguments are read before any geometry is
// worked out, so a call with the wrong types gets an error reply and not a rectangle for default
// coordinates.
DBusMessage* ObjectServer::answerComponent(DBusMessage* call, const Accessible& object)
{
    const char* member = dbus_message_get_member(call);
    dbus_int32_t x = 0, y = 0;
    dbus_uint32_t coordinates = 0;
    if (is(member, "GetExtents")) {
        if (!readArguments(call, DBUS_TYPE_UINT32, &coordinates))
            return invalidArguments(call);
        const Rect rect = extentsOf(object, coordinates);
        return replyWith(call, [&](DBusWriter& w) {
            DBusWriter box(w, DBUS_TYPE_STRUCT, nullptr);
            writeBox(box, rect);
            // A container left open marks its parent writer as failed, so each one is closed
            // before the lambda returns.
            box.close();
        });
    }
    if (is(member, "GetPosition")) {
        if (!readArguments(call, DBUS_TYPE_UINT32, &coordinates))
            return invalidArguments(call);
        const Rect rect = extentsOf(object, coordinates);
        // Unlike GetExtents, the two numbers go out as separate values, not as a structure.
        return replyWith(call, [&](DBusWriter& w) { w.int32(rect.x).int32(rect.y); });
    }
    // Takes no coordinate type: the size is the same whichever origin the position is measured
    // from.
    if (is(member, "GetSize"))
        return replyWith(call, [&](DBusWriter& w) { w.int32(object.extents.cx).int32(object.extents.cy); });
    if (is(member, "Contains")) {
        if (!readArguments(call, DBUS_TYPE_INT32, &x, DBUS_TYPE_INT32, &y, DBUS_TYPE_UINT32, &coordinates))
            return invalidArguments(call);
        // The rectangle is converted to the coordinates the caller named, so that it and the point
        // share one origin.
        const bool inside = holds(extentsOf(object, coordinates), x, y);
        return replyWith(call, [&](DBusWriter& w) { w.boolean(inside); });
    }
    if (is(member, "GetAccessibleAtPoint")) {
        if (!readArguments(call, DBUS_TYPE_INT32, &x, DBUS_TYPE_INT32, &y, DBUS_TYPE_UINT32, &coordinates))
            return invalidArguments(call);
        // Looks at direct children only. Where several contain the point the last in child order
        // wins, and a point on the object but on none of its children answers the null reference,
        // not the object itself.
        ObjectReference found = nullReference();
        for (HWND child : object.children)
            if (const Accessible* control = tree.find(child); control && holds(extentsOf(*control, coordinates), x, y))
                found = referenceTo(child);
        return replyWith(call, [&](DBusWriter& w) { w.reference(found); });
    }
    if (is(member, "GetLayer")) {
        // Everything but a dialog reports the widget layer.
        const std::uint32_t layer = object.role == Role::dialog ? windowLayer : widgetLayer;
        return replyWith(call, [&](DBusWriter& w) { w.uint32(layer); });
    }
    // The reply is a 16-bit integer, so int16 and not int32: a D-Bus caller checks the type as
    // well as the value.
    if (is(member, "GetMDIZOrder"))
        return replyWith(call, [](DBusWriter& w) { w.int16(0); });
    if (is(member, "GetAlpha"))
        return replyWith(call, [](DBusWriter& w) { w.number(1.0); });
    // Focus, position and scrolling stay with the user and the window manager.
    if (is(member, "GrabFocus") || is(member, "SetExtents") || is(member, "SetPosition") || is(member, "SetSize")
        || is(member, "ScrollTo") || is(member, "ScrollToPoint"))
        return replyWith(call, [](DBusWriter& w) { w.boolean(false); });
    return unknownMethod(call);
}

DBusMessage* ObjectServer::answerText(DBusMessage* call, const Accessible& object)
{
    // Built afresh for each call from the object's present text and line starts, so no answer
    // relies on an earlier state of the label.
    const AccessibleText text(object.text, object.lineStarts);
    const char* member = dbus_message_get_member(call);
    dbus_int32_t offset = 0, end = 0;
    dbus_uint32_t kind = 0;
    if (is(member, "GetText")) {
        if (!readArguments(call, DBUS_TYPE_INT32, &offset, DBUS_TYPE_INT32, &end))
            return invalidArguments(call);
        return replyWith(call, [&](DBusWriter& w) { w.string(toUtf8(text.range(offset, end))); });
    }
    if (is(member, "GetTextAtOffset") || is(member, "GetTextBeforeOffset") || is(member, "GetTextAfterOffset")
        || is(member, "GetStringAtOffset")) {
        // The four methods share their argument types and this first check. The limit of 6 keeps
        // the cast to TextBoundary below within the values accepted here; GetStringAtOffset has a
        // narrower limit of its own.
        if (!readArguments(call, DBUS_TYPE_INT32, &offset, DBUS_TYPE_UINT32, &kind) || kind > 6)
            return invalidArguments(call);
        TextPiece piece;
        if (is(member, "GetStringAtOffset")) {
            // A kind of 5 or 6 passes the shared check but is no granularity: GetTextAtOffset
            // accepts 5, GetStringAtOffset refuses it.
            if (kind > 4)
                return invalidArguments(call);
            // Granularities are numbered differently from boundaries, so the number is translated
            // first; after that the search is the same as for GetTextAtOffset.
            piece = text.pieceAt(offset, boundaryOf(static_cast<TextGranularity>(kind)));
        } else {
            const auto boundary = static_cast<TextBoundary>(kind);
            piece = is(member, "GetTextAtOffset")       ? text.pieceAt(offset, boundary)
                    : is(member, "GetTextBeforeOffset") ? text.pieceBefore(offset, boundary)
                                                        : text.pieceAfter(offset, boundary);
        }
        return replyWith(call, [&](DBusWriter& w) { writePiece(w, piece); });
    }
    if (is(member, "GetCharacterAtOffset")) {
        if (!readArguments(call, DBUS_TYPE_INT32, &offset))
            return invalidArguments(call);
        // Asks for a range of one character, counted in code points and not in UTF-8 bytes. For
        // the text "Hi", offset 0 gives the range 0 to 1 and the answer 72, the code of H. An
        // empty range answers 0 instead of an error.
        const std::u32string character = text.range(offset, offset + 1);
        const std::int32_t value = character.empty() ? 0 : static_cast<std::int32_t>(character[0]);
        return replyWith(call, [&](DBusWriter& w) { w.int32(value); });
    }
    if (is(member, "GetAttributes") || is(member, "GetAttributeRun")) {
        // One run without attributes of its own over the whole text.
        return replyWith(call, [&](DBusWriter& w) { w.emptyStringMap().int32(0).int32(text.length()); });
    }
    if (is(member, "GetDefaultAttributes") || is(member, "GetDefaultAttributeSet"))
        return replyWith(call, [](DBusWriter& w) { w.emptyStringMap(); });
    if (is(member, "GetAttributeValue"))
        return replyWith(call, [](DBusWriter& w) { w.string(""); });
    // Agrees with the refusals further down: as no selection can be added, the count stays 0, and
    // GetSelection answers an empty range whatever index it is asked for.
    if (is(member, "GetNSelections"))
        return replyWith(call, [](DBusWriter& w) { w.int32(0); });
    if (is(member, "GetSelection"))
        return replyWith(call, [](DBusWriter& w) { w.int32(0).int32(0); });
    if (is(member, "GetCharacterExtents") || is(member, "GetRangeExtents")) {
        // Glyph positions belong to the display; the label's box stands in.
        DBusMessageIter arguments;
        // The two methods take a different number of offsets, but both put the coordinate type
        // last, so the loop walks to the last argument. If there are no arguments, or the last is
        // not an unsigned integer, kind stays 0, which means screen coordinates.
        if (dbus_message_iter_init(call, &arguments)) {
            while (dbus_message_iter_has_next(&arguments))
                dbus_message_iter_next(&arguments);
            if (dbus_message_iter_get_arg_type(&arguments) == DBUS_TYPE_UINT32)
                dbus_message_iter_get_basic(&arguments, &kind);
        }
        const Rect rect = extentsOf(object, kind);
        return replyWith(call, [&](DBusWriter& w) { writeBox(w, rect); });
    }
    // No position can be matched to a character here, so the answer is -1, which is not a valid
    // offset.
    if (is(member, "GetOffsetAtPoint"))
        return replyWith(call, [](DBusWriter& w) { w.int32(-1); });
    if (is(member, "GetBoundedRanges"))
        return replyWith(call, [](DBusWriter& w) {
            // Opened and closed without an element: the reply must still carry an array of the
            // right element type for the caller to read it as an empty list.
            DBusWriter ranges(w, DBUS_TYPE_ARRAY, "(iisv)");
            ranges.close();
        });
    // The message is read-only and has no caret or selection to move.
    if (is(member, "SetCaretOffset") || is(member, "AddSelection") || is(member, "RemoveSelection")
        || is(member, "SetSelection") || is(member, "ScrollSubstringTo") || is(member, "ScrollSubstringToPoint"))
        return replyWith(call, [](DBusWriter& w) { w.boolean(false); });
    return unknownMethod(call);
}

DBusMessage* ObjectServer::answerAction(DBusMessage* call, const Accessible& object)
{
    const char* member = dbus_message_get_member(call);
    // Takes no arguments, so it has to be answered before the index is read below, which would
    // fail for it.
    if (is(member, "GetActions"))
        return replyWith(call, [&](DBusWriter& w) {
            // The structure is written through the array's writer and closed first; the containers
            // must close from the inside out.
            DBusWriter actions(w, DBUS_TYPE_ARRAY, "(sss)");
            DBusWriter action(actions, DBUS_TYPE_STRUCT, nullptr);
            // The order is fixed by the signature: name, description, key binding. A button
            // without a mnemonic sends an empty binding.
            action.string(clickAction).string("").string(object.keyBinding);
            action.close();
            actions.close();
        });
    dbus_int32_t index = 0;
    // The index is read before the method is known, so a failure can mean two things: a method of
    // this interface called with wrong arguments, or a name it does not have. The name decides
    // which error goes back.
    if (!readArguments(call, DBUS_TYPE_INT32, &index))
        return is(member, "GetName") || is(member, "GetLocalizedName") || is(member, "GetDescription")
                       || is(member, "GetKeyBinding") || is(member, "DoAction")
                   ? invalidArguments(call)
                   : unknownMethod(call);
    // Index 0 is the single action. Another index is not an error: the name and key binding come
    // back empty, and DoAction answers false.
    const bool click = index == 0;
    if (is(member, "GetName") || is(member, "GetLocalizedName"))
        return replyWith(call, [&](DBusWriter& w) { w.string(click ? clickAction : ""); });
    if (is(member, "GetDescription"))
        return replyWith(call, [](DBusWriter& w) { w.string(""); });
    if (is(member, "GetKeyBinding"))
        return replyWith(call, [&](DBusWriter& w) { w.string(click ? object.keyBinding : ""); });
    // For an index other than 0 the press callback is not called at all, so a wrong index cannot
    // press the button.
    if (is(member, "DoAction")) {
        // Pressed through the window layer like a click; the press itself
        // happens after this reply, when the popup next waits.
        const bool pressed = click && press(object.handle);
        // False covers both a wrong index and a button that cannot be pressed now; the caller is
        // not told which.
        return replyWith(call, [&](DBusWriter& w) { w.boolean(pressed); });
    }
    // Reached by an unknown name whose first argument happened to be an integer; without one, the
    // check above has already answered.
    return unknownMethod(call);
}

}  // namespace platform::a11y
