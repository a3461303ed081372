// The shared chart look-ups: the breakpoint interpolation, the bearing
// capacity factors, the USACE K and the friction angle estimated from the
// blow count.
#include "charts.h"

namespace korva {

double TableLookup(const double* xs, const double* ys, std::size_t n, double x) {
  if (n == 0) return 0.0;
  if (x <= xs[0]) return ys[0];
  for (std::size_t i = 1; i < n; ++i) {
    if (x <= xs[i]) {
      const double dx = xs[i] - xs[i - 1];
      if (dx <= 0.0) return ys[i];
      return ys[i - 1] + (ys[i] - ys[i - 1]) * (x - xs[i - 1]) / dx;
    }
  }
  return ys[n - 1];
}

// API RP-2A (2010) table of Nq against the pile-soil friction angle.
double ApiBearingFactor(double delta_deg) {
  static const double delta[] = {15, 20, 25, 30, 35};
  static const double nq[] = {8, 12, 20, 40, 50};
  return TableLookup(delta, nq, delta_deg);
}

// N'q of the FHWA driven-pile method (Nordlund's bearing capacity chart)
// at 2.5 degree steps.
double FhwaBearingFactor(double phi_deg) {
  static const double phi[] = {15,  17.5f, 20,  22.5f, 25,  27.5f, 30,
                               32.5f, 35,  37.5f, 40,  42.5f, 45};
  static const double nq[] = {4.8f, 6.2f, 8.2f, 12, 15,  21, 30,
                              43,   64,   98,   160, 265, 475};
  return TableLookup(phi, nq, phi_deg);
}

// USACE bearing capacity factor Nq for driven piles against the friction
// angle.
double UsaceBearingFactor(double phi_deg) {
  static const double phi[] = {0, 5, 10, 15, 20, 30, 32, 36, 38, 39, 40, 45, 50};
  static const double nq[] = {1.0f, 1.6f, 2.7f, 4.4f, 7.4f, 23,    30,
                              56,   68,   79,   88,   200,  415.1f};
  return TableLookup(phi, nq, phi_deg);
}

double UsaceEarthPressureCoeff(double k, bool api_selected, int tension_loading) {
  if (api_selected || k == 0.0) return tension_loading == 1 ? 0.6f : 1.25f;
  return k;
}

namespace {

// Friction angle from the standard penetration test: three curves of angle
// against blow count at overburdens of 0, 20 and 40 psi, checked against a
// table of angle against blow count that shades from shallow to deep sand.

// Friction angle against blow count for an overburden of 0 psi.
double CurveP0(double n) {
  static const double ns[] = {0, 2, 4, 6, 10, 15, 20};
  static const double phi[] = {0, 32, 34, 36, 38, 42, 45};
  return TableLookup(ns, phi, n);
}

// ... for 20 psi.
double CurveP20(double n) {
  static const double ns[] = {6, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55};
  static const double phi[] = {30, 32, 34, 36, 37, 39, 40, 41, 42, 44, 45};
  return TableLookup(ns, phi, n);
}

// ... for 40 psi.
double CurveP40(double n) {
  static const double ns[] = {10, 15, 20, 25, 30, 35, 40, 45, 50,
                              55, 60, 65, 70, 75, 80, 85, 90};
  static const double phi[] = {31, 32, 34, 35, 36, 36, 37, 38, 39,
                               39, 40, 41, 42, 42, 43, 44, 44};
  return TableLookup(ns, phi, n);
}

const double kTableN[] = {3, 4, 10, 30, 60};
const double kTableUpper[] = {30, 32, 35, 40, 43};
const double kTableLower[] = {25, 27, 30, 35, 38};

// Table value for p > 0: the upper row at p = 0 shading to the lower row at
// p = 40 psi, the lower row beyond.
double TableValue(double n, double p) {
  const double lower = TableLookup(kTableN, kTableLower, n);
  if (p >= 40) return lower;
  const double upper = TableLookup(kTableN, kTableUpper, n);
  return upper + p * (lower - upper) / 40;
}

}  // namespace

double EstimateFrictionAngle(double n, double p) {
  // A negative overburden can only come from a negative unit weight; read
  // the charts at the ground surface then.
  if (p < 0) p = 0;
  if (p >= 40) {
    // The 40 psi curve starts at N = 10.  For a loose soil (N of 10 or less)
    // under 40 psi or more the chart has no value and the lower table row
    // stands alone; it meets the chart at N = 10 (30 against 31), so the
    // estimate stays continuous in N and errs low, as a design estimate
    // should.
    if (n <= 10) return TableValue(n, p);
    const double chart = n > 90 ? 50.0 : CurveP40(n);
    const double table = TableValue(n, p);
    return chart < table ? chart : table;
  }

  double chart;
  if (n > 55) {
    chart = n > 90 ? 50.0 : CurveP40(n) + (40 - p) * (45 - CurveP40(n)) / 20;
  } else if (p <= 20) {
    const double c0 = CurveP0(n);
    chart = c0 + (CurveP20(n) - c0) * p / 20;
  } else if (n <= 6) {
    chart = 30;
  } else if (n < 10) {
    chart = 30 + 0.5f * (n - 6);
  } else {
    const double c20 = CurveP20(n);
    chart = c20 + (CurveP40(n) - c20) * (p - 20) / 20;
  }
  if (p <= 0) return chart;
  const double table = TableValue(n, p);
  return chart < table ? chart : table;
}

}  // namespace korva
