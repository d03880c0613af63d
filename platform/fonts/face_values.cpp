/*
 * Reads typed settings out of a matched face's list of values. Each getter takes the first value
 * stored under a name and converts only between the two kinds of number, so an absent object and
 * one of an unusable type both come back as nullopt. Because the getters cannot tell those two
 * cases apart, a separate check compares the stored types with a table of expected ones.
 */
#include "platform/fonts/face_values.h"

namespace platform::text {
namespace {

using Type = PatternValue::Type;

struct KnownObject {
    std::string_view name;
    Type type;
};

// The objects the engine reads, with the type fontconfig keeps them as.
constexpr KnownObject knownObjects[] = {
    {object::file, Type::text},           {object::index, Type::integer},     {object::family, Type::text},
    {object::pixelSize, Type::real},      {object::antialias, Type::boolean}, {object::hinting, Type::boolean},
    {object::hintStyle, Type::integer},   {object::autohint, Type::boolean},  {object::embeddedBitmap, Type::boolean},
    {object::embolden, Type::boolean},    {object::matrix, Type::matrix},
};

bool isNumber(Type type)
{
    return type == Type::integer || type == Type::real;
}

// Integer and real fit each other in both directions; a boolean given for an integer object does
// not fit.
bool fits(Type value, Type wanted)
{
    // fontconfig takes either kind of number for an object of numbers,
    // keeps it as it is, and reads it as the kind asked for.
    return value == wanted || (isNumber(wanted) && isNumber(value));
}

}  // namespace

// The pointer leads into values, so it holds only while that vector is alive and unchanged.
const PatternValue* ValueReading::first(std::string_view name) const
{
    for (const PatternValue& value : values)
        if (value.object == name)
            return &value;
    return nullptr;
}

std::optional<bool> ValueReading::boolean(std::string_view name) const
{
    const PatternValue* value = first(name);
    if (!value || value->type != Type::boolean)
        return std::nullopt;
    return value->integer != 0;
}

std::optional<std::int64_t> ValueReading::integer(std::string_view name) const
{
    const PatternValue* value = first(name);
    if (value && value->type == Type::integer)
        return value->integer;
    // The range is that of a 32-bit int and is tested before the cast, since converting a double
    // the target cannot hold is undefined. NaN fails the comparisons and gives nullopt; 12.9 gives
    // 12.
    if (value && value->type == Type::real && value->reals[0] >= -2147483648.0 && value->reals[0] < 2147483648.0)
        return static_cast<std::int64_t>(value->reals[0]);
    return std::nullopt;
}

std::optional<double> ValueReading::real(std::string_view name) const
{
    const PatternValue* value = first(name);
    if (value && value->type == Type::real)
        return value->reals[0];
    if (value && value->type == Type::integer)
        return static_cast<double>(value->integer);
    return std::nullopt;
}

std::optional<std::string_view> ValueReading::text(std::string_view name) const
{
    const PatternValue* value = first(name);
    if (!value || value->type != Type::text)
        return std::nullopt;
    return std::string_view(value->text);
}

// Looks at every value, not just the first of each object as the getters do; objects missing from
// the table, such as rgba, are passed over.
bool ValueReading::mismatched() const
{
    for (const PatternValue& value : values)
        for (const KnownObject& known : knownObjects)
            if (value.object == known.name && !fits(value.type, known.type))
                return true;
    return false;
}

}  // namespace platform::text
