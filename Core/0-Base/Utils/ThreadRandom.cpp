/*
 * Gives each calling thread its own 64-bit Mersenne Twister, so drawing numbers needs no lock.
 */
#include "Utils/ThreadRandom.h"

#include <array>
#include <cstdint>

namespace Util {

std::mt19937_64& threadRandomGenerator()
{
    thread_local std::mt19937_64 generator = [] {
        std::random_device device;
        std::array<std::uint32_t, 8> seed{};
        for (auto& word : seed)
            word = device();
        // Spreads the 256 bits drawn over the generator's much larger state.
        std::seed_seq sequence(seed.begin(), seed.end());
        return std::mt19937_64(sequence);
    }();
    return generator;
}

} // namespace Util
