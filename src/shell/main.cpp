// The program's entry point and nothing more: everything else is in the library that the tests
// and tools link too, so that they run the same engine.
#include "startup.h"

#if defined(__SANITIZE_ADDRESS__)
// A hash request the allocator cannot serve must fail softly, so that the table shrinks to what
// can be had, as it does without the sanitizer.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif

int main() { RunEngine(); }
