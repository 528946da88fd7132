#include "workspace/randomsource.h"

#include <chrono>

namespace corvane {

namespace {

std::uint64_t clockTicks()
{
    return static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

// splitmix64: a small, well-mixed step, enough for prefixes that only need to
// differ between runs and folders.
std::uint64_t mix(std::uint64_t& state)
{
    state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

} // namespace

ClockSeededRandom::ClockSeededRandom() : m_state(clockTicks()) {}

float ClockSeededRandom::draw()
{
    // The clock is mixed into the state rather than replacing it, so two
    // draws within one clock tick still differ.
    m_state ^= clockTicks();
    const std::uint64_t bits = mix(m_state) >> 40; // 24 bits: exact in a float
    return static_cast<float>(bits) / static_cast<float>(1U << 24);
}

} // namespace corvane
