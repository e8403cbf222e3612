#include "TJpegBlockMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "TColor32.h"

namespace {

using TMatrix = std::array<std::array<float, 8>, 8>;

// Basis[k][n] = c(k) / 2 * cos((2n + 1) k pi / 16): orthonormal, so the forward transform is
// B s B^T and the inverse B^T F B.
const TMatrix& Basis() {
    static const TMatrix basis = [] {
        TMatrix b{};
        for (int k = 0; k < 8; ++k)
            for (int n = 0; n < 8; ++n) {
                const double c = k == 0 ? std::numbers::sqrt2 / 4.0 : 0.5;
                b[k][n] = float(c * std::cos((2 * n + 1) * k * std::numbers::pi / 16.0));
            }
        return b;
    }();
    return basis;
}

}  // namespace

std::uint8_t ClampSample(float value) {
    // Clamped first, so that adding a half and truncating rounds to nearest (no library call
    // in the per-sample loops).
    return std::uint8_t(std::clamp(value, 0.0f, 255.0f) + 0.5f);
}

void DecodeJpegBlock(const std::int16_t* coefficients, const std::uint16_t* quant,
                     std::uint8_t* samples, int stride) {
    const TMatrix& b = Basis();
    float f[8][8];
    for (int i = 0; i < 64; ++i) f[i / 8][i % 8] = float(coefficients[i]) * float(quant[i]);
    float rows[8][8] = {};  // rows[v][x] = sum_u F[v][u] B[u][x]
    for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 8; ++u) {
            if (f[v][u] == 0.0f) continue;
            for (int x = 0; x < 8; ++x) rows[v][x] += f[v][u] * b[u][x];
        }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            float s = 128.0f;
            for (int v = 0; v < 8; ++v) s += b[v][y] * rows[v][x];
            samples[y * stride + x] = ClampSample(s);
        }
}

void EncodeJpegBlock(const std::uint8_t* samples, int stride, const std::uint16_t* quant,
                     std::int16_t* coefficients) {
    const TMatrix& b = Basis();
    float cols[8][8] = {};  // cols[v][x] = sum_y B[v][y] (s[y][x] - 128)
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const float s = float(samples[y * stride + x]) - 128.0f;
            for (int v = 0; v < 8; ++v) cols[v][x] += b[v][y] * s;
        }
    for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 8; ++u) {
            float sum = 0.0f;
            for (int x = 0; x < 8; ++x) sum += cols[v][x] * b[u][x];
            // Baseline Huffman coding carries at most 11 bits of magnitude.
            const float q = std::clamp(sum / float(quant[v * 8 + u]), -1023.0f, 1023.0f);
            coefficients[v * 8 + u] = std::int16_t(q < 0 ? -int(0.5f - q) : int(q + 0.5f));
        }
}

TYCbCr RgbToYCbCr(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const float fr = r, fg = g, fb = b;
    return {0.299f * fr + 0.587f * fg + 0.114f * fb,
            -0.168736f * fr - 0.331264f * fg + 0.5f * fb + 128.0f,
            0.5f * fr - 0.418688f * fg - 0.081312f * fb + 128.0f};
}

std::uint32_t YCbCrToArgb(float y, float cb, float cr) {
    cb -= 128.0f;
    cr -= 128.0f;
    return Color32(ClampSample(y + 1.402f * cr), ClampSample(y - 0.344136f * cb - 0.714136f * cr),
                   ClampSample(y + 1.772f * cb));
}
