/*
 * Copies a fontconfig pattern into a flat list of plain values and builds a pattern back from such
 * a list. patternValues writes one entry per value, so an object with several values appears
 * several times under the same name, and patternFromValues adds the entries back in list order,
 * which restores the order within each object. Types with no plain form are dropped on the way
 * out, while a value that cannot be added on the way back fails the whole pattern.
 */
#include "platform/display/face_values.h"

#include <fontconfig/fontconfig.h>

namespace platform::text {

std::vector<PatternValue> patternValues(const FcPattern* pattern)
{
    std::vector<PatternValue> values;
    auto* source = const_cast<FcPattern*>(pattern);
    FcPatternIter iter;
    FcPatternIterStart(source, &iter);
    // The loop below reads an object before it advances, so a pattern with no objects has to leave
    // here.
    if (!FcPatternIterIsValid(source, &iter))
        return values;
    do {
        const char* object = FcPatternIterGetObject(source, &iter);
        const int count = FcPatternIterValueCount(source, &iter);
        for (int i = 0; object && i < count; ++i) {
            FcValue value{};
            if (FcPatternIterGetValue(source, &iter, i, &value, nullptr) != FcResultMatch)
                continue;
            PatternValue kept;
            kept.object = object;
            switch (value.type) {
            case FcTypeBool:
                kept.type = PatternValue::Type::boolean;
                kept.integer = value.u.b != FcFalse ? 1 : 0;
                break;
            case FcTypeInteger:
                kept.type = PatternValue::Type::integer;
                kept.integer = value.u.i;
                break;
            case FcTypeDouble:
                kept.type = PatternValue::Type::real;
                kept.reals[0] = value.u.d;
                break;
            case FcTypeString:
                kept.type = PatternValue::Type::text;
                // The value points into the pattern's own storage; the copy lets the list outlive
                // the pattern.
                kept.text = reinterpret_cast<const char*>(value.u.s);
                break;
            case FcTypeMatrix:
                if (!value.u.m)
                    continue;
                kept.type = PatternValue::Type::matrix;
                kept.reals[0] = value.u.m->xx, kept.reals[1] = value.u.m->xy;
                kept.reals[2] = value.u.m->yx, kept.reals[3] = value.u.m->yy;
                break;
            // The continue belongs to the for loop, so it passes over the push_back and goes on to
            // the object's next value.
            default:
                continue;  // character and language sets, ranges, faces
            }
            values.push_back(std::move(kept));
        }
    } while (FcPatternIterNext(source, &iter));
    return values;
}

FcPattern* patternFromValues(const std::vector<PatternValue>& values)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return nullptr;
    for (const PatternValue& value : values) {
        const char* object = value.object.c_str();
        bool added = false;
        switch (value.type) {
        case PatternValue::Type::boolean:
            added = FcPatternAddBool(pattern, object, value.integer != 0 ? FcTrue : FcFalse);
            break;
        case PatternValue::Type::integer:
            // An int64 holds more than fontconfig's int: 2147483648 leaves added false and fails
            // the whole pattern, where the cast alone would have changed the number.
            added = value.integer >= INT32_MIN && value.integer <= INT32_MAX
                    && FcPatternAddInteger(pattern, object, static_cast<int>(value.integer));
            break;
        case PatternValue::Type::real:
            added = FcPatternAddDouble(pattern, object, value.reals[0]);
            break;
        case PatternValue::Type::text:
            added = FcPatternAddString(pattern, object, reinterpret_cast<const FcChar8*>(value.text.c_str()));
            break;
        case PatternValue::Type::matrix: {
            const FcMatrix matrix{value.reals[0], value.reals[1], value.reals[2], value.reals[3]};
            added = FcPatternAddMatrix(pattern, object, &matrix);
            break;
        }
        }
        // The caller gets a pattern with all the values, which it then owns, or null; a half-built
        // one is still this function's to destroy.
        if (!added) {
            FcPatternDestroy(pattern);
            return nullptr;
        }
    }
    return pattern;
}

}  // namespace platform::text
