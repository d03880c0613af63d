#!/bin/sh
# Every object of the given static libraries that holds code references the
# coverage callbacks (__sanitizer_cov_*): the libraries are instrumented for
# fuzzing, not only the fuzz targets.
# Usage: check_instrumented.sh <nm> <library.a>...
set -u
nm=$1
shift
[ "$#" -gt 0 ] || { echo "FAIL: no libraries given" >&2; exit 1; }
failures=0
for archive in "$@"; do
    # "archive:member.o:value type name" lines, one per symbol (no value
    # for an undefined one).
    report=$("$nm" -A "$archive" 2>/dev/null | awk '
        { split($1, parts, ":"); member = parts[2]
          type = $(NF - 1); name = $NF
          # Constructors the sanitizers add do not count as code.
          if (type ~ /^[TtWw]$/ && name !~ /^(asan|sancov|ubsan)\./) code[member] = 1
          if (name ~ /^__sanitizer_cov_/) covered[member] = 1 }
        END { for (m in code) { total++; if (m in covered) good++; else print "uninstrumented " m }
              printf "objects %d instrumented %d\n", total, good }')
    echo "$(basename "$archive"): $(echo "$report" | tail -n 1)"
    uninstrumented=$(echo "$report" | grep '^uninstrumented' || true)
    if [ -n "$uninstrumented" ]; then
        echo "FAIL: $(basename "$archive") has objects without coverage:" >&2
        echo "$uninstrumented" >&2
        failures=$((failures + 1))
    fi
    case "$report" in *"objects 0 "*) echo "FAIL: $(basename "$archive") holds no code" >&2
                                      failures=$((failures + 1)) ;; esac
done
exit "$failures"
