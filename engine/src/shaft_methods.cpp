// The unit friction and bearing rules of the FHWA, USACE and Revised
// Lambda methods, and the chart readings they use.
#include "shaft_methods.h"

#include <algorithm>
#include <cmath>

#include "api_rules.h"
#include "charts.h"
#include "fhwa_charts.h"

namespace korva {
namespace {

// Constants with a decimal fraction that enter arithmetic are single
// precision widened to double (0.75f, 47.88f, ...); thresholds that are only
// compared against are kept exact so that a value of exactly 0.4 or 0.8
// falls on the side the rule names.
constexpr double kRadPerDeg = 3.14159f / 180.0;

// Bracketing index and weight of x in an ascending table (weight of the upper
// point, 0..1), end values held outside. With log_scale the weight is taken
// in log10(x).
void Bracket(const double* xs, int n, double x, bool log_scale, int& lo, double& w) {
  if (x <= xs[0]) {
    lo = 0;
    w = 0.0;
    return;
  }
  if (x >= xs[n - 1]) {
    lo = n - 2;
    w = 1.0;
    return;
  }
  int i = 1;
  while (x > xs[i]) ++i;
  lo = i - 1;
  if (log_scale)
    w = (std::log10(x) - std::log10(xs[lo])) / (std::log10(xs[i]) - std::log10(xs[lo]));
  else
    w = (x - xs[lo]) / (xs[i] - xs[lo]);
}

double Mix(double a, double b, double w) { return a + (b - a) * w; }

}  // namespace

// ---------------------------------------------------------------- USACE ---

double UsaceDelta(int pile_type, double phi) {
  switch (pile_type) {
    case 1:
    case 4:
    case 5:
    case 7:
      return 0.75f * phi;
    case 2:
      return 0.9f * phi;
    case 3:
      return 0.95f * phi;
    case 6:
      return 0.875f * phi;  // mean of phi and 0.75 phi
    default:
      return SandDelta(phi);
  }
}

double UsaceSandFriction(double k, double stress, double delta_deg, double batter_rad) {
  const double c = std::cos(batter_rad), s = std::sin(batter_rad);
  return stress * std::tan(delta_deg * kRadPerDeg) * (k * c * c + s * s);
}

double UsaceClayAlpha(double su, int unit_system) {
  if (unit_system == 1) {
    if (su <= 0.5) return 1.0;
    if (su <= 1.5) return 1 - 0.5f * (su - 0.5f);
    return 0.5f;
  }
  if (su <= 24) return 1.0;
  if (su <= 72) return 1 - 0.5f * (su - 24) / 48;
  return 0.5f;
}

double UsaceAlphaPsi(double psi) {
  if (psi <= 0.35) return 1.0;
  if (psi <= 0.8) return 1 - 0.5f * (psi - 0.35f) / 0.45f;
  return 0.5f;
}

double UsaceLengthFactor(double slenderness) {
  if (slenderness <= 50) return 1.0;
  if (slenderness >= 120) return 0.7f;
  return 1 - 0.3f * (slenderness - 50) / 70;
}

double UsaceLongPileAlpha(double su, double stress, double slenderness) {
  const double psi = su / std::max(stress, 1e-10);
  return UsaceAlphaPsi(psi) * UsaceLengthFactor(slenderness);
}

// ---------------------------------------------------------- Revised Lambda ---

double LambdaFlexibility(int unit_system, double d, double length, double um, double e, double area) {
  // pi D L^2 f / (A E Delta) with the slip movement Delta = 0.1 in.
  // (2.54 mm); the leading constants carry the unit conversions.
  if (e <= 0 || area <= 0) return 0.0;
  if (unit_system == 1) return 3141.59f * d * length * length * um / (0.1f * e * area);
  return 3141590.12f * d * length * length * um / (2.54f * e * area);
}

double LambdaCoefficient(double mu, double ratio) {
  if (mu <= 0) return 0.0;
  double lambda = ratio >= 0.4 ? 0.232f - 0.032f * std::log(mu) : 0.178f - 0.016f * std::log(mu);
  return std::max(lambda, double(0.14f));
}

// ----------------------------------------------------------------- FHWA ---

namespace fc = fhwa_charts;

double FhwaAdhesion(int chart_case, double su_ksf, double penetration_ratio) {
  const int c = std::clamp(chart_case, 1, fc::kAdhesionCaseCount) - 1;
  const double small = TableLookup(fc::kAdhesionSu, fc::kAdhesionSmall[c], fc::kAdhesionSuCount, su_ksf);
  const double large = TableLookup(fc::kAdhesionSu, fc::kAdhesionLarge[c], fc::kAdhesionSuCount, su_ksf);
  const double r0 = fc::kAdhesionSmallRatio[c], r1 = fc::kAdhesionLargeRatio[c];
  if (penetration_ratio <= r0) return small;
  if (penetration_ratio >= r1) return large;
  return Mix(small, large, (penetration_ratio - r0) / (r1 - r0));
}

int FhwaAdhesionCase(bool above_is_sand, double above_su_ksf) {
  if (above_is_sand) return 1;
  if (above_su_ksf >= 0.8) return 3;
  return 2;
}

double FhwaDeltaRatio(int pile_type, double volume) {
  const int row = (pile_type >= 1 && pile_type <= fc::kPileTypeCount) ? pile_type - 1 : 0;
  int lo;
  double w;
  Bracket(fc::kDeltaRatioVolume, fc::kDeltaRatioVolumeCount, volume, true, lo, w);
  return Mix(fc::kDeltaRatio[row][lo], fc::kDeltaRatio[row][lo + 1], w);
}

namespace {
// A chart of rows against columns, read linearly in both.
template <int Rows, int Cols>
double Chart2d(const double (&rows)[Rows], double row, const double (&cols)[Cols], double col,
               const double (&table)[Rows][Cols]) {
  int r, c;
  double wr, wc;
  Bracket(rows, Rows, row, false, r, wr);
  Bracket(cols, Cols, col, false, c, wc);
  const double lo = Mix(table[r][c], table[r][c + 1], wc);
  const double hi = Mix(table[r + 1][c], table[r + 1][c + 1], wc);
  return Mix(lo, hi, wr);
}
}  // namespace

double FhwaCorrectionFactor(double phi, double delta_ratio) {
  return Chart2d(fc::kCfRatio, delta_ratio, fc::kCfPhi, phi, fc::kCf);
}

namespace {
// One phi chart: linear in omega between rows, then between the V columns.
// The V columns are read in log10(V): the published K_delta tables vary
// linearly in log V between 0.1, 1 and 10 ft^3/ft, and reading them linearly
// in V would miss the printed intermediate values by up to 10 %.
double KDeltaChart(int chart, double omega, double volume) {
  int o, v;
  double wo, wv;
  Bracket(fc::kKDeltaOmega, fc::kKDeltaOmegaCount, omega, false, o, wo);
  Bracket(fc::kKDeltaVolume, fc::kKDeltaVolumeCount, volume, true, v, wv);
  const auto& lo = fc::kKDelta[chart][o];
  const auto& hi = fc::kKDelta[chart][o + 1];
  return Mix(Mix(lo[v], lo[v + 1], wv), Mix(hi[v], hi[v + 1], wv), wo);
}
}  // namespace

double FhwaKDelta(double phi, double omega, double volume) {
  int c;
  double w;
  Bracket(fc::kKDeltaPhi, fc::kKDeltaPhiCount, phi, false, c, w);
  return Mix(KDeltaChart(c, omega, volume), KDeltaChart(c + 1, omega, volume), w);
}

double FhwaNordlundFriction(double k_delta, double cf, double stress, double delta_deg, double omega_deg) {
  return k_delta * cf * stress * std::sin((delta_deg + omega_deg) * kRadPerDeg) /
         std::cos(omega_deg * kRadPerDeg);
}

double FhwaAlphaT(double slenderness, double phi) {
  return Chart2d(fc::kAlphaTSlenderness, slenderness, fc::kAlphaTPhi, phi, fc::kAlphaT);
}

double FhwaLimitQl(double phi) { return TableLookup(fc::kLimitQlPhi, fc::kLimitQl, fc::kLimitQlCount, phi); }

double FhwaSandBearing(int unit_system, double phi, double slenderness, double stress, double max_unit_bearing) {
  const double nq = FhwaAlphaT(slenderness, phi) * FhwaBearingFactor(phi);
  const double ql = unit_system == 1 ? 2 * FhwaLimitQl(phi) : 2 * FhwaLimitQl(phi) * 47.88f;
  const double qlim = std::min(max_unit_bearing, ql);
  const double cap = unit_system == 1 ? double(3.1328f) : 150.0;
  return std::min(nq * std::min(stress, cap), qlim);
}

}  // namespace korva
