#include "settings/argument_words.h"

#include "platform/doscalls.h"

#include <cstddef>
#include <string_view>

namespace {

struct Word {
    std::size_t start = 0;
    std::size_t end = 0;
};

// Scans the argument text word by word from its start.
class WordScanner {
public:
    explicit WordScanner(const char* argumentText) : text(argumentText)
    {
        if (text[position] == ' ')
            ++position;
    }

    // The next word, or false when no word is left.
    bool next(Word& word)
    {
        const bool first = wordsRead == 0;
        if (first && text[position] == ' ') {
            // An empty first word, unless only blanks follow.
            std::size_t behind = position;
            while (text[behind] == ' ')
                ++behind;
            if (text[behind] == '\0')
                return false;
            word = {position, position};
            ++wordsRead;
            return true;
        }
        while (text[position] == ' ')
            ++position;
        if (text[position] == '\0')
            return false;
        word.start = position;
        while (text[position] != '\0' && text[position] != ' ')
            ++position;
        word.end = position;
        ++wordsRead;
        return true;
    }

    ULONG wordsRead = 0;

private:
    const char* text;
    std::size_t position = 0;
};

// The parser asks for the words in order, one after the other: keeping the
// scanner between calls makes reading all of them one pass over the text.
struct ScannerCache {
    unsigned long generation = 0;
    const char* text = nullptr;
    WordScanner scanner{""};
};

ScannerCache cache;

WordScanner& scannerBefore(ULONG n)
{
    const char* text = platform::argumentText();
    const unsigned long generation = platform::argumentTextGeneration();
    if (cache.text != text || cache.generation != generation || cache.scanner.wordsRead >= n) {
        cache.text = text;
        cache.generation = generation;
        cache.scanner = WordScanner(text);
    }
    return cache.scanner;
}

}  // namespace

ULONG argumentCount()
{
    WordScanner scanner(platform::argumentText());
    Word word;
    while (scanner.wordsRead < maxArgumentCount && scanner.next(word)) {
    }
    return scanner.wordsRead;
}

ShortString argumentWord(ULONG n)
{
    if (n == 0)
        return {};
    WordScanner& scanner = scannerBefore(n);
    Word word;
    while (scanner.wordsRead < n) {
        if (!scanner.next(word))
            return {};
    }
    const char* text = platform::argumentText();
    return ShortString(std::string_view(text + word.start, word.end - word.start));
}
