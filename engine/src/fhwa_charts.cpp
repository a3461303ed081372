// Chart values of the FHWA driven-pile method.
//
// Source: FHWA-NHI-16-009, "Design and Construction of Driven Pile
// Foundations" (GEC-12), chapter 7: Nordlund's method for cohesionless soil,
// Tomlinson's alpha method for cohesive soil, Bowles' alpha_t factor.
//
// ACCURACY. Two groups of numbers are here:
//   * Published values: the K_delta rows for a uniform pile (omega = 0) at
//     phi 25/30/35/40 and V 0.1/1/10 ft^3/ft (GEC-12 Tables 7-6 and 7-7), the
//     single taper point phi 40 / omega 0.56 deg = 17.54, and the q_L
//     breakpoint table. (N'q is in charts.cpp, shared with the input echo.)
//   * APPROXIMATE values: the other taper rows of K_delta, delta/phi (Fig.
//     7-9), C_F (Fig. 7-14), alpha_t (Fig. 7-16a) and the Tomlinson adhesion
//     curves (Fig. 7-18). The published figures could not be digitised here;
//     these are estimates of the curves' levels and trends. FHWA results that
//     depend on them are estimates until published values replace them.
//     Replace the numbers below in place: the method code reads only these
//     arrays and their breakpoints.
#include "fhwa_charts.h"

