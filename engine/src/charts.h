// Chart and table rules shared by the input echo, the soil preparation and
// the capacity methods.  Every function is a pure look-up: no state, no
// access to the analysis record.
#pragma once

#include <cstddef>

namespace korva {

// Piecewise-linear look-up in an ascending table of breakpoints xs/ys of
// length n: below the first breakpoint the first value, above the last
// breakpoint the last value.
double TableLookup(const double* xs, const double* ys, std::size_t n, double x);

template <std::size_t N>
double TableLookup(const double (&xs)[N], const double (&ys)[N], double x) {
  return TableLookup(xs, ys, N, x);
}

// API RP-2A bearing capacity factor Nq for a pile-soil friction angle delta
// in degrees (delta = phi - 5): 8 at or below 15, 50 above 35.
double ApiBearingFactor(double delta_deg);

// FHWA (Nordlund) bearing capacity factor N'q against the soil friction
// angle in degrees: 4.8 at or below 15, 475 above 45.
double FhwaBearingFactor(double phi_deg);

// USACE bearing capacity factor Nq against the soil friction angle in
// degrees: 1.0 at or below 0, 415.1 above 50.
double UsaceBearingFactor(double phi_deg);

// Lateral earth pressure coefficient K used by the USACE sand rule: the
// entered K, except that when the API method is also selected or K is 0 the
// USACE value 1.25 (compression) or 0.6 (tension, tension_loading 1) is used.
double UsaceEarthPressureCoeff(double k, bool api_selected, int tension_loading);

// Friction angle in degrees estimated from the blow count N and the
// effective overburden p in psi: the smaller of the chart value (three
// curves for p = 0, 20 and 40 psi) and the table value (two rows by N,
// interpolated in p).
double EstimateFrictionAngle(double blow_count, double overburden_psi);

}  // namespace korva
