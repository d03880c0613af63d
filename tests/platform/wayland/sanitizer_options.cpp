// Under AddressSanitizer, allocations are traced with the full unwinder:
// fontconfig (which these tests reach through the fonts they open) keeps a
// little of what it read from its configuration files to the process end,
// and the suppression for it (tests/lsan.supp) names the frame it comes
// from, which the fast unwinder cannot see through fontconfig's code. The
// environment's ASAN_OPTIONS still count; this is only the default.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
