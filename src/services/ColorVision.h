// ColorVision: how colours look to eyes with a dichromacy, and how far apart
// two colours look: the simulation and the colour difference the contrast
// check of the characters' colour profiles rests on.
#pragma once

#include <string_view>
#include <utility>

#include "engine/core/Curve.h"
#include "engine/core/Fields.h"

namespace trio {

// The colour vision a colour profile is made for: normal trichromacy, or one
// of the three dichromacies (red-weak protanopia, green-weak deuteranopia,
// blue-weak tritanopia).
enum class ColorVision { Normal, Deuteranopia, Protanopia, Tritanopia };

template <>
struct EnumNames<ColorVision> {
    using T = ColorVision;
    static constexpr std::pair<T, std::string_view> entries[] = {{T::Normal, "Normal"},
                                                                 {T::Deuteranopia, "Deuteranopia"},
                                                                 {T::Protanopia, "Protanopia"},
                                                                 {T::Tritanopia, "Tritanopia"}};
};

// A colour in CIE L*a*b* (D65 white).
struct LabColor {
    double L = 0, a = 0, b = 0;
};

// The sRGB colour as an eye of that vision sees it, as an sRGB colour (alpha kept).
Color SimulateVision(const Color& color, ColorVision vision);

// The sRGB colour in CIE L*a*b*, alpha ignored.
LabColor ToLab(const Color& color);

// The CIEDE2000 colour difference of two colours: about 1 is the least
// difference an eye tells apart side by side; 0 for the same colour.
double ColorDifference(const LabColor& first, const LabColor& second);

// How far apart two sRGB colours look to an eye of that vision (CIEDE2000).
double ColorDifference(const Color& first, const Color& second, ColorVision vision);

}  // namespace trio
