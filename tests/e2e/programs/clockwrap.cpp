// The engine with a clock that starts 300 ms before the 32-bit millisecond stamp passes
// INT32_MAX (it does so every 49.7 days of the machine's clock), for the end-to-end test of the
// elapsed times across the wrap. Linked with --wrap=gettimeofday; otherwise the real program.
#include <sys/time.h>

#include <cstdint>

extern "C" int __real_gettimeofday(timeval* tv, void* zone);

extern "C" int __wrap_gettimeofday(timeval* tv, void* zone) {
    const int status = __real_gettimeofday(tv, zone);
    const uint64_t ms = uint64_t(tv->tv_sec) * 1000 + uint64_t(tv->tv_usec) / 1000;
    // Fixed at the first reading, so that the clock runs on at its own pace from there.
    static const uint64_t shift = [ms] {
        const uint64_t wrap = uint64_t(INT32_MAX) + 1, target = wrap - 300;
        return (target - ms % (uint64_t(1) << 32) + (uint64_t(1) << 32)) % (uint64_t(1) << 32);
    }();
    const uint64_t shifted = ms + shift;
    tv->tv_sec = time_t(shifted / 1000);
    tv->tv_usec = suseconds_t(shifted % 1000 * 1000 + tv->tv_usec % 1000);
    return status;
}
