#!/bin/sh
# Writes the message template of the program's sources to $1 (stdout: -):
# every message marked translated(), translatedCount() or forTranslation().
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
output=${1:--}
cd "$top"
find app dialog settings resources platform -name '*.cpp' | LC_ALL=C sort |
    xgettext --files-from=- --output="$output" --language=C++ --from-code=UTF-8 \
        --keyword= --keyword=translated --keyword=translatedCount:1,2 --keyword=forTranslation \
        --package-name=merivox2 --copyright-holder="merivox2 developers" \
        --no-location --sort-output --add-comments=TRANSLATORS:
