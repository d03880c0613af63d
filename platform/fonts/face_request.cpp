/*
 * Lists the rendering defaults that are set as pattern values, in a fixed order, through one
 * overload of add for booleans and one for integers. An unset default leaves no entry, so the
 * result is empty when none is set.
 */
#include "platform/fonts/face_request.h"

namespace platform::text {
namespace {

void add(std::vector<PatternValue>& values, const char* name, const std::optional<bool>& setting)
{
    // Tests whether there is a setting, not what it is: false is still added, as integer 0.
    if (setting)
        values.push_back(PatternValue{name, PatternValue::Type::boolean, *setting ? 1 : 0, {}, {}});
}

void add(std::vector<PatternValue>& values, const char* name, const std::optional<int>& setting)
{
    if (setting)
        values.push_back(PatternValue{name, PatternValue::Type::integer, *setting, {}, {}});
}

}  // namespace

std::vector<PatternValue> defaultValues(const RenderingDefaults& defaults)
{
    std::vector<PatternValue> values;
    add(values, object::render, defaults.render);
    add(values, object::antialias, defaults.antialias);
    add(values, object::embolden, defaults.embolden);
    add(values, object::hinting, defaults.hinting);
    add(values, object::hintStyle, defaults.hintStyle);
    add(values, object::autohint, defaults.autohint);
    add(values, object::rgba, defaults.rgba);
    add(values, object::lcdFilter, defaults.lcdFilter);
    add(values, object::minspace, defaults.minspace);
    add(values, object::maxGlyphMemory, defaults.maxGlyphMemory);
    return values;
}

}  // namespace platform::text
