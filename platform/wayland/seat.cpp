/*
 * Turns the events of one wl_seat into calls on a SeatListener, and makes repeated presses out of
 * a held key. The seat's capabilities decide when the keyboard and pointer are obtained or
 * dropped; their static listener tables find the Seat again through the data pointer. Enter and
 * leave events set the two focus surfaces, against which later key and button events are reported.
 * Repeats have no timer here: they go out only when a caller takes the time from nextRepeat() and
 * calls repeatDue() once it has come.
 */
#include "platform/wayland/seat.h"
#include "platform/display/clock.h"

#include <wayland/cursor-shape-v1-client.h>

#include <linux/input-event-codes.h>

#include <algorithm>

namespace platform::wayland {

Seat::Seat(std::uint32_t globalName, wl_seat* bound, xkb_context* keys, wp_cursor_shape_manager_v1* cursorShapes,
           SeatListener& heard)
    : name(globalName), seat(bound), shapes(cursorShapes), listener(heard), keymap(keys)
{
    // The proxy keeps this pointer as its data, so the Seat must stay at one address while the
    // proxy lives. The keyboard and pointer wait for the capabilities event.
    wl_seat_add_listener(seat, &seatListener, this);
}

Seat::~Seat()
{
    // The devices go before the seat they came from. Dropping a device that still has a focus
    // calls the listener, which must therefore outlive the Seat.
    dropKeyboard();
    dropPointer();
    // Older seats know no release request; for them only the client's own proxy is destroyed.
    if (wl_seat_get_version(seat) >= WL_SEAT_RELEASE_SINCE_VERSION)
        wl_seat_release(seat);
    else
        wl_seat_destroy(seat);
}

void Seat::forget(wl_surface* surface)
{
    // The listener is not told of a leave here. Keys still in pressedHere stay there until their
    // release, which keyReleased() then drops silently because there is no focus.
    if (keyboardFocus == surface) {
        keyboardFocus = nullptr;
        stopRepeat();
    }
    if (pointerFocus == surface)
        pointerFocus = nullptr;
}

// --- key repeat --------------------------------------------------------------------

void Seat::keyPressed(std::uint32_t key, std::uint32_t timeMs)
{
    // The newest key takes over the repeat: with A held, pressing B ends A's repeat, and A does
    // not resume when B is released.
    stopRepeat();
    if (auto stroke = keymap.stroke(key)) {
        stroke->timeMs = timeMs;
        listener.keyPressed(*this, keyboardFocus, *stroke);
    }
    // The press may have ended the popup's focus; only a key pressed here repeats here.
    if (keyboardFocus && repeatRate > 0 && keymap.repeats(key)) {
        repeatingKey = key;
        // Counted on the monotonic clock, which repeatDue() is compared against, and not from
        // timeMs, whose starting point the protocol leaves undefined. A press at 5000 with a delay
        // of 600 first repeats at 5600.
        repeatAtMs = monotonicMs() + static_cast<std::uint64_t>(std::max(repeatDelayMs, 0));
    }
}

void Seat::keyReleased(std::uint32_t key, std::uint32_t timeMs)
{
    // Releasing some other key leaves the running repeat alone.
    if (repeatingKey == key)
        stopRepeat();
    // A key pressed for another window: its release is not ours either.
    const auto here = std::find(pressedHere.begin(), pressedHere.end(), key);
    if (here == pressedHere.end())
        return;
    pressedHere.erase(here);
    // The key is already off the list, so it is forgotten even when no focus remains to report it
    // to.
    if (auto stroke = keyboardFocus ? keymap.stroke(key) : std::nullopt) {
        stroke->timeMs = timeMs;
        stroke->released = true;
        listener.keyReleased(*this, keyboardFocus, *stroke);
    }
}

std::optional<std::uint64_t> Seat::nextRepeat() const
{
    if (!repeatingKey)
        return std::nullopt;
    return repeatAtMs;
}

void Seat::repeatDue(std::uint64_t nowMs)
{
    // A rate of 25 gives 40 ms. The lower bound of 1 keeps a rate of zero from dividing by zero; a
    // rate above 1000 gives 0, which is raised to 1 ms below.
    const std::uint64_t interval = 1000u / static_cast<std::uint64_t>(std::max(repeatRate, 1));
    // One repeat per wake-up at most: a popup that was busy does not get a burst.
    if (!repeatingKey || !keyboardFocus || repeatAtMs > nowMs)
        return;
    // Counted from now, not from the missed time: due at 5600 but called at 5700, a 40 ms repeat
    // is next due at 5740.
    repeatAtMs = nowMs + std::max<std::uint64_t>(interval, 1);
    if (auto stroke = keymap.stroke(*repeatingKey))
        listener.keyPressed(*this, keyboardFocus, *stroke);
}

void Seat::capabilities(std::uint32_t offered)
{
    // The event carries the full set of capabilities, not a change, so each device is compared
    // with what is already held; hearing the same set twice does nothing.
    const bool hasKeyboard = (offered & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    const bool hasPointer = (offered & WL_SEAT_CAPABILITY_POINTER) != 0;
    if (hasKeyboard && !keyboard) {
        keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(keyboard, &keyboardListener, this);
    } else if (!hasKeyboard && keyboard) {
        dropKeyboard();
    }
    if (hasPointer && !pointerDevice) {
        pointerDevice = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(pointerDevice, &pointerListener, this);
        if (shapes)
            shapeDevice = wp_cursor_shape_manager_v1_get_pointer(shapes, pointerDevice);
    } else if (!hasPointer && pointerDevice) {
        dropPointer();
    }
}

void Seat::dropKeyboard()
{
    if (!keyboard)
        return;
    // Once the proxy is gone no leave event can arrive, so the listener is told here.
    if (keyboardFocus)
        listener.keyboardLeft(*this, keyboardFocus);
    keyboardFocus = nullptr;
    stopRepeat();
    if (wl_keyboard_get_version(keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
        wl_keyboard_release(keyboard);
    else
        wl_keyboard_destroy(keyboard);
    // Null lets capabilities() obtain a new keyboard if the seat gets one again.
    keyboard = nullptr;
}

void Seat::dropPointer()
{
    if (!pointerDevice)
        return;
    if (pointerFocus)
        listener.pointerLeft(*this, pointerFocus);
    pointerFocus = nullptr;
    // The shape device was made from the pointer, so it is destroyed first. It is null when no
    // shape manager was given.
    if (shapeDevice)
        wp_cursor_shape_device_v1_destroy(shapeDevice);
    shapeDevice = nullptr;
    if (wl_pointer_get_version(pointerDevice) >= WL_POINTER_RELEASE_SINCE_VERSION)
        wl_pointer_release(pointerDevice);
    else
        wl_pointer_destroy(pointerDevice);
    pointerDevice = nullptr;
}

// --- the seat ---------------------------------------------------------------------

const wl_seat_listener Seat::seatListener{
    .capabilities = [](void* data, wl_seat*, std::uint32_t offered) { static_cast<Seat*>(data)->capabilities(offered); },
    .name = [](void*, wl_seat*, const char*) {},
};

// --- the keyboard -------------------------------------------------------------------

const wl_keyboard_listener Seat::keyboardListener{
    .keymap =
        [](void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
            auto* self = static_cast<Seat*>(data);
            // The repeating key is kept as a bare key code, which may mean something else in the
            // new keymap.
            self->stopRepeat();
            self->keymap.load(format, fd, size);
        },
    .enter =
        [](void* data, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array*) {
            // Keys already down when the focus comes press nothing: their
            // presses went elsewhere, and only their releases come here.
            auto* self = static_cast<Seat*>(data);
            self->keyboardFocus = surface;
            self->stopRepeat();
            self->pressedHere.clear();
            // The surface is null when the client has already destroyed it; the listener then
            // hears nothing.
            if (surface)
                self->listener.keyboardEntered(*self, surface);
        },
    .leave =
        [](void* data, wl_keyboard*, std::uint32_t, wl_surface* surface) {
            auto* self = static_cast<Seat*>(data);
            self->keyboardFocus = nullptr;
            self->stopRepeat();
            // Keys still held are not reported as released; the listener has to take keyboardLeft
            // as the end of them.
            self->pressedHere.clear();
            if (surface)
                self->listener.keyboardLeft(*self, surface);
        },
    .key =
        [](void* data, wl_keyboard*, std::uint32_t serial, std::uint32_t time, std::uint32_t key,
           std::uint32_t state) {
            auto* self = static_cast<Seat*>(data);
            if (state != WL_KEYBOARD_KEY_STATE_PRESSED) {
                self->keyReleased(key, time);
                return;
            }
            // After forget() presses may still arrive for the old surface; without a focus they
            // are dropped and leave the serial unchanged.
            if (!self->keyboardFocus)
                return;
            self->lastPressSerial = serial;
            // Each key is listed once, because keyReleased() erases a single entry.
            if (std::find(self->pressedHere.begin(), self->pressedHere.end(), key) == self->pressedHere.end())
                self->pressedHere.push_back(key);
            self->keyPressed(key, time);
        },
    .modifiers =
        [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
           std::uint32_t locked, std::uint32_t group) {
            static_cast<Seat*>(data)->keymap.updateModifiers(depressed, latched, locked, group);
        },
    .repeat_info =
        [](void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay) {
            auto* self = static_cast<Seat*>(data);
            // A negative rate counts as zero, which turns repeating off and ends a repeat already
            // running. Otherwise a waiting repeat keeps its due time, and the new rate applies
            // after it.
            self->repeatRate = std::max(rate, 0);
            self->repeatDelayMs = std::max(delay, 0);
            if (self->repeatRate == 0)
                self->stopRepeat();
        },
};

// --- the pointer -----------------------------------------------------------------------

const wl_pointer_listener Seat::pointerListener{
    .enter =
        [](void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t sx, wl_fixed_t sy) {
            auto* self = static_cast<Seat*>(data);
            self->pointerFocus = surface;
            self->pointerEnterSerial = serial;
            // Wayland's fixed-point numbers have 8 fractional bits, so 384 means 1.5. The position
            // is stored before the listener is called, so pointerX() and pointerY() are already
            // right inside that call.
            self->x = wl_fixed_to_double(sx);
            self->y = wl_fixed_to_double(sy);
            if (surface)
                self->listener.pointerEntered(*self, surface);
        },
    .leave =
        [](void* data, wl_pointer*, std::uint32_t, wl_surface* surface) {
            auto* self = static_cast<Seat*>(data);
            self->pointerFocus = nullptr;
            if (surface)
                self->listener.pointerLeft(*self, surface);
        },
    .motion =
        [](void* data, wl_pointer*, std::uint32_t, wl_fixed_t sx, wl_fixed_t sy) {
            auto* self = static_cast<Seat*>(data);
            // Motion is only recorded; the listener gets no call and reads the position when it
            // needs it.
            self->x = wl_fixed_to_double(sx);
            self->y = wl_fixed_to_double(sy);
        },
    .button =
        [](void* data, wl_pointer*, std::uint32_t serial, std::uint32_t, std::uint32_t button, std::uint32_t state) {
            auto* self = static_cast<Seat*>(data);
            if (button != BTN_LEFT || !self->pointerFocus)
                return;
            const bool pressed = state == WL_POINTER_BUTTON_STATE_PRESSED;
            // Shared with key presses, so it holds the latest of either. A release must not
            // replace it, since a window move is asked for with the serial of the press.
            if (pressed)
                self->lastPressSerial = serial;
            self->listener.pointerButton(*self, self->pointerFocus, pressed);
        },
    .axis = [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
    .frame = [](void*, wl_pointer*) {},
    .axis_source = [](void*, wl_pointer*, std::uint32_t) {},
    .axis_stop = [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
    .axis_discrete = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
    .axis_value120 = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
};

}  // namespace platform::wayland
