// Unit side friction and end-bearing rules of the FHWA (Nordlund /
// Tomlinson), USACE and Revised Lambda methods, as pure functions of their
// inputs. Units follow the engine: unit_system 1 English (ksf, ft, in.),
// 2 SI (kPa, m, mm). Angles are in degrees unless a name says otherwise.
#pragma once

namespace korva {

// ---------------------------------------------------------------- USACE ---

// Pile-soil friction angle delta (degrees) from phi by pile type.
double UsaceDelta(int pile_type, double phi);

// The K of the sand rule (UsaceEarthPressureCoeff), Nq (UsaceBearingFactor)
// and the FHWA N'q (FhwaBearingFactor) are shared with the input echo:
// charts.h.

// Sand unit friction K * sigma' * tan(delta). For a battered pile (batter
// angle in radians, from the vertical) the normal stress on the shaft is the
// horizontal stress K sigma' and the vertical stress sigma' resolved onto the
// inclined shaft: sigma_n = sigma' (K cos^2 b + sin^2 b).
double UsaceSandFriction(double k, double stress, double delta_deg, double batter_rad);

// Clay adhesion factor from su (ksf English, kPa SI).
double UsaceClayAlpha(double su, int unit_system);

// Long-pile factors. psi = su / sigma'; slenderness = L / D.
double UsaceAlphaPsi(double psi);
double UsaceLengthFactor(double slenderness);
// alpha_psi(su / sigma') * F(L / D); the stress is floored at 1e-10.
double UsaceLongPileAlpha(double su, double stress, double slenderness);

// ---------------------------------------------------------- Revised Lambda ---

// Pile flexibility mu. d = outside diameter (in. / mm), length = penetration
// (ft / m), um = mean u (ksf / kPa), e = modulus (psi / kPa),
// area = cross-section area in in^2 (English) or mm^2 (SI).
double LambdaFlexibility(int unit_system, double d, double length, double um, double e, double area);

// lambda from the flexibility and the ratio u_m / sigma'_m.
double LambdaCoefficient(double mu, double ratio);

// ----------------------------------------------------------------- FHWA ---

// Tomlinson adhesion factor. chart_case 1..3, su in ksf, penetration ratio
// = depth in the clay stratum / diameter.
double FhwaAdhesion(int chart_case, double su_ksf, double penetration_ratio);

// Chart case at the top of a cohesive stratum: 1 below sand, 3 below clay of
// su >= 0.8 ksf, 2 otherwise.
int FhwaAdhesionCase(bool above_is_sand, double above_su_ksf);

// delta/phi against displaced volume V (ft^3/ft) for a pile type (1..7;
// other codes read the steel pipe row).
double FhwaDeltaRatio(int pile_type, double volume);

// C_F against phi and delta/phi.
double FhwaCorrectionFactor(double phi, double delta_ratio);

// K_delta against phi, taper angle omega (degrees) and V (ft^3/ft).
double FhwaKDelta(double phi, double omega, double volume);

// Nordlund unit friction K_delta C_F sigma' sin(delta + omega) / cos(omega).
double FhwaNordlundFriction(double k_delta, double cf, double stress, double delta_deg, double omega_deg);

// alpha_t against pile length / width and phi.
double FhwaAlphaT(double slenderness, double phi);

// Limiting unit toe resistance q_L against phi (chart units; the bearing
// limit is 2 q_L ksf, or 2 q_L 47.88 kPa).
double FhwaLimitQl(double phi);

// Sand end bearing min(Nq sigma'_capped, q_lim) with Nq = alpha_t N'q
// (FhwaBearingFactor) and
// q_lim = min(max_unit_bearing, 2 q_L); sigma' capped at 3.1328 ksf / 150 kPa.
double FhwaSandBearing(int unit_system, double phi, double slenderness, double stress, double max_unit_bearing);

}  // namespace korva
