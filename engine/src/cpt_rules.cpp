#include "cpt_rules.h"

#include <algorithm>
#include <cmath>

namespace korva {
namespace cpt {

namespace {

// Degrees per radian as the engine holds it.
constexpr double kDegreesPerRadian = 57.2958f;

// Stresses below this are treated as zero where the rules divide by them.
constexpr double kTinyStress = 1e-10;

bool english(int unitSystem) { return unitSystem == 1; }

double tanDegrees(double degrees) { return std::tan(degrees / kDegreesPerRadian); }

// Piecewise-linear look-up in an ascending table; the end values hold
// outside it.
double lookup(double x, const double* xs, const double* ys, int n)
{
    if (n <= 0)
        return 0.0;
    if (x <= xs[0])
        return ys[0];
    if (x >= xs[n - 1])
        return ys[n - 1];
    for (int i = 1; i < n; ++i) {
        if (x <= xs[i]) {
            const double span = xs[i] - xs[i - 1];
            if (span <= 0.0)
                return ys[i];
            return ys[i - 1] + (ys[i] - ys[i - 1]) * (x - xs[i - 1]) / span;
        }
    }
    return ys[n - 1];
}

// Interface friction angle (degrees) against plasticity index (percent).
const double kPlasticityIndex[] = {0, 5, 10, 15, 20, 25, 30, 35, 40,
                                   45, 50, 55, 60, 65, 70, 75, 80};
const double kInterfaceFriction[] = {34,    32,    29,    27,    24.5f, 22.5f,
                                     20,    18.5f, 17,    15.2f, 14.7f, 13,
                                     12.3f, 11.5f, 10,    9.2f,  8.5f};
// Companion table held with the one above; no rule of the engine reads it.
[[maybe_unused]] const double kInterfaceFrictionUpper[] = {
    40, 36, 31, 28.5f, 26, 24.5f, 23, 22.5f, 21.5f,
    20, 19.5f, 18.5f, 18, 17.7f, 17.5f, 17.2f, 17};
constexpr int kPlasticityRows = 17;

} // namespace

double sideFrictionPa(int unitSystem) { return english(unitSystem) ? double(2.0886f) : 100.0; }

double endBearingPa(int unitSystem) { return english(unitSystem) ? double(2.1168f) : 100.0; }

bool isSandForFriction(double soilType) { return soilType - 1.0 <= 1e-6; }

bool isSandForBearing(double soilType) { return soilType > 2.5f || isSandForFriction(soilType); }

double coneResistance(double segmentQc, const double* profileDepth,
                      const double* profileQc, int profileCount,
                      double nodeDepth, double blowCount, int unitSystem,
                      QcUse use)
{
    // English files hold cone resistance in psf.
    const double scale = english(unitSystem) ? 1000.0 : 1.0;
    if (segmentQc >= 1e-5)
        return segmentQc / scale;
    if (profileCount > 0)
        return lookup(nodeDepth, profileDepth, profileQc, profileCount) / scale;
    if (use == QcUse::SideFriction)
        return english(unitSystem) ? 5.848f * blowCount : 280.0 * blowCount;
    return 2.8f * blowCount * endBearingPa(unitSystem);
}

double interfaceFrictionAngle(double plasticityIndex)
{
    return lookup(plasticityIndex, kPlasticityIndex, kInterfaceFriction, kPlasticityRows);
}

double equivalentRadius(double outsideDiameter, double insideDiameter)
{
    const double annulus = outsideDiameter * outsideDiameter - insideDiameter * insideDiameter;
    return annulus > 0.0 ? std::sqrt(annulus / 4.0) : 0.0;
}

double tipDistance(double totalLength, double nodeDepth, int unitSystem)
{
    // The node-to-tip distance is measured in the diameter unit so that h/R*
    // and h/D are ratios: feet to inches, or metres to millimetres in SI.
    const double toDiameterUnit = english(unitSystem) ? 12.0 : 1000.0;
    return std::max((totalLength - nodeDepth) * toDiameterUnit, 1e-5);
}

namespace {

// h / R*; a pile without wall area (R* = 0) gives a ratio that drives the
// friction terms that use it to zero instead of dividing by zero.
double tipRatio(double tipDistance, double outsideDiameter, double insideDiameter)
{
    const double rStar = equivalentRadius(outsideDiameter, insideDiameter);
    return rStar > 0.0 ? tipDistance / rStar : 1e30;
}

} // namespace

FrictionPair sharedClayFriction(double plasticityIndex, double outsideDiameter,
                                double insideDiameter, double tipDistance,
                                double su, double suRemolded,
                                double yieldStressRatio, double stressTop,
                                double stressBottom)
{
    const double delta = interfaceFrictionAngle(plasticityIndex);
    const double hr = std::max(tipRatio(tipDistance, outsideDiameter, insideDiameter), 8.0);
    // Sensitivity needs both strengths. When the remolded strength is not
    // given (or the intact one is zero) the clay is taken as insensitive,
    // St = 1, so that dIvy = 0: the ordinary assumption without a remolded test.
    const double st = (su > kTinyStress && suRemolded > kTinyStress) ? su / suRemolded : 1.0;
    const double dIvy = std::log10(st);
    // A yield stress ratio below 1 has no meaning (it is 1 for a normally
    // consolidated clay); an empty entry is taken as 1 rather than zeroing
    // the friction.
    const double ysr = std::max(yieldStressRatio, 1.0);
    const double kc = (2 - 0.625f * dIvy) * std::pow(ysr, double(0.42f)) *
                      std::pow(hr, -double(0.20f));
    const double factor = 0.8f * kc * tanDegrees(delta);
    FrictionPair f;
    f.top = factor * stressTop;
    f.bottom = factor * stressBottom;
    return f;
}

double icpSandFriction(double qc, double stress, double frictionAngle,
                       double tipDistance, double outsideDiameter,
                       double insideDiameter, bool tension, int unitSystem)
{
    const double pa = sideFrictionPa(unitSystem);
    const double eta = qc / std::sqrt(pa * std::max(stress, kTinyStress));
    const double shearModulus = qc / (0.0203f + 0.00125f * eta - 1.216e-6f * eta * eta);
    // Radial displacement during loading: 0.02 mm (0.0007874 in.).
    const double dr = english(unitSystem) ? double(0.0007874f) : double(0.02f);
    const double radius = outsideDiameter / 2.0;
    const double dilation = radius > 0.0 ? 2.0 * shearModulus * dr / radius : 0.0;
    const double hr = std::max(8.0, tipRatio(tipDistance, outsideDiameter, insideDiameter));
    const double radialStress = 0.029f * qc * std::pow(std::max(stress, 0.0) / pa, double(0.13f)) *
                                std::pow(hr, -double(0.38f));
    const double tanDelta = tanDegrees(frictionAngle - 5);
    if (!tension)
        return (radialStress + dilation) * tanDelta;
    double f = (0.8f * radialStress + dilation) * tanDelta;
    if (insideDiameter > 1e-5)
        f *= 0.9f;
    return f;
}

double fugroSandFriction(double qc, double stress, double tipDistance,
                         double outsideDiameter, double insideDiameter,
                         bool tension, int unitSystem)
{
    const double pa = sideFrictionPa(unitSystem);
    const double ratio = std::max(stress, 0.0) / pa;
    const double hr = tipRatio(tipDistance, outsideDiameter, insideDiameter);
    if (tension)
        return 0.045f * qc * std::pow(ratio, double(0.15f)) *
               std::pow(std::max(hr, 4.0), -double(0.85f));
    double f = 0.08f * qc * std::pow(ratio, double(0.05f)) * std::pow(hr, -double(0.90f));
    // Near the tip the friction falls off linearly, h / (4 R*), meeting the
    // general form at h/R* = 4.
    if (hr <= 4)
        f *= hr / 4.0;
    return f;
}

double uwaAreaRatio(double outsideDiameter, double insideDiameter, int unitSystem)
{
    if (outsideDiameter <= 0.0)
        return 1.0;
    const double diMetres = english(unitSystem) ? insideDiameter * 0.0254f : insideDiameter / 1000.0;
    const double ifr = diMetres > 0.0 ? std::min(1.0, std::pow(diMetres / 1.5f, double(0.2f))) : 0.0;
    const double r = insideDiameter / outsideDiameter;
    return 1 - ifr * r * r;
}

double uwaSandFriction(double qc, double stress, double frictionAngle,
                       double tipDistance, double outsideDiameter,
                       double insideDiameter, bool tension, int unitSystem)
{
    if (outsideDiameter <= 0.0)
        return 0.0;
    const double pa = sideFrictionPa(unitSystem);
    const double areaRatio = uwaAreaRatio(outsideDiameter, insideDiameter, unitSystem);
    const double qc1n = (qc / pa) / std::sqrt(std::max(stress / pa, double(1e-7f)));
    const double shearModulus = qc > 0.0 ? 185 * qc * std::pow(qc1n, -double(0.75f)) : 0.0;
    const double radialStress = 0.03f * qc * std::pow(std::max(areaRatio, 0.0), double(0.3f)) /
                                std::sqrt(std::max(tipDistance / outsideDiameter, 2.0));
    // Dilation over four times the 0.02 mm radial displacement.
    const double dr4 = english(unitSystem) ? double(0.0031496f) : double(0.08f);
    double f = (radialStress + shearModulus * dr4 / outsideDiameter) * tanDegrees(frictionAngle - 5);
    if (tension)
        f *= 0.75f;
    return f;
}

double ngiSandRelativeDensity(double qc, double stress, int unitSystem)
{
    const double pa = sideFrictionPa(unitSystem);
    const double reference = 22 * std::sqrt(std::max(stress, kTinyStress) * pa);
    double dr;
    double floor;
    if (english(unitSystem)) {
        dr = 0.4f * std::log(qc / reference);
        floor = 0.200001f;
    } else {
        if (qc < reference)
            qc = 1.01f * reference;
        dr = 0.4f * std::log(qc / reference);
        floor = 0.20001f;
    }
    // Written so that a zero cone resistance (log of 0) also takes the floor.
    return dr > floor ? dr : floor;
}

double ngiSandFriction(double qc, double stress, double segmentTop,
                       double totalLength, double insideDiameter, int pileType,
                       bool tension, int unitSystem)
{
    const double pa = sideFrictionPa(unitSystem);
    const double dr = ngiSandRelativeDensity(qc, stress, unitSystem);
    const double fDr = 2.1f * std::pow(dr - 0.1f, double(1.7f));
    const double fSig = std::pow(std::max(stress, 0.0) / pa, double(0.25f));
    const double fTip = insideDiameter <= 1e-5 ? double(1.6f) : 1.0;
    const double fLoad = tension ? 1.0 : double(1.3f);
    const double fMat = (pileType == 2 || pileType == 3) ? double(1.2f) : 1.0;
    const double depthRatio = totalLength > 0.0 ? segmentTop / totalLength : 0.0;
    return depthRatio * pa * fDr * fSig * fTip * fLoad * fMat;
}

NgiClayFriction ngiClayFriction(double su, double suRemolded,
                                double stressBottom, double plasticityIndex,
                                double insideDiameter, int unitSystem)
{
    const double stress = std::max(stressBottom, kTinyStress);
    const double psi = std::max(su / stress, kTinyStress);
    const double fTip = (english(unitSystem) && insideDiameter >= 1e-5)
                            ? 0.8f + 0.2f * std::sqrt(psi)
                            : 1.0;
    const double pi10 = plasticityIndex <= 10 ? double(10.000001f) : plasticityIndex;
    const double pi12 = std::max(plasticityIndex, double(12.000001f));
    const double lowAlpha = 0.32f * std::pow(pi10 - 10, double(0.3f));
    NgiClayFriction f;
    if (psi < 0.25f) {
        f.friction = 0.08f * stress * std::pow(pi10 - 10, double(0.3f));
        // Plug: the low-psi alpha on the remolded strength, as the inside
        // wall works against remolded soil (the friction itself is stress
        // based here and would overstate the plug).
        f.plug = lowAlpha * suRemolded;
    } else if (psi > 1) {
        const double alpha = 0.5f * std::pow(psi, -double(0.3f));
        f.friction = su * fTip * alpha;
        // Plug: the same alpha on the remolded strength.
        f.plug = fTip * alpha * suRemolded;
    } else {
        const double alpha = lowAlpha + (psi - 0.25f) *
                                            (0.5f * std::pow(psi, -double(0.3f)) - lowAlpha) /
                                            0.75f;
        const double minimum = 0.06f * stress * std::pow(pi12 - 12, double(0.33f));
        f.friction = std::max(su * fTip * alpha, minimum);
        f.plug = std::max(fTip * alpha * suRemolded, minimum);
    }
    return f;
}

double ngiSandBearing(double qc, double stress, double insideDiameter, int unitSystem)
{
    if (qc <= 0.0)
        return 0.0;
    const double pa = endBearingPa(unitSystem);
    // At zero stress the density term grows without bound and the bearing
    // tends to 0, which the division below gives without a special case.
    const double dr = 0.4f * std::log(qc / (22 * std::sqrt(pa * std::max(stress, 0.0))));
    if (insideDiameter <= 1e-4)
        return 0.8f * qc / (1 + dr * dr);
    return 0.7f * qc / (1 + 3 * dr * dr);
}

double icpSandBearing(double qc, double outsideDiameter, double insideDiameter,
                      int plugOption, int unitSystem)
{
    const double dMm = english(unitSystem) ? outsideDiameter * 25.4f : outsideDiameter;
    if (dMm <= 0.0)
        return 0.0;
    const double scaleTerm = std::log10(dMm / 36);
    if (insideDiameter >= 1e-4) {
        if (plugOption == 2)
            return qc;
        double q = qc * (0.5f - 0.25f * scaleTerm);
        if (dMm > 900)
            q = std::max(q, 0.15f * qc);
        return q;
    }
    double q = qc * (1 - 0.5f * scaleTerm);
    if (dMm > 900)
        q = std::max(q, 0.3f * qc);
    return q;
}

double fugroSandBearing(double qc, double outsideDiameter, double insideDiameter, int unitSystem)
{
    if (qc <= 0.0 || outsideDiameter <= 0.0)
        return 0.0;
    const double pa = endBearingPa(unitSystem);
    const double r = insideDiameter / outsideDiameter;
    const double areaRatio = std::max(1 - r * r, 0.0);
    return 8.5f * pa * std::sqrt(qc / pa) * std::pow(areaRatio, double(0.25f));
}

double uwaSandBearing(double qc, double outsideDiameter, double insideDiameter, int unitSystem)
{
    const double areaRatio = uwaAreaRatio(outsideDiameter, insideDiameter, unitSystem);
    return std::max(qc * (0.15f + 0.45f * areaRatio), 0.15f * qc);
}

double cptClayBearing(double qc, double su, double insideDiameter, int plugOption, bool drainedClay)
{
    // A closed end bears as closed whatever plug option is set; the option
    // only describes the plug of an open end.
    if (insideDiameter < 1e-6)
        return (drainedClay ? double(1.3f) : double(0.8f)) * qc;
    if (plugOption == 1)
        return (drainedClay ? double(0.65f) : double(0.4f)) * qc;
    if (plugOption == 2)
        return (drainedClay ? double(1.6f) : 1.0) * qc;
    return 9 * su;
}

double capUnitBearing(double q, double maxUnitBearing)
{
    if (maxUnitBearing == 9999999.0 || maxUnitBearing <= 0.001)
        return q;
    return std::min(q, maxUnitBearing);
}

} // namespace cpt
} // namespace korva
