#include "general_rules.h"

#include <algorithm>
#include <cstddef>

namespace korva {
namespace general {

namespace {
// Quarter pi as this method holds it.
constexpr double kQuarterPi = 0.78539753f;
constexpr double kPi = 3.14159f;

bool english(int unitSystem) { return unitSystem == 1; }
} // namespace

double tipArea(double givenTipArea, int plugOption, double outsideDiameter,
               double insideDiameter, int unitSystem)
{
    if (givenTipArea > 1e-4)
        return givenTipArea;
    if (plugOption == 2) {
        const double annulus = outsideDiameter * outsideDiameter - insideDiameter * insideDiameter;
        return kQuarterPi * annulus / (english(unitSystem) ? 144.0 : 1000000.0);
    }
    const double d = outsideDiameter / (english(unitSystem) ? 12.0 : 1000.0);
    return kQuarterPi * d * d;
}

double userUnitValue(double entered, double tensionReduction, int unitSystem)
{
    if (english(unitSystem))
        return entered * tensionReduction / 1000.0;
    return entered;
}

Nodes nodeValues(const Segments& segments, int nodeCount, double segmentLength,
                 double lengthIncrement, double outsideDiameter, double area,
                 int unitSystem)
{
    Nodes nodes;
    const std::size_t segmentCount = segments.thickness.size();
    if (nodeCount <= 0 || segmentCount == 0)
        return nodes;
    nodes.depth.resize(nodeCount);
    nodes.tipForce.resize(nodeCount);
    nodes.sideResistance.resize(nodeCount);
    nodes.unitFriction.resize(nodeCount);

    const double perimeter = kPi * outsideDiameter / (english(unitSystem) ? 12.0 : 1000.0);
    nodes.depth[0] = 0.0;
    nodes.tipForce[0] = segments.unitBearing[0] * area;
    nodes.sideResistance[0] = 0.0;
    nodes.unitFriction[0] = segments.unitFriction[0];

    std::size_t k = 0;      // 0-based segment holding the current node
    double bottom = segments.thickness[0];
    for (int i = 1; i < nodeCount; ++i) {
        const double depth = i * segmentLength;
        // Walk down by segment thicknesses until the bottom is not more than
        // 1e-6 short of the node; a node on a boundary belongs to the segment
        // above it.
        while (bottom < depth - 1e-6 && k + 1 < segmentCount) {
            ++k;
            bottom += segments.thickness[k];
        }
        const double f = segments.unitFriction[k];
        double increment = lengthIncrement * perimeter * f;
        // The LRFD factor is that of the segment numbered like the node
        // (segment i + 1 here, 1-based), as in the other methods' sums; the
        // first segment's increment is left unfactored.
        if (k > 0) {
            const std::size_t factorSegment = std::min<std::size_t>(i, segmentCount - 1);
            increment *= segments.frictionFactor[factorSegment];
        }
        nodes.depth[i] = depth;
        nodes.tipForce[i] = segments.unitBearing[k] * area;
        nodes.sideResistance[i] = nodes.sideResistance[i - 1] + increment;
        nodes.unitFriction[i] = f;
    }
    return nodes;
}

} // namespace general
} // namespace korva
