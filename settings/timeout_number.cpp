/*
 * Reads a number from its last digit towards the front, adding each digit times a weight that
 * grows by the base.
 */
#include "settings/timeout_number.h"

namespace {

int digitValue(char c, ULONG base)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (base == 16 && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (base == 16 && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

ULONG readTimeoutNumber(std::string_view value)
{
    while (!value.empty() && value.front() == ' ')
        value.remove_prefix(1);
    while (!value.empty() && value.back() == ' ')
        value.remove_suffix(1);

    ULONG base = 10;
    bool negative = false;
    if (!value.empty() && value.front() == '$') {
        base = 16;
        value.remove_prefix(1);
    } else if (!value.empty() && value.front() == '-') {
        negative = true;
        value.remove_prefix(1);
    }

    // Unsigned 32-bit arithmetic: every step wraps modulo 2^32.
    ULONG number = 0;
    ULONG weight = 1;
    // For "$1F" this adds 15 * 1 and then 1 * 16, giving 31.
    for (std::size_t i = value.size(); i > 0; --i) {
        const int digit = digitValue(value[i - 1], base);
        if (digit < 0)
            break;
        number += static_cast<ULONG>(digit) * weight;
        // After eight hexadecimal digits the weight has wrapped to 0, so digits further left add
        // nothing.
        weight *= base;
    }
    return negative ? static_cast<ULONG>(0u - number) : number;
}
