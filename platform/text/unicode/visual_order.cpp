/*
 * Takes the pieces in the order given and reverses stretches of that order in place, one pass per
 * level.
 */
#include "platform/text/unicode/visual_order.h"

#include <algorithm>
#include <climits>

namespace platform::text {

std::vector<std::size_t> visualOrder(std::span<const int> levels)
{
    std::vector<std::size_t> order(levels.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    int highest = 0;
    // While no odd level is found this stays, so the passes below never start and the order is
    // unchanged.
    int lowestOdd = INT_MAX;
    for (int level : levels) {
        highest = std::max(highest, level);
        if (level & 1)
            lowestOdd = std::min(lowestOdd, level);
    }
    // Levels {0, 1, 2, 2}: pass 2 gives 0 1 3 2, pass 1 then gives 0 2 3 1.
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (std::size_t i = 0; i < order.size();) {
            if (levels[order[i]] < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < order.size() && levels[order[j]] >= level)
                ++j;
            std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
    return order;
}

}  // namespace platform::text
