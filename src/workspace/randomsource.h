#pragma once

#include <cstdint>

namespace corvane {

// A source of uniform random values in [0, 1). Tests replace it with fixed draws.
class RandomSource
{
public:
    virtual ~RandomSource() = default;
    virtual float draw() = 0;
};

// Mixes the clock into its state before every draw, so that draws in quick
// succession still differ and every start of the program makes new values.
class ClockSeededRandom final : public RandomSource
{
public:
    ClockSeededRandom();
    float draw() override;

private:
    std::uint64_t m_state;
};

} // namespace corvane
