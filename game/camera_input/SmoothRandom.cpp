/*
 * Turns game time into three smoothly wandering numbers. GetVector3 walks along three rows of one
 * shared fractal, which sums octaves of Perlin's gradient noise, each finer by the lacunarity and
 * weighted by the octaves before it. Get makes that shared noise on first use, and Seed drops it,
 * so a reference kept from Get must not outlive a call to Seed.
 */
#include "game/camera_input/SmoothRandom.h"

#include <chrono>
#include <cmath>
#include <random>

#include "engine/time/Time.h"

namespace Game {

namespace {
// The slope is zero at 0 and 1, so neighbouring cells meet without a crease.
float SCurve(float t) { return t * t * (3.0f - 2.0f * t); }
float Lerp(float t, float a, float b) { return a + t * (b - a); }
}  // namespace

Perlin::Perlin(std::uint32_t seed) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> gradient(0, B + B - 1), pick(0, B - 1);
    for (int i = 0; i < B; ++i) {
        p[i] = i;
        engine::Vector2 g(static_cast<float>(gradient(gen) - B) / B, static_cast<float>(gradient(gen) - B) / B);
        const float len = std::sqrt(g.x * g.x + g.y * g.y);
        // The random draws become unit gradients; a zero draw has no direction and stays zero.
        g2[i] = len > 0 ? g / len : g;
    }
    for (int i = B - 1; i > 0; --i) std::swap(p[i], p[pick(gen)]);
    // The copy past B lets Noise add two indices of up to 255 each without wrapping the sum.
    for (int i = 0; i < B + 2; ++i) {
        p[B + i] = p[i];
        g2[B + i] = g2[i];
    }
}

float Perlin::Noise(float x, float y) const {
    auto setup = [](float v, int& b0, int& b1, float& r0, float& r1) {
        // The shift makes truncation round down for inputs from -4096 up: -0.25 becomes 4095.75,
        // which is cell 255 with neighbour 0 and offsets 0.75 and -0.25.
        const float t = v + 4096.0f;
        const int whole = static_cast<int>(t);
        b0 = whole & (B - 1);
        b1 = (b0 + 1) & (B - 1);
        r0 = t - static_cast<float>(whole);
        r1 = r0 - 1.0f;
    };
    int bx0, bx1, by0, by1;
    float rx0, rx1, ry0, ry1;
    setup(x, bx0, bx1, rx0, rx1);
    setup(y, by0, by1, ry0, ry1);
    const int i = p[bx0], j = p[bx1];
    const int b00 = p[i + by0], b10 = p[j + by0], b01 = p[i + by1], b11 = p[j + by1];
    const float sx = SCurve(rx0), sy = SCurve(ry0);
    auto at = [&](int b, float rx, float ry) { return rx * g2[b].x + ry * g2[b].y; };
    const float a = Lerp(sx, at(b00, rx0, ry0), at(b10, rx1, ry0));
    const float b = Lerp(sx, at(b01, rx0, ry1), at(b11, rx1, ry1));
    return Lerp(sy, a, b);
}

FractalNoise::FractalNoise(float inH, float inLacunarity, float inOctaves, std::uint32_t seed)
    : noise(seed), lacunarity(inLacunarity), octaves(inOctaves) {
    // The frequency is never advanced, so every octave weighs the same.
    const float frequency = 1.0f;
    const int n = static_cast<int>(octaves);
    // Filled up to and including n, since the fractional part in HybridMultifractal reads
    // exponent[n].
    for (int i = 0; i <= n && i < static_cast<int>(exponent.size()); ++i)
        exponent[i] = std::pow(frequency * lacunarity, -inH);
}

float FractalNoise::HybridMultifractal(float x, float y, float offset) const {
    const int n = static_cast<int>(octaves);
    float result = (noise.Noise(x, y) + offset) * exponent[0];
    float weight = result;
    x *= lacunarity;
    y *= lacunarity;
    for (int i = 1; i < n; ++i) {
        if (weight > 1.0f) weight = 1.0f;
        const float signal = (noise.Noise(x, y) + offset) * exponent[i];
        result += weight * signal;
        weight *= signal;
        x *= lacunarity;
        y *= lacunarity;
    }
    // With 8.36 octaves, eight are summed in full and one more sample counts for about 0.36.
    const float remainder = octaves - static_cast<float>(n);
    result += remainder * noise.Noise(x, y) * exponent[n];
    return result;
}

const FractalNoise& SmoothRandom::Get() {
    if (!shared) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        shared = std::make_unique<FractalNoise>(1.27f, 2.04f, 8.36f, seeded ? *seeded : static_cast<std::uint32_t>(now));
    }
    return *shared;
}

void SmoothRandom::Seed(std::uint32_t seed) {
    seeded = seed;
    shared.reset();
}

engine::Vector3 SmoothRandom::GetVector3(float speed) {
    const FractalNoise& f = Get();
    // At speed 1 it takes 100 seconds to cross one lattice cell.
    const float x = static_cast<float>(engine::Time::time()) * 0.01f * speed;
    return {f.HybridMultifractal(x, 15.73f, 0), f.HybridMultifractal(x, 63.94f, 0), f.HybridMultifractal(x, 0.2f, 0)};
}

}  // namespace Game
