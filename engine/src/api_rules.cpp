// The API RP-2A (2010) rules: friction and bearing limits, the clay
// adhesion factor, sand friction and the default Nq.
#include "api_rules.h"

#include <algorithm>
#include <cmath>

namespace korva {

namespace {

// Degrees to radians as the rest of the engine converts them.
double Radians(double degrees) { return degrees / 57.2958f; }

// Piecewise-linear look-up in an ascending table; the end values hold outside.
template <int N>
double Lookup(const double (&x)[N], const double (&y)[N], double v) {
  // Values at or below the first breakpoint take the first value, and values above the last take
  // the last.
  if (v <= x[0]) return y[0];
  for (int i = 1; i < N; ++i) {
    // For example, ApiFrictionLimit at delta 22.5 lies between 20 and 25: 1.4 + 0.3 * 2.5 / 5 =
    // 1.55 ksf.
    if (v <= x[i]) return y[i - 1] + (y[i] - y[i - 1]) * (v - x[i - 1]) / (x[i] - x[i - 1]);
  }
  return y[N - 1];
}

}  // namespace

double ApiFrictionLimit(double delta_deg, int unit_system) {
  static const double delta[] = {15, 20, 25, 30, 35};
  static const double limit[] = {1.0f, 1.4f, 1.7f, 2.0f, 2.4f};
  double f = Lookup(delta, limit, delta_deg);
  // unit_system 1 keeps ksf; any other value converts to kPa, so 1.55 ksf becomes about 74.1.
  return unit_system == 1 ? f : f * 47.8f;
}

double ApiClayAlpha(double undrained_strength, double bottom_stress) {
  // Flooring the stress keeps the ratio finite at zero stress, and flooring psi keeps the roots
  // away from zero.
  double stress = std::max(bottom_stress, static_cast<double>(1e-10f));
  double psi = std::max(undrained_strength / stress, static_cast<double>(1e-10f));
  // For example, psi 0.25 gives 0.5 / 0.5 = 1.0, and psi 4 gives 0.5 / 1.414, about 0.354.
  double alpha = psi <= 1 ? 0.5f / std::sqrt(psi) : 0.5f / std::pow(psi, 0.25f);
  // Any psi below 0.25 would give more than 1.0, so it is capped.
  return std::min(alpha, 1.0);
}

double SandDelta(double phi_deg) { return std::max(phi_deg - 5, 0.0); }

double ApiSandFriction(double k, double stress, double phi_deg, int unit_system) {
  double delta = SandDelta(phi_deg);
  // The friction limit is looked up against the same clamped delta used in tan(delta).
  return std::min(k * stress * std::tan(Radians(delta)), ApiFrictionLimit(delta, unit_system));
}

double ApiDefaultNq(double delta_deg) {
  static const double delta[] = {15, 20, 25, 30, 35};
  static const double nq[] = {8, 12, 20, 40, 50};
  // For example, delta 27.5 gives 20 + 20 * 0.5 = 30.
  return Lookup(delta, nq, delta_deg);
}

double ApiBearingLimit(double nq, int unit_system) {
  static const double factor[] = {8, 12, 20, 40, 50};
  static const double english[] = {40, 60, 100, 200, 250};
  static const double si[] = {1900, 2900, 4800, 9600, 12000};
  // For example, Nq 20 gives 100 ksf, or 4800 kPa for any unit_system other than 1.
  return unit_system == 1 ? Lookup(factor, english, nq) : Lookup(factor, si, nq);
}

double ApiDefaultNodeFrictionLimit(double phi, int unit_system) {
  if (unit_system == 1) {
    // Unlike ApiFrictionLimit, this table is keyed on phi with breakpoints 20 to 40. For example,
    // phi 27.5 gives 1.4 + 0.3 * 2.5 / 5 = 1.55 ksf.
    if (phi <= 20) return 1.0;
    if (phi <= 25) return 1.0 + 0.4f * (phi - 20) / 5;
    if (phi <= 30) return 1.4f + 0.3f * (phi - 25) / 5;
    if (phi <= 35) return 1.7f + 0.3f * (phi - 30) / 5;
    if (phi <= 40) return 2.0 + 0.4f * (phi - 35) / 5;
    return 2.4f;
  }
  // The SI branch runs through its own breakpoint values from 47.8 up to 114.8 kPa.
  if (phi <= 20) return 47.8f;
  if (phi <= 25) return 47.8f + 19.2f * (phi - 20) / 5;
  if (phi <= 30) return 67.0 + 16.1f * (phi - 25) / 5;
  if (phi <= 35) return 83.1f + 12.4f * (phi - 30) / 5;
  if (phi <= 40) return 95.5 + 19.3f * (phi - 35) / 5;
  return 114.8f;
}

}  // namespace korva
