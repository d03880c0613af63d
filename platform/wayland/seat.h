// One seat: its keyboard and pointer, which come and go with the seat's
// capabilities, and what they say, passed on to the display.
#pragma once

#include "platform/wayland/keymap.h"

#include <wayland-client.h>

#include <cstdint>
#include <optional>
#include <vector>

struct wp_cursor_shape_device_v1;
struct wp_cursor_shape_manager_v1;

namespace platform::wayland {

class Seat;

// What the display hears from its seats. Surfaces may be of any client
// object, or null for a surface already destroyed.
class SeatListener {
public:
    virtual void keyboardEntered(Seat& seat, wl_surface* surface) = 0;
    virtual void keyboardLeft(Seat& seat, wl_surface* surface) = 0;
    virtual void keyPressed(Seat& seat, wl_surface* surface, const KeyStroke& stroke) = 0;
    virtual void keyReleased(Seat& seat, wl_surface* surface, const KeyStroke& stroke) = 0;
    virtual void pointerEntered(Seat& seat, wl_surface* surface) = 0;
    virtual void pointerLeft(Seat& seat, wl_surface* surface) = 0;
    virtual void pointerButton(Seat& seat, wl_surface* surface, bool pressed) = 0;

protected:
    ~SeatListener() = default;
};

class Seat {
public:
    Seat(std::uint32_t name, wl_seat* seat, xkb_context* keys, wp_cursor_shape_manager_v1* cursorShapes,
         SeatListener& listener);
    ~Seat();
    Seat(const Seat&) = delete;
    Seat& operator=(const Seat&) = delete;

    std::uint32_t globalName() const { return name; }
    wl_seat* handle() const { return seat; }
    wl_pointer* pointer() const { return pointerDevice; }
    wp_cursor_shape_device_v1* cursorShape() const { return shapeDevice; }

    // The serial of the seat's latest press, for a move the user began.
    std::uint32_t pressSerial() const { return lastPressSerial; }
    // The serial of the pointer's entry, for setting its cursor.
    std::uint32_t enterSerial() const { return pointerEnterSerial; }
    // Where the pointer is on the surface it is over, in surface coordinates.
    double pointerX() const { return x; }
    double pointerY() const { return y; }
    wl_surface* pointerSurface() const { return pointerFocus; }

    // Forgets a surface that is being destroyed, so no event names it.
    void forget(wl_surface* surface);

    // A held key repeats as the compositor says (its rate and delay): when
    // the next repeat is due on the monotonic clock, and sending those due.
    std::optional<std::uint64_t> nextRepeat() const;
    void repeatDue(std::uint64_t nowMs);

private:
    void capabilities(std::uint32_t capabilities);
    void keyPressed(std::uint32_t key, std::uint32_t timeMs);
    void keyReleased(std::uint32_t key, std::uint32_t timeMs);
    void stopRepeat() { repeatingKey.reset(); }
    void dropKeyboard();
    void dropPointer();

    static const wl_seat_listener seatListener;
    static const wl_keyboard_listener keyboardListener;
    static const wl_pointer_listener pointerListener;

    std::uint32_t name;
    wl_seat* seat;
    wp_cursor_shape_manager_v1* shapes;
    SeatListener& listener;
    Keymap keymap;
    wl_keyboard* keyboard = nullptr;
    wl_pointer* pointerDevice = nullptr;
    wp_cursor_shape_device_v1* shapeDevice = nullptr;
    wl_surface* keyboardFocus = nullptr;
    wl_surface* pointerFocus = nullptr;
    std::uint32_t lastPressSerial = 0;
    std::uint32_t pointerEnterSerial = 0;
    double x = 0;
    double y = 0;
    // Key repeat: the compositor's rate (per second; 0: none) and delay.
    std::int32_t repeatRate = 25;
    std::int32_t repeatDelayMs = 600;
    std::optional<std::uint32_t> repeatingKey;
    std::vector<std::uint32_t> pressedHere;  // keys pressed while the focus is here: their releases count
    std::uint64_t repeatAtMs = 0;
};

}  // namespace platform::wayland
