#pragma once
// Smooth noise for the camera's trembles: a hybrid multifractal over two-dimensional gradient
// noise, sampled along game time. The lattice tables are shuffled from a clock-seeded generator
// when the shared noise is first made, so the pattern differs between runs; after Seed() it is
// made from that seed instead (tests).
//
// This is not the textbook fractal: every octave has the same weight L^-H (about 0.4044 with
// the shake's settings), and the fractional octave count adds its remainder times one more
// sample.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/base/Math.h"

namespace Game {

class Perlin {
public:
    explicit Perlin(std::uint32_t seed);
    // The classic two-dimensional gradient noise, in about -0.7..0.7.
    float Noise(float x, float y) const;

private:
    static constexpr int B = 256;
    std::array<int, B + B + 2> p{};
    std::array<engine::Vector2, B + B + 2> g2{};
};

class FractalNoise {
public:
    FractalNoise(float inH, float inLacunarity, float inOctaves, std::uint32_t seed);
    float HybridMultifractal(float x, float y, float offset) const;

private:
    Perlin noise;
    float lacunarity;
    float octaves;
    std::array<float, 32> exponent{};
};

class SmoothRandom {
public:
    // (F(x, 15.73), F(x, 63.94), F(x, 0.2)) with x = game time × 0.01 × speed.
    static engine::Vector3 GetVector3(float speed);
    // The shared noise; made on first use.
    static const FractalNoise& Get();
    // The shared noise made again from a fixed seed, at its next use: a program that never
    // trembles never makes it.
    static void Seed(std::uint32_t seed);

private:
    static inline std::unique_ptr<FractalNoise> shared;
    static inline std::optional<std::uint32_t> seeded;
};

}  // namespace Game
