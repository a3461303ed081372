// The API RP-2A (2010) rules of unit side friction and unit end bearing, as
// pure functions of their inputs so that they can be checked one by one.
// ApiSideFriction and ApiSegmentBearing (api.h) apply them to the segment
// arrays of the analysis record; the side resistance sums take the default
// node limit from here too.
#pragma once

namespace korva {

// Cap on unit side friction in sand against the interface friction angle delta
// (degrees): 1.0 ksf up to 15, linear to 2.4 ksf at 35 and constant above.
// unit_system 1 gives ksf; any other value kPa (ksf times 47.8).
double ApiFrictionLimit(double delta_deg, int unit_system);

// Adhesion factor alpha for clay: psi = su / sigma' (both floored at 1e-10),
// 0.5 / sqrt(psi) for psi <= 1, 0.5 / psi^0.25 above, never more than 1.0.
double ApiClayAlpha(double undrained_strength, double bottom_stress);

// Sand interface friction angle delta = phi - 5 (degrees), never below 0: a sand
// segment interpolated towards a clay point can have phi under 5 degrees,
// and friction along the pile never acts with the load.
double SandDelta(double phi_deg);

// Outside unit friction in sand at one end of a segment: K sigma' tan(delta),
// capped by ApiFrictionLimit(delta), delta = SandDelta(phi).
double ApiSandFriction(double k, double stress, double phi_deg, int unit_system);

// Bearing capacity factor Nq used when the profile gives none, against
// delta = phi - 5 (degrees): 8 up to 15, linear to 50 at 35, 50 above.
double ApiDefaultNq(double delta_deg);

// Limit on unit end bearing in sand against Nq: 40 ksf up to Nq 8, 250 ksf
// above 50 (1900 and 12000 kPa in SI).
double ApiBearingLimit(double nq, int unit_system);

// Node limit on unit side friction for a sand segment whose own limit is the
// API default marker 9999, against the friction angle phi (degrees).
double ApiDefaultNodeFrictionLimit(double phi_deg, int unit_system);

}  // namespace korva
