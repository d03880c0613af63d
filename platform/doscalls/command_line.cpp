#include "platform/doscalls/command_line.h"

#include <cstring>
#include <vector>

namespace platform {
namespace {

std::vector<char> block;
std::size_t argumentOffset = 0;
char noArguments[1] = {'\0'};
unsigned long generation = 0;

bool beginsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != prefix[i])
            return false;
    }
    return true;
}

// The length of the option prefix whose value is to be quoted, or 0.
std::size_t quotedValuePrefix(std::string_view argument)
{
    for (std::string_view prefix : {"/B1:", "/B2:", "/B3:", "/F:"})
        if (beginsWithIgnoringCase(argument, prefix))
            return prefix.size();
    return 0;
}

void appendPiece(std::string& text, std::string_view argument)
{
    if (!argument.empty() && argument.front() == '"') {
        text += argument;
        return;
    }
    if (const std::size_t prefix = quotedValuePrefix(argument)) {
        const std::string_view value = argument.substr(prefix);
        if (!value.empty() && value.front() == '"') {
            text += argument;
            return;
        }
        text += argument.substr(0, prefix);
        text += '"';
        text += value;
        text += '"';
        return;
    }
    if (!argument.empty() && argument.front() == '/') {
        text += argument;
        return;
    }
    text += '"';
    text += argument;
    text += '"';
}

void keepBlock(std::string_view programName, std::string_view arguments)
{
    block.clear();
    block.reserve(programName.size() + arguments.size() + 3);
    block.insert(block.end(), programName.begin(), programName.end());
    block.push_back('\0');
    argumentOffset = block.size();
    block.insert(block.end(), arguments.begin(), arguments.end());
    block.push_back('\0');
    block.push_back('\0');
    ++generation;
}

}  // namespace

std::string rebuildArgumentText(int argc, const char* const* argv)
{
    std::string text;
    for (int i = 1; i < argc && argv && argv[i]; ++i) {
        if (i > 1)
            text += ' ';
        appendPiece(text, argv[i]);
    }
    return text;
}

void setCommandLine(int argc, const char* const* argv)
{
    const char* programName = (argc > 0 && argv && argv[0]) ? argv[0] : "merivox2";
    keepBlock(programName, rebuildArgumentText(argc, argv));
}

void setArgumentText(std::string_view argumentText)
{
    keepBlock("merivox2", argumentText);
}

void truncateArgumentText(std::size_t length)
{
    char* text = argumentText();
    const std::size_t end = std::strlen(text);
    if (length >= end)
        return;
    std::memset(text + length, 0, end - length);
    ++generation;
}

char* commandLineBlock()
{
    return block.empty() ? nullptr : block.data();
}

char* argumentText()
{
    return block.empty() ? noArguments : block.data() + argumentOffset;
}

unsigned long argumentTextGeneration()
{
    return generation;
}

}  // namespace platform
