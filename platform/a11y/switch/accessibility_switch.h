// Whether assistive technology is on for this desktop, decided before the
// accessibility module is loaded, and where its bus is.
#pragma once

#include "platform/a11y/switch/session_bus.h"

#include <optional>
#include <string>
#include <vector>

namespace platform::a11y {

// The question is queued on the session bus when the query is made (sent
// with the next flush or collect) and answered when the answer is wanted,
// so the session bus answers while the display opens. Off when
// NO_AT_BRIDGE=1 or GTK_A11Y=none, when there is no session bus, or when the
// session bus's accessibility status says neither IsEnabled nor
// ScreenReaderEnabled. The status is asked without starting its service: a
// desktop that never started it has no assistive technology running.
class AccessibilityQuery {
public:
    // The bus outlives the query; it may be unconnected.
    explicit AccessibilityQuery(SessionBus& sessionBus);
    ~AccessibilityQuery();
    AccessibilityQuery(const AccessibilityQuery&) = delete;
    AccessibilityQuery& operator=(const AccessibilityQuery&) = delete;

    // The accessibility bus's address when the popup is to be served there;
    // nullopt when accessibility is off. Waits a bounded time for the answer.
    std::optional<std::string> busAddress();

private:
    SessionBus& bus;
    bool asked = false;
    std::vector<std::uint32_t> statusQuestions;
};

// The part of the decision the environment alone makes: false when one of
// the switches turns accessibility off.
bool environmentAllowsAccessibility();

}  // namespace platform::a11y