namespace korva::fhwa_charts {

// ---- K_delta (published for omega = 0; taper rows see below) -------------
const double kKDeltaPhi[kKDeltaPhiCount] = {25.0f, 30.0f, 35.0f, 40.0f};
const double kKDeltaVolume[kKDeltaVolumeCount] = {0.1f, 1.0f, 10.0f};
const double kKDeltaOmega[kKDeltaOmegaCount] = {0.0f, 0.56f};

// Row omega = 0: published. Row omega = 0.56: the point where the three V
// curves meet. For phi 40 it is published (17.54). For phi 25/30/35 it is
// APPROXIMATE: the phi-40 meeting value scaled by each chart's V = 10 value.
const double kKDelta[kKDeltaPhiCount][kKDeltaOmegaCount][kKDeltaVolumeCount] = {
    {{0.70f, 0.85f, 1.00f}, {4.08f, 4.08f, 4.08f}},     // phi 25
    {{0.85f, 1.15f, 1.45f}, {5.91f, 5.91f, 5.91f}},     // phi 30
    {{1.15f, 1.75f, 2.35f}, {9.59f, 9.59f, 9.59f}},     // phi 35
    {{1.70f, 3.00f, 4.30f}, {17.54f, 17.54f, 17.54f}},  // phi 40
};

// ---- delta/phi by pile type and displaced volume: APPROXIMATE -------------
// Rows: 1 closed-end pipe / non-tapered monotube, 2 timber, 3 precast
// concrete, 4 Raymond step-taper, 5 Raymond uniform taper, 6 H-pile,
// 7 tapered portion of monotube. Read linearly in log10(V).
const double kDeltaRatioVolume[kDeltaRatioVolumeCount] = {0.1f, 0.2f, 0.5f, 1.0f, 2.0f, 5.0f, 10.0f};
const double kDeltaRatio[kPileTypeCount][kDeltaRatioVolumeCount] = {
    {0.62f, 0.65f, 0.68f, 0.70f, 0.73f, 0.78f, 0.82f},  // 1 closed-end pipe
    {0.72f, 0.75f, 0.78f, 0.80f, 0.83f, 0.87f, 0.90f},  // 2 timber
    {0.76f, 0.79f, 0.83f, 0.85f, 0.88f, 0.92f, 0.95f},  // 3 precast concrete
    {0.80f, 0.83f, 0.87f, 0.90f, 0.93f, 0.98f, 1.02f},  // 4 step-taper
    {1.00f, 1.05f, 1.11f, 1.15f, 1.20f, 1.28f, 1.35f},  // 5 uniform taper
    {0.55f, 0.57f, 0.59f, 0.60f, 0.62f, 0.65f, 0.68f},  // 6 H-pile
    {0.85f, 0.88f, 0.92f, 0.95f, 0.98f, 1.04f, 1.08f},  // 7 tapered monotube
};

// ---- C_F, correction of K_delta for delta != phi: APPROXIMATE -------------
const double kCfPhi[kCfPhiCount] = {25.0f, 30.0f, 35.0f, 40.0f, 45.0f};
const double kCfRatio[kCfRatioCount] = {0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f};
const double kCf[kCfRatioCount][kCfPhiCount] = {
    {0.78f, 0.72f, 0.65f, 0.58f, 0.52f},  // delta/phi 0.4
    {0.82f, 0.77f, 0.71f, 0.65f, 0.60f},  // 0.5
    {0.86f, 0.82f, 0.77f, 0.72f, 0.68f},  // 0.6
    {0.90f, 0.86f, 0.83f, 0.79f, 0.76f},  // 0.7
    {0.93f, 0.91f, 0.88f, 0.86f, 0.84f},  // 0.8
    {0.97f, 0.95f, 0.94f, 0.93f, 0.92f},  // 0.9
    {1.00f, 1.00f, 1.00f, 1.00f, 1.00f},  // 1.0
    {1.03f, 1.04f, 1.05f, 1.06f, 1.07f},  // 1.1
    {1.06f, 1.08f, 1.10f, 1.12f, 1.14f},  // 1.2
};

// ---- alpha_t against phi and pile length / width: APPROXIMATE -------------
const double kAlphaTPhi[kAlphaTPhiCount] = {25.0f, 30.0f, 35.0f, 40.0f, 45.0f};
const double kAlphaTSlenderness[kAlphaTSlendernessCount] = {5.0f, 10.0f, 20.0f, 40.0f, 70.0f};
const double kAlphaT[kAlphaTSlendernessCount][kAlphaTPhiCount] = {
    {0.70f, 0.74f, 0.78f, 0.81f, 0.84f},  // D/b 5
    {0.64f, 0.68f, 0.73f, 0.77f, 0.81f},  // 10
    {0.56f, 0.62f, 0.68f, 0.73f, 0.78f},  // 20
    {0.48f, 0.55f, 0.62f, 0.69f, 0.75f},  // 40
    {0.42f, 0.50f, 0.58f, 0.65f, 0.72f},  // 70
};

// ---- Tomlinson adhesion factor: APPROXIMATE ------------------------------
// Case 1: sands or sandy gravels over stiff to very stiff cohesive soil.
// Case 2: soft clays or silts over stiff to very stiff cohesive soil.
// Case 3: stiff to very stiff cohesive soil without overlying strata.
// The case-1 ratio limits (10 and 20) are not confirmed against the figure.
const double kAdhesionSu[kAdhesionSuCount] = {0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f, 5.0f};
const double kAdhesionSmallRatio[kAdhesionCaseCount] = {10.0f, 10.0f, 10.0f};
const double kAdhesionLargeRatio[kAdhesionCaseCount] = {20.0f, 20.0f, 40.0f};
const double kAdhesionSmall[kAdhesionCaseCount][kAdhesionSuCount] = {
    {1.00f, 1.00f, 0.95f, 0.85f, 0.75f, 0.65f, 0.55f, 0.48f, 0.42f, 0.38f},
    {0.40f, 0.40f, 0.40f, 0.38f, 0.35f, 0.32f, 0.30f, 0.28f, 0.27f, 0.25f},
    {1.00f, 0.95f, 0.80f, 0.62f, 0.48f, 0.40f, 0.35f, 0.32f, 0.30f, 0.28f},
};
const double kAdhesionLarge[kAdhesionCaseCount][kAdhesionSuCount] = {
    {1.25f, 1.25f, 1.25f, 1.20f, 1.10f, 1.00f, 0.90f, 0.80f, 0.75f, 0.70f},
    {1.00f, 1.00f, 0.95f, 0.85f, 0.75f, 0.65f, 0.58f, 0.52f, 0.48f, 0.45f},
    {1.00f, 1.00f, 0.95f, 0.85f, 0.75f, 0.65f, 0.58f, 0.52f, 0.48f, 0.45f},
};

// ---- limiting unit toe resistance q_L (published breakpoints) -------------
const double kLimitQlPhi[kLimitQlCount] = {30.0f, 31.25f, 32.5f, 33.75f, 35.0f, 36.25f,
                                          37.5f, 38.75f, 40.0f, 41.25f, 42.5f, 43.75f};
const double kLimitQl[kLimitQlCount] = {6.66f, 11.25f, 20.0f, 32.5f, 53.8f, 81.3f,
                                       117.5f, 159.5f, 208.8f, 262.5f, 318.8f, 368.8f};

}  // namespace korva::fhwa_charts
