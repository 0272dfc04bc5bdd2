/*
 * Turns a curve number and a normalised time into the eased fraction of a move. ease() deals with
 * unknown numbers and both ends of the range itself, so curveAt() only sees times strictly between
 * 0 and 1. The formulas work in double and are narrowed to float on return.
 */
#include "engine/tween/Easing.h"

#include <cmath>

namespace gh {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBack = 1.70158;
constexpr double kBackInOut = kBack * 1.525;
constexpr double kElastic = 2 * kPi / 3;         // period 0.3 in tenths of the move
constexpr double kElasticInOut = 2 * kPi / 4.5;  // period 0.45

// Four parabolas of equal steepness, each shifted and raised so that neighbours meet. At t = 1 /
// 2.75 the first gives 1, and the second gives 7.5625 * (0.5 / 2.75)^2 + 0.75 = 0.25 + 0.75 = 1.
double bounceOut(double t) {
    constexpr double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

// Polynomial in / out / in-out of a power.
double powIn(double t, int p) {
    return std::pow(t, p);
}
// The in curve turned about the middle, 1 - f(1 - t): for p = 2 and t = 0.25 it gives 1 - 0.5625 =
// 0.4375.
double powOut(double t, int p) {
    return 1 - std::pow(1 - t, p);
}
// The factor 2^(p - 1) brings the first half to 0.5 at the middle, where the second half takes
// over: for p = 2, 2 * 0.25 = 0.5 and 1 - 1 / 2 = 0.5.
double powInOut(double t, int p) {
    return t < 0.5 ? std::pow(2, p - 1) * std::pow(t, p) : 1 - std::pow(-2 * t + 2, p) / 2;
}

double curveAt(EaseType c, double t) {
    switch (c) {
        case EaseType::QuadIn:
            return powIn(t, 2);
        case EaseType::QuadOut:
            return powOut(t, 2);
        case EaseType::QuadInOut:
            return powInOut(t, 2);
        case EaseType::CubicIn:
            return powIn(t, 3);
        case EaseType::CubicOut:
            return powOut(t, 3);
        case EaseType::CubicInOut:
            return powInOut(t, 3);
        case EaseType::QuartIn:
            return powIn(t, 4);
        case EaseType::QuartOut:
            return powOut(t, 4);
        case EaseType::QuartInOut:
            return powInOut(t, 4);
        case EaseType::QuintIn:
            return powIn(t, 5);
        case EaseType::QuintOut:
            return powOut(t, 5);
        case EaseType::QuintInOut:
            return powInOut(t, 5);
        case EaseType::SineIn:
            return 1 - std::cos(t * kPi / 2);
        case EaseType::SineOut:
            return std::sin(t * kPi / 2);
        case EaseType::SineInOut:
            return -(std::cos(kPi * t) - 1) / 2;
        case EaseType::ExpoIn:
            // Tends to 2^-10, about 0.001, as t nears 0; the exact 0 at the start comes from
            // ease().
            return std::pow(2, 10 * t - 10);
        case EaseType::ExpoOut:
            return 1 - std::pow(2, -10 * t);
        case EaseType::ExpoInOut:
            return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
        case EaseType::CircIn:
            return 1 - std::sqrt(1 - t * t);
        case EaseType::CircOut:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case EaseType::CircInOut:
            return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                           : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
        case EaseType::Linear:
            return t;
        case EaseType::Spring:
            // The sine dies out with (1 - t)^2.2 while the last factor falls from 2.2 to 1, which
            // settles the curve on 1. A t above 1 would give the power a negative base and so NaN.
            return (std::sin(t * kPi * (0.2 + 2.5 * t * t * t)) * std::pow(1 - t, 2.2) + t) *
                   (1 + 1.2 * (1 - t));
        case EaseType::BounceIn:
            return 1 - bounceOut(1 - t);
        case EaseType::BounceOut:
            return bounceOut(t);
        case EaseType::BounceInOut:
            // Each half plays a whole bounce at double speed and half height: t = 0.25 gives (1 -
            // bounceOut(0.5)) / 2 = (1 - 0.765625) / 2, about 0.117.
            return t < 0.5 ? (1 - bounceOut(1 - 2 * t)) / 2 : (1 + bounceOut(2 * t - 1)) / 2;
        case EaseType::BackIn:
            return (kBack + 1) * t * t * t - kBack * t * t;
        case EaseType::BackOut: {
            double u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case EaseType::BackInOut: {
            // Both halves give 0.5 at the middle, whatever the overshoot: u = 1 leaves 1 / 2 in
            // the first, and u = -1 leaves (-1 + 2) / 2 in the second.
            double u = 2 * t;
            if (t < 0.5) return u * u * ((kBackInOut + 1) * u - kBackInOut) / 2;
            u -= 2;
            return (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2) / 2;
        }
        case EaseType::ElasticIn:
            return -std::pow(2, 10 * t - 10) * std::sin((10 * t - 10.75) * kElastic);
        case EaseType::ElasticOut:
            return std::pow(2, -10 * t) * std::sin((10 * t - 0.75) * kElastic) + 1;
        case EaseType::ElasticInOut:
            return t < 0.5
                       ? -(std::pow(2, 20 * t - 10) * std::sin((20 * t - 11.125) * kElasticInOut)) /
                             2
                       : std::pow(2, -20 * t + 10) * std::sin((20 * t - 11.125) * kElasticInOut) /
                                 2 +
                             1;
        case EaseType::Punch:
            // Without the + 1 of ElasticOut the swing is about 0, crossing it every 0.15 of t.
            return std::pow(2, -10 * t) * std::sin(2 * kPi * t / 0.3);
    }
    return t;
}

}  // namespace

float ease(int curve, float t) {
    // The number is checked before the cast, so curveAt() gets a curve it has a case for.
    const auto c = validEase(curve) ? static_cast<EaseType>(curve) : EaseType::Linear;
    if (!(t > 0)) return 0;  // also NaN
    // The end is returned outright because some formulas only come close to it: ExpoOut would give
    // 1 - 2^-10.
    if (t >= 1) return c == EaseType::Punch ? 0.0f : 1.0f;
    return static_cast<float>(curveAt(c, t));
}

}  // namespace gh
