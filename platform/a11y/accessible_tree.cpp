// The accessible objects of the popup, rebuilt from the window states after
// every change and compared with the objects before it: a handful of objects,
// so comparing whole trees is cheaper than keeping them in step by hand.
#include "platform/a11y/accessible_tree.h"

#include "platform/display/enter_button.h"
#include "platform/shown_text/shown_text.h"
#include "platform/shown_text/text_decoding.h"
#include "platform/shown_text/visible_controls.h"

#include <algorithm>
#include <tuple>

namespace platform::a11y {
namespace {

// Turns window states into accessible objects and the differences between two such trees into an
// ordered list of changes. The window calls update the kept states, the drawn lines or the active
// frame, then rebuild() has build() make a new tree and describe() compare it with the old one.
// Changes pile up until takeChanges() collects them. The application is the root, visible
// top-level windows are its children and their visible controls come below. Each rebuild replaces
// the objects, so pointers from find() and all() must not be kept across one.
constexpr StateSet shownStates = bit(State::visible) | bit(State::showing);
constexpr StateSet usableStates = bit(State::enabled) | bit(State::sensitive);

// The letter as it is printed on a key: capitals for the Latin letters.
char32_t keyCap(char32_t c)
{
    // Capitals lie 0x20 below their small letters in both ranges, so 0xE9 becomes 0xC9. 0xF7 is
    // the division sign and has no capital.
    if ((c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return c - 0x20;
    return c;
}

Rect withinFrame(const Rect& rect, const Rect& frame)
{
    // Window rectangles count y upwards from the frame's bottom, the extents downwards from its
    // top. In a frame 200 high, a control at y 20 with height 30 gets 200 - 50 = 150.
    return Rect{rect.x, frame.cy - (rect.y + rect.cy), rect.cx, rect.cy};
}

Accessible dialogObject(const WindowState& frame, bool active)
{
    Accessible object;
    object.handle = frame.handle;
    object.role = Role::dialog;
    object.name = toUtf8(windowName(frame));
    // Every top-level window of this platform is a dialog in a modal run.
    object.states = shownStates | usableStates | bit(State::modal) | (active ? bit(State::active) : 0);
    object.extents = Rect{0, 0, frame.rect.cx, frame.rect.cy};
    // Extents are relative to the frame itself, hence 0, 0 above; the placement keeps the frame's
    // own rectangle, with y unflipped.
    object.placement = frame.rect;
    return object;
}

// enterPresses: the push button Enter presses, the one a screen reader
// announces as the default.
Accessible controlObject(const WindowState& control, const WindowState& frame,
                         const std::vector<std::size_t>& lineStarts, bool enterPresses)
{
    Accessible object;
    object.handle = control.handle;
    object.parent = frame.handle;
    object.extents = withinFrame(control.rect, frame.rect);
    object.states = shownStates;
    if (control.kind == WindowKind::staticText) {
        object.role = Role::label;
        object.text = messageText(control.text);
        object.lineStarts = lineStarts;
        object.name = toUtf8(object.text);
        object.states |= usableStates;
        // A message without a line feed still counts as multi-line once the display wraps it.
        if (object.text.find(U'\n') != std::u32string::npos || lineStarts.size() > 1)
            object.states |= bit(State::multiLine);
        return object;
    }
    // Whatever is not static text is presented as a push button; build() has already left out
    // nested frames.
    object.role = Role::pushButton;
    const ButtonLabel label = buttonLabel(control.text);
    object.name = toUtf8(label.text);
    if (label.mnemonic != 0)
        object.keyBinding = "Alt+" + toUtf8(makeControlsVisible(std::u32string(1, keyCap(label.mnemonic)), false));
    // A disabled button stays in the tree without these states, and AccessibleDisplay::press
    // refuses a button that is not enabled.
    if (!(control.style & WS_DISABLED))
        object.states |= usableStates;
    if (control.style & WS_TABSTOP)
        object.states |= bit(State::focusable);
    // Taken from the control alone, so a button can be focused while its dialog is inactive.
    // describe() relies on this to repeat the focus when the dialog becomes active.
    if (control.focused)
        object.states |= bit(State::focused);
    if (enterPresses)
        object.states |= bit(State::isDefault);
    return object;
}

// Reading order: top to bottom, then left to right.
bool readsBefore(const Accessible& a, const Accessible& b)
{
    // The extents are already flipped, so a smaller y is higher up. The handle settles ties, which
    // keeps the order the same from one rebuild to the next.
    return std::tie(a.extents.y, a.extents.x, a.handle) < std::tie(b.extents.y, b.extents.x, b.handle);
}

const Accessible* lookUp(const std::map<HWND, Accessible>& tree, HWND handle)
{
    auto found = tree.find(handle);
    return found == tree.end() ? nullptr : &found->second;
}

// The tree is a parameter because a removed object has its position only in the old tree. The
// application, and an object its parent does not list, get -1.
int indexIn(const std::map<HWND, Accessible>& tree, const Accessible& object)
{
    const Accessible* parent = lookUp(tree, object.parent);
    if (!parent || object.handle == applicationObject)
        return -1;
    auto at = std::find(parent->children.begin(), parent->children.end(), object.handle);
    return at == parent->children.end() ? -1 : static_cast<int>(at - parent->children.begin());
}

// The order the states are announced in: focus and activation last, so that
// a screen reader hears where the focus went after everything else.
constexpr State announcedStates[] = {State::visible,  State::showing,  State::enabled, State::sensitive,
                                     State::focusable, State::isDefault, State::multiLine, State::modal};

}  // namespace

AccessibleTree::AccessibleTree()
{
    // The application object exists before the first window, and no change is recorded for it.
    objects = build();
}

void AccessibleTree::windowChanged(const WindowState& state, std::vector<std::size_t> lineStarts)
{
    // Stored even when empty, because build() looks up the lines of every shown control with at(),
    // which throws if the entry is missing.
    drawnLines[state.handle] = std::move(lineStarts);
    auto& kept = windows[state.handle];
    // Must be read before the new state overwrites the kept one; a null handle marks an entry just
    // created.
    const HWND parent = kept.handle ? kept.parent : state.parent;
    kept = state;
    kept.parent = parent;  // a window keeps its parent
    rebuild();
}

void AccessibleTree::windowDestroyed(HWND handle)
{
    windows.erase(handle);
    drawnLines.erase(handle);
    // Otherwise a later window given the same handle would appear as active.
    if (activeFrame == handle)
        activeFrame = NULLHANDLE;
    rebuild();
}

void AccessibleTree::windowActivated(HWND handle)
{
    auto found = windows.find(handle);
    if (found == windows.end() || found->second.parent != HWND_DESKTOP)
        return;
    // A window activated while hidden is remembered and is active as soon as it is shown. As there
    // is one active frame, this also deactivates the previous one in the same rebuild.
    activeFrame = handle;
    rebuild();
}

void AccessibleTree::windowDeactivated(HWND handle)
{
    // Ignores a late report about a window that has already lost its activation to another.
    if (handle == NULLHANDLE || activeFrame != handle)
        return;
    activeFrame = NULLHANDLE;
    rebuild();
}

const Accessible* AccessibleTree::find(HWND handle) const
{
    return lookUp(objects, handle);
}

std::vector<const Accessible*> AccessibleTree::all() const
{
    std::vector<const Accessible*> ordered{&application()};
    // Breadth first: the list grows while it is walked, so it is indexed rather than iterated, as
    // push_back may move its storage.
    for (std::size_t i = 0; i < ordered.size(); ++i)
        for (HWND child : ordered[i]->children)
            if (const Accessible* object = find(child))
                ordered.push_back(object);
    return ordered;
}

int AccessibleTree::indexInParent(const Accessible& object) const
{
    return indexIn(objects, object);
}

std::vector<TreeChange> AccessibleTree::takeChanges()
{
    std::vector<TreeChange> taken;
    // The swap leaves the list empty, so each change is handed out once.
    taken.swap(changes);
    return taken;
}

std::map<HWND, Accessible> AccessibleTree::build() const
{
    std::map<HWND, Accessible> tree;
    // This reference stays valid while objects are added, since std::map does not move its
    // elements.
    Accessible& application = tree[applicationObject];
    application.name = "merivox2";
    for (const auto& [handle, frame] : windows) {
        if (frame.parent != HWND_DESKTOP || !frame.visible)
            continue;
        Accessible dialog = dialogObject(frame, handle == activeFrame);
        std::vector<const WindowState*> shown;
        for (const auto& [childHandle, child] : windows)
            if (child.parent == handle && child.visible && child.kind != WindowKind::frame)
                shown.push_back(&child);
        const HWND enterButton = buttonEnterPresses(shown);
        std::vector<Accessible> controls;
        for (const WindowState* child : shown)
            controls.push_back(
                controlObject(*child, frame, drawnLines.at(child->handle), child->handle == enterButton));
        // Sorting comes before the loop because the order sets both the child indexes and the
        // order in which label texts are joined.
        std::sort(controls.begin(), controls.end(), readsBefore);
        for (Accessible& control : controls) {
            if (control.role == Role::label) {
                // Labels "A" and "B" give the description "A\nB". The relation is recorded on both
                // sides, dialog to label and label to dialog.
                dialog.description += (dialog.description.empty() ? "" : "\n") + control.name;
                dialog.describedBy.push_back(control.handle);
                control.descriptionFor.push_back(handle);
            }
            dialog.children.push_back(control.handle);
            tree[control.handle] = std::move(control);
        }
        application.children.push_back(handle);
        tree[handle] = std::move(dialog);
    }
    return tree;
}

void AccessibleTree::rebuild()
{
    std::map<HWND, Accessible> after = build();
    // Needs both trees, so the old one is replaced only afterwards.
    describe(objects, after);
    objects = std::move(after);
}

void AccessibleTree::removeSubtree(const std::map<HWND, Accessible>& tree, HWND handle)
{
    const Accessible& object = tree.at(handle);
    // Last child first, so that each index taken from the old tree still fits what remains: three
    // controls go as 2, 1, 0, and then their parent.
    for (auto child = object.children.rbegin(); child != object.children.rend(); ++child)
        removeSubtree(tree, *child);
    const bool dialog = object.role == Role::dialog;
    // An active dialog is reported as deactivated before its removal, and as destroyed after it.
    if (dialog && (object.states & bit(State::active)))
        changes.push_back({TreeChange::Kind::windowDeactivated, handle});
    changes.push_back({TreeChange::Kind::removed, handle, object.parent, indexIn(tree, object)});
    if (dialog)
        changes.push_back({TreeChange::Kind::windowDestroyed, handle});
}

void AccessibleTree::addSubtree(const std::map<HWND, Accessible>& tree, HWND handle)
{
    const Accessible& object = tree.at(handle);
    // The parent comes first and then its children in rising index, so each is added to something
    // already announced. A dialog is reported as created only when its contents are there.
    changes.push_back({TreeChange::Kind::added, handle, object.parent, indexIn(tree, object)});
    for (HWND child : object.children)
        addSubtree(tree, child);
    if (object.role == Role::dialog)
        changes.push_back({TreeChange::Kind::windowCreated, handle});
}

void AccessibleTree::describe(const std::map<HWND, Accessible>& before, const std::map<HWND, Accessible>& after)
{
    using Kind = TreeChange::Kind;
    auto stateChange = [this](HWND handle, State state, bool on) {
        TreeChange change{Kind::stateChanged, handle};
        change.state = state;
        change.on = on;
        changes.push_back(change);
    };

    // Gone: a whole window or a control that was hidden.
    for (const auto& [handle, object] : before)
        if (!after.count(handle) && (object.parent == applicationObject || after.count(object.parent)))
            if (handle != applicationObject)
                removeSubtree(before, handle);
    // New: parents before children.
    for (const auto& [handle, object] : after)
        if (!before.count(handle) && (object.parent == applicationObject || before.count(object.parent)))
            if (handle != applicationObject)
                addSubtree(after, handle);

    // Changed in place.
    std::vector<HWND> lostFocus, gainedFocus;
    HWND activated = NULLHANDLE;
    for (const auto& [handle, object] : after) {
        const Accessible* old = lookUp(before, handle);
        const bool active = object.states & bit(State::active);
        if (!old) {
            // addSubtree has already reported a new object, so nothing is compared, but a new
            // dialog's activation still has to be announced below.
            if (active)
                activated = handle;
            continue;
        }
        if (old->name != object.name)
            changes.push_back({Kind::nameChanged, handle});
        if (old->description != object.description)
            changes.push_back({Kind::descriptionChanged, handle});
        // The exclusive or leaves the states that differ. Focus and activation are not in this
        // list and are handled below.
        for (State state : announcedStates)
            if ((old->states ^ object.states) & bit(state))
                stateChange(handle, state, object.states & bit(state));
        // Collected rather than announced here, so that losses precede gains whatever the order of
        // the handles.
        if ((old->states ^ object.states) & bit(State::focused))
            ((object.states & bit(State::focused)) ? gainedFocus : lostFocus).push_back(handle);
        const bool wasActive = old->states & bit(State::active);
        if (wasActive && !active) {
            // Announced at once, while an activation waits for the end of the loop. When
            // activation moves from window 7 to window 5, the loop meets 5 first, yet 7 is still
            // reported as deactivated before 5 is activated.
            changes.push_back({Kind::windowDeactivated, handle});
            stateChange(handle, State::active, false);
        } else if (active && !wasActive) {
            activated = handle;
        }
    }
    for (HWND handle : lostFocus)
        stateChange(handle, State::focused, false);
    if (activated) {
        changes.push_back({Kind::windowActivated, activated});
        stateChange(activated, State::active, true);
    }
    // A window that becomes active says where its focus is, even if it was
    // there before: that is what a screen reader reads out next.
    if (activated) {
        if (const Accessible* dialog = lookUp(after, activated))
            for (HWND child : dialog->children)
                if (lookUp(after, child)->states & bit(State::focused)
                    && std::find(gainedFocus.begin(), gainedFocus.end(), child) == gainedFocus.end())
                    gainedFocus.push_back(child);
    }
    for (HWND handle : gainedFocus) {
        stateChange(handle, State::focused, true);
        changes.push_back({Kind::focused, handle});
    }
}

}  // namespace platform::a11y
