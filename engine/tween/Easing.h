#pragma once

namespace gh {

// The easing curves of the tweening service, by the numbers level data stores.
enum class EaseType : int {
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    QuartIn,
    QuartOut,
    QuartInOut,
    QuintIn,
    QuintOut,
    QuintInOut,
    SineIn,
    SineOut,
    SineInOut,
    ExpoIn,
    ExpoOut,
    ExpoInOut,
    CircIn,
    CircOut,
    CircInOut,
    Linear,
    Spring,
    BounceIn,
    BounceOut,
    BounceInOut,
    BackIn,
    BackOut,
    BackInOut,
    ElasticIn,
    ElasticOut,
    ElasticInOut,
    Punch,
};
constexpr int kEaseCurveCount = 33;
constexpr bool validEase(int curve) {
    return curve >= 0 && curve < kEaseCurveCount;
}

// The fraction of the way covered at normalised time t (clamped to 0..1). Every curve gives
// exactly 0 at t = 0 and exactly 1 at t = 1, except punch, which returns to 0, so a move ends
// exactly on its target. Between, the curves may overshoot (back, elastic, spring, punch).
//
// The standard curves are Robert Penner's equations in their usual normalised form (back with
// overshoot 1.70158, and 1.70158 × 1.525 for in-out; elastic with period 0.3, and 0.45 for
// in-out; bounce with the 7.5625 / 2.75 parabolas). The two others:
//   spring(t) = (sin(π t (0.2 + 2.5 t³)) (1 − t)^2.2 + t) (1 + 1.2 (1 − t))
//   punch(t)  = 2^(−10 t) sin(2π t / 0.3)                 (a decaying shake about the start)
// A number outside 0..32 is treated as linear.
float ease(int curve, float t);

}  // namespace gh
