// Chart values of the FHWA driven-pile method (Nordlund for sand, Tomlinson
// for clay, Bowles' alpha_t for end bearing).
//
// Only numbers live here (single-precision literals widened to double, as
// every constant of the engine); the rules that read them (interpolation, clamping,
// choice of curve) are in shaft_methods.cpp. Replacing a table with better
// values means editing fhwa_charts.cpp and nothing else. (N'q, shared with
// the input echo, is in charts.h.) The provenance and
// accuracy of every table is stated next to its values there.
#pragma once

namespace korva::fhwa_charts {

// K_delta for a pile of uniform section (taper omega = 0) at the three
// displaced volumes V = 0.1, 1.0 and 10 ft^3/ft, for phi = 25, 30, 35, 40.
// Published values.
constexpr int kKDeltaPhiCount = 4;
constexpr int kKDeltaVolumeCount = 3;
extern const double kKDeltaPhi[kKDeltaPhiCount];
extern const double kKDeltaVolume[kKDeltaVolumeCount];

// Each phi chart has rows by taper angle omega (degrees).
constexpr int kKDeltaOmegaCount = 2;
extern const double kKDeltaOmega[kKDeltaOmegaCount];
// [phi][omega row][V column]
extern const double kKDelta[kKDeltaPhiCount][kKDeltaOmegaCount][kKDeltaVolumeCount];

// delta/phi against displaced volume V (ft^3/ft), one row per pile type 1..7.
constexpr int kDeltaRatioVolumeCount = 7;
constexpr int kPileTypeCount = 7;
extern const double kDeltaRatioVolume[kDeltaRatioVolumeCount];
extern const double kDeltaRatio[kPileTypeCount][kDeltaRatioVolumeCount];

// C_F against phi, one curve per delta/phi value.
constexpr int kCfPhiCount = 5;
constexpr int kCfRatioCount = 9;
extern const double kCfPhi[kCfPhiCount];
extern const double kCfRatio[kCfRatioCount];
extern const double kCf[kCfRatioCount][kCfPhiCount];

// alpha_t against phi, one curve per pile length / width D/b.
constexpr int kAlphaTPhiCount = 5;
constexpr int kAlphaTSlendernessCount = 5;
extern const double kAlphaTPhi[kAlphaTPhiCount];
extern const double kAlphaTSlenderness[kAlphaTSlendernessCount];
extern const double kAlphaT[kAlphaTSlendernessCount][kAlphaTPhiCount];

// Tomlinson adhesion factor against su (ksf), three cases, each with a curve
// for a small and a large penetration ratio.
constexpr int kAdhesionSuCount = 10;
constexpr int kAdhesionCaseCount = 3;
extern const double kAdhesionSu[kAdhesionSuCount];
// Penetration ratio below which the small-ratio curve applies and at or above
// which the large-ratio curve applies, per case.
extern const double kAdhesionSmallRatio[kAdhesionCaseCount];
extern const double kAdhesionLargeRatio[kAdhesionCaseCount];
extern const double kAdhesionSmall[kAdhesionCaseCount][kAdhesionSuCount];
extern const double kAdhesionLarge[kAdhesionCaseCount][kAdhesionSuCount];

// Limiting unit toe resistance q_L against phi (degrees).
constexpr int kLimitQlCount = 12;
extern const double kLimitQlPhi[kLimitQlCount];
extern const double kLimitQl[kLimitQlCount];

}  // namespace korva::fhwa_charts
