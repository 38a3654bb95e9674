#include "services/ColorVision.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace trio {

namespace {

using Matrix = double[3][3];

// The dichromacies at full severity, as linear-RGB matrices from G. M. Machado,
// M. M. Oliveira and L. A. F. Fernandes, "A Physiologically-based Model for
// Simulation of Color Vision Deficiency", IEEE Transactions on Visualization
// and Computer Graphics 15(6), 2009 (their table, severity 1.0). Each row sums
// to 1, so greys stay grey.
constexpr Matrix kProtanopia = {
    {0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}};
constexpr Matrix kDeuteranopia = {
    {0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}};
constexpr Matrix kTritanopia = {
    {1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}};

double ToLinear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double ToGamma(double channel) {
    return channel <= 0.0031308 ? channel * 12.92 : 1.055 * std::pow(channel, 1 / 2.4) - 0.055;
}

struct Linear {
    double r, g, b;
};

Linear LinearOf(const Color& color) {
    return {ToLinear(std::clamp<double>(color.r, 0, 1)), ToLinear(std::clamp<double>(color.g, 0, 1)),
            ToLinear(std::clamp<double>(color.b, 0, 1))};
}

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

double Degrees(double radians) {
    return radians * 180 / std::numbers::pi;
}

// The hue angle in degrees, 0 to 360; 0 for a grey.
double Hue(double b, double a) {
    if (a == 0 && b == 0) return 0;
    const double h = Degrees(std::atan2(b, a));
    return h < 0 ? h + 360 : h;
}

}  // namespace

Color SimulateVision(const Color& color, ColorVision vision) {
    const Matrix* matrix = nullptr;
    switch (vision) {
        case ColorVision::Normal:
            return color;
        case ColorVision::Deuteranopia:
            matrix = &kDeuteranopia;
            break;
        case ColorVision::Protanopia:
            matrix = &kProtanopia;
            break;
        case ColorVision::Tritanopia:
            matrix = &kTritanopia;
            break;
    }
    const Linear l = LinearOf(color);
    const auto row = [&](int i) {
        const double v = (*matrix)[i][0] * l.r + (*matrix)[i][1] * l.g + (*matrix)[i][2] * l.b;
        return static_cast<float>(ToGamma(std::clamp(v, 0.0, 1.0)));
    };
    return Color{row(0), row(1), row(2), color.a};
}

LabColor ToLab(const Color& color) {
    const Linear l = LinearOf(color);
    // sRGB to XYZ, relative to the D65 white.
    const double x = (0.4124564 * l.r + 0.3575761 * l.g + 0.1804375 * l.b) / 0.95047;
    const double y = 0.2126729 * l.r + 0.7151522 * l.g + 0.0721750 * l.b;
    const double z = (0.0193339 * l.r + 0.1191920 * l.g + 0.9503041 * l.b) / 1.08883;
    const auto f = [](double t) {
        constexpr double kEpsilon = 216.0 / 24389.0;
        constexpr double kKappa = 24389.0 / 27.0;
        return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16) / 116;
    };
    const double fx = f(x), fy = f(y), fz = f(z);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// CIEDE2000 as G. Sharma, W. Wu and E. N. Dalal give it in "The CIEDE2000
// Color-Difference Formula: Implementation Notes, Supplementary Test Data, and
// Mathematical Observations", Color Research and Application 30(1), 2005,
// with the parametric factors kL = kC = kH = 1.
double ColorDifference(const LabColor& first, const LabColor& second) {
    const double pow25_7 = std::pow(25.0, 7);
    const double c1 = std::hypot(first.a, first.b), c2 = std::hypot(second.a, second.b);
    const double meanC7 = std::pow((c1 + c2) / 2, 7);
    const double g = 0.5 * (1 - std::sqrt(meanC7 / (meanC7 + pow25_7)));
    const double a1 = (1 + g) * first.a, a2 = (1 + g) * second.a;
    const double c1p = std::hypot(a1, first.b), c2p = std::hypot(a2, second.b);
    const double h1p = Hue(first.b, a1), h2p = Hue(second.b, a2);

    const double deltaL = second.L - first.L;
    const double deltaC = c2p - c1p;
    double deltaH = 0;
    if (c1p * c2p != 0) {
        deltaH = h2p - h1p;
        if (deltaH > 180) deltaH -= 360;
        if (deltaH < -180) deltaH += 360;
    }
    const double deltaBigH = 2 * std::sqrt(c1p * c2p) * std::sin(Radians(deltaH / 2));

    const double meanL = (first.L + second.L) / 2;
    const double meanCp = (c1p + c2p) / 2;
    double meanH = h1p + h2p;
    if (c1p * c2p != 0) {
        if (std::abs(h1p - h2p) <= 180)
            meanH = (h1p + h2p) / 2;
        else
            meanH = h1p + h2p < 360 ? (h1p + h2p + 360) / 2 : (h1p + h2p - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(Radians(meanH - 30)) + 0.24 * std::cos(Radians(2 * meanH)) +
                     0.32 * std::cos(Radians(3 * meanH + 6)) - 0.20 * std::cos(Radians(4 * meanH - 63));
    const double deltaTheta = 30 * std::exp(-std::pow((meanH - 275) / 25, 2));
    const double meanCp7 = std::pow(meanCp, 7);
    const double rc = 2 * std::sqrt(meanCp7 / (meanCp7 + pow25_7));
    const double sl = 1 + 0.015 * std::pow(meanL - 50, 2) / std::sqrt(20 + std::pow(meanL - 50, 2));
    const double sc = 1 + 0.045 * meanCp;
    const double sh = 1 + 0.015 * meanCp * t;
    const double rt = -std::sin(Radians(2 * deltaTheta)) * rc;

    const double l = deltaL / sl, c = deltaC / sc, h = deltaBigH / sh;
    return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

double ColorDifference(const Color& first, const Color& second, ColorVision vision) {
    return ColorDifference(ToLab(SimulateVision(first, vision)), ToLab(SimulateVision(second, vision)));
}

}  // namespace trio
