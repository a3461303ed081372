// The CPT-based methods over the segment arrays: cone resistance at each
// segment, side friction, end bearing and the annulus resistance.
#include "cpt_methods.h"

#include <ostream>

#include "capacity.h"
#include "cpt_rules.h"
#include "fieldformat.h"
#include "method_numbers.h"

namespace korva {

namespace {

bool Tension(const AnalysisRecord& r) { return r.tension_loading == 1; }

// Cone resistance of segment i, looked up at the segment's node (its top).
double SegmentQc(const AnalysisRecord& r, int i, cpt::QcUse use) {
  return cpt::ConeResistance(r.segment_cpt_qc[i], &r.cpt_profile_depth[1], &r.cpt_profile_qc[1],
                             r.cpt_point_count, r.segment_top[i], r.segment_blow_count[i],
                             r.unit_system, use);
}

// Distance from the segment's node to the pile tip, inches or mm.
double TipDistance(const AnalysisRecord& r, int i) {
  return cpt::TipDistance(r.total_length, r.segment_top[i], r.unit_system);
}

void Store(AnalysisRecord& r, int method, int i, double top, double bottom) {
  r.segment_friction[method][i] = {top, bottom};
  r.plug_friction[method][i] = {top, bottom};
}

// Shared clay rule of ICP, Fugro and UWA. Silt takes this rule too: the
// methods have no rule of their own for it, and its side friction is taken
// from the undrained strength as for the other clay rules of the engine.
void SharedClay(AnalysisRecord& r, int method, int i) {
  const double pi = r.segment_plasticity_index[i];
  if (pi < 0 && r.method_report != nullptr) {
    fmt::Put(*r.method_report, "ERROR - NO DATA FOUND FOR PLASTIC INDEX.");
  }
  const cpt::FrictionPair f = cpt::SharedClayFriction(
      pi, r.outside_diameter, CptInsideDiameter(r), TipDistance(r, i),
      r.segment_undrained_shear_strength[i], r.segment_remolded_shear_strength[i],
      r.segment_blow_count[i], r.vertical_stress[i][0], r.vertical_stress[i][1]);
  Store(r, method, i, f.top, f.bottom);
}

bool SandForFriction(const AnalysisRecord& r, int i) {
  return cpt::IsSandForFriction(r.segment_soil_type[i]);
}

}  // namespace

double CptInsideDiameter(const AnalysisRecord& r) {
  // A closed-ended pipe keeps its shell's inside diameter in the record, but
  // it displaces soil and bears as a closed pile: the CPT rules see no inside
  // diameter for it.
  if (r.tip_closure == 1 || r.inside_diameter < 1e-10) return 0.0;
  return r.enhanced_end_inside_diameter;
}

void NgiSideFriction(AnalysisRecord& r) {
  const double di = CptInsideDiameter(r);
  for (int i = 1; i <= r.segment_count; ++i) {
    if (SandForFriction(r, i)) {
      const double qc = SegmentQc(r, i, cpt::QcUse::SideFriction);
      double f[2];
      for (int end = 0; end < 2; ++end) {
        f[end] = cpt::NgiSandFriction(qc, r.vertical_stress[i][end], r.segment_top[i],
                                      r.total_length, di, r.pile_type, Tension(r), r.unit_system);
      }
      Store(r, kNgi, i, f[0], f[1]);
    } else {
      const cpt::NgiClayFrictions f = cpt::NgiClayFriction(
          r.segment_undrained_shear_strength[i], r.segment_remolded_shear_strength[i],
          r.vertical_stress[i][1], r.segment_plasticity_index[i], di, r.unit_system);
      r.segment_friction[kNgi][i] = {f.friction, f.friction};
      r.plug_friction[kNgi][i] = {f.plug, f.plug};
    }
  }
  NodeSideResistance(r, kNgi, false);
}

void IcpSideFriction(AnalysisRecord& r) {
  const double di = CptInsideDiameter(r);
  for (int i = 1; i <= r.segment_count; ++i) {
    if (!SandForFriction(r, i)) {
      SharedClay(r, kIcp, i);
      continue;
    }
    const double qc = SegmentQc(r, i, cpt::QcUse::SideFriction);
    double f[2];
    for (int end = 0; end < 2; ++end) {
      f[end] = cpt::IcpSandFriction(qc, r.vertical_stress[i][end], r.segment_friction_angle[i],
                                    TipDistance(r, i), r.outside_diameter, di, Tension(r),
                                    r.unit_system);
    }
    Store(r, kIcp, i, f[0], f[1]);
  }
  NodeSideResistance(r, kIcp, false);
}

void FugroSideFriction(AnalysisRecord& r) {
  const double di = CptInsideDiameter(r);
  for (int i = 1; i <= r.segment_count; ++i) {
    if (!SandForFriction(r, i)) {
      SharedClay(r, kFugro, i);
      continue;
    }
    const double qc = SegmentQc(r, i, cpt::QcUse::SideFriction);
    double f[2];
    for (int end = 0; end < 2; ++end) {
      f[end] = cpt::FugroSandFriction(qc, r.vertical_stress[i][end], TipDistance(r, i),
                                      r.outside_diameter, di, Tension(r), r.unit_system);
    }
    Store(r, kFugro, i, f[0], f[1]);
  }
  NodeSideResistance(r, kFugro, false);
}

void UwaSideFriction(AnalysisRecord& r) {
  const double di = CptInsideDiameter(r);
  for (int i = 1; i <= r.segment_count; ++i) {
    if (!SandForFriction(r, i)) {
      SharedClay(r, kUwa, i);
      continue;
    }
    const double qc = SegmentQc(r, i, cpt::QcUse::SideFriction);
    double f[2];
    for (int end = 0; end < 2; ++end) {
      f[end] = cpt::UwaSandFriction(qc, r.vertical_stress[i][end], r.segment_friction_angle[i],
                                    TipDistance(r, i), r.outside_diameter, di, Tension(r),
                                    r.unit_system);
    }
    Store(r, kUwa, i, f[0], f[1]);
  }
  NodeSideResistance(r, kUwa, false);
}

void CptSegmentBearing(AnalysisRecord& r, int method, int i) {
  const double di = CptInsideDiameter(r);
  const double d = r.outside_diameter;
  const int unit = r.unit_system;
  const double qc = SegmentQc(r, i, cpt::QcUse::EndBearing);
  double q[2] = {0, 0};
  if (cpt::IsSandForBearing(r.segment_soil_type[i])) {
    // Sand, and silt (no rule of its own): the sand rules from the cone
    // resistance.
    for (int end = 0; end < 2; ++end) {
      switch (method) {
        case kNgi: q[end] = cpt::NgiSandBearing(qc, r.vertical_stress[i][end], di, unit); break;
        case kIcp: q[end] = cpt::IcpSandBearing(qc, d, di, r.plug_option, unit); break;
        case kFugro: q[end] = cpt::FugroSandBearing(qc, d, di, unit); break;
        case kUwa: q[end] = cpt::UwaSandBearing(qc, d, di, unit); break;
        default: break;
      }
    }
  } else if (method == kNgi) {
    q[0] = q[1] = 9 * r.segment_undrained_shear_strength[i];
  } else {
    q[0] = q[1] = cpt::CptClayBearing(qc, r.segment_undrained_shear_strength[i], di,
                                      r.plug_option, r.icp_drained_clay == 1);
  }
  const double cap = r.segment_max_unit_bearing[i];
  r.segment_bearing[method][i] = {cpt::CapUnitBearing(q[0], cap), cpt::CapUnitBearing(q[1], cap)};
}

double CptAnnulusUnitResistance(const AnalysisRecord& r, int method, int i, int end) {
  if (r.enhanced_end_inside_diameter > 1e-4) return SegmentQc(r, i, cpt::QcUse::EndBearing);
  return r.segment_bearing[method][i][end];
}

}  // namespace korva
