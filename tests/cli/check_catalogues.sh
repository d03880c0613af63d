#!/bin/sh
# The message template in po/ holds every message the sources mark, and
# each translation translates every message of the template with the same
# printf conversions (msgcmp, msgfmt --check): a message added to the code
# and not to the catalogues fails here.
# Usage: check_catalogues.sh <po folder>
set -u
po=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

"$po/xgettext.sh" "$work/sources.pot" || exit 1
msgcmp --use-untranslated "$po/merivox2.pot" "$work/sources.pot" || { echo "FAIL: po/merivox2.pot lacks messages of the sources (make merivox2-pot)" >&2; failures=$((failures + 1)); }
msgcmp --use-untranslated "$work/sources.pot" "$po/merivox2.pot" || { echo "FAIL: po/merivox2.pot holds messages the sources no longer have (make merivox2-pot)" >&2; failures=$((failures + 1)); }
for translation in "$po"/*.po; do
    msgcmp "$translation" "$po/merivox2.pot" || { echo "FAIL: $translation does not translate every message" >&2; failures=$((failures + 1)); }
    msgfmt --check --statistics -o /dev/null "$translation" 2>"$work/stats" || { cat "$work/stats" >&2; failures=$((failures + 1)); }
    grep -q "fuzzy\|untranslated" "$work/stats" && { echo "FAIL: $translation: $(cat "$work/stats")" >&2; failures=$((failures + 1)); }
done
[ "$failures" -eq 0 ] && echo "ok: the catalogues"
exit "$failures"
