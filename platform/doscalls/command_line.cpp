/*
 * Keeps the command line as one block: program name, NUL, argument text, two NULs. Both setters
 * rebuild it through keepBlock, and readers get pointers straight into it, good only until the
 * next set. The generation count rises whenever the text is set or shortened, so a reader can
 * notice.
 */
#include "platform/doscalls/command_line.h"

#include <cstring>
#include <vector>

namespace platform {
namespace {

std::vector<char> block;
std::size_t argumentOffset = 0;
char noArguments[1] = {'\0'};
unsigned long generation = 0;
std::vector<TextSpan> lineSyntax;

void keepBlock(std::string_view programName, std::string_view arguments)
{
    block.clear();
    // The 3 is for the NULs: "ab" with "/SM" takes 8 bytes, and the arguments start at offset 3.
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

LineCut setCommandLine(int argc, const char* const* argv)
{
    const char* programName = (argc > 0 && argv && argv[0]) ? argv[0] : "merivox2";
    RebuiltArguments rebuilt = rebuildArguments(argc, argv);
    keepBlock(programName, rebuilt.text);
    lineSyntax = std::move(rebuilt.lineSyntax);
    return rebuilt.cut;
}

void setArgumentText(std::string_view argumentText)
{
    keepBlock("merivox2", argumentText);
    lineSyntax.assign(1, TextSpan{0, argumentText.size()});
}

const std::vector<TextSpan>& lineSyntaxSpans()
{
    return lineSyntax;
}

void truncateArgumentText(std::size_t length)
{
    char* text = argumentText();
    const std::size_t end = std::strlen(text);
    if (length >= end)
        return;
    // Zeroing the tail in place keeps the block's size and earlier pointers valid.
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
