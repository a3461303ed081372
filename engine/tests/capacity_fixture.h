// A small hand-built soil column for the capacity tests: uniform segments of
// one soil without going through the input reader or the soil profile.
#pragma once

#include <cmath>
#include <memory>

#include "record.h"

namespace korva::testing {

struct Soil {
  double type = 1;          // 1 sand, 2 clay, 3 silt
  double k = 0.8;
  double unit_weight = 60;  // lb/ft^3 or kN/m^3
  double phi = 30;
  double nq = 20;
  double su = 0;            // ksf or kPa
  double remolded = 0;
};

// A clay of undrained shear strength `su` and remolded strength `remolded`
// (ksf or kPa); the other values as in Soil.
inline Soil Clay(double su, double remolded = 0) {
  Soil clay;
  clay.type = 2;
  clay.su = su;
  clay.remolded = remolded;
  return clay;
}

// English units unless unit_system is set afterwards; h = 1 ft; a vertical
// 24 in. (600 mm) open-ended pipe pile, `segments` segments and an embedded length of `length`.
inline std::unique_ptr<AnalysisRecord> MakeColumn(const Soil& soil, int segments, double length,
                                                  int unit_system = 1, double batter = 0) {
  auto r = std::make_unique<AnalysisRecord>();
  r->unit_system = unit_system;
  r->printing_increment = 1;
  r->length_increment = 1;
  r->batter_angle = batter;  // radians, as after the input echo
  r->segment_length = std::cos(batter);
  r->segment_count = segments;
  r->total_length = length;
  r->outside_diameter = unit_system == 1 ? 24 : 600;
  r->inside_diameter = unit_system == 1 ? 23 : 575;
  r->enhanced_end_inside_diameter = r->inside_diameter;
  r->enhanced_end_length = length + 10;
  r->tip_closure = 0;
  r->tip_averaging = 0;
  r->tip_averaging_span = 0;
  r->tension_reduction = 1;
  r->water_table_depth = 99999.0;
  r->pile_type = 1;
  r->layer_count = 2;
  r->layer_depth[1] = 0;
  r->layer_depth[2] = segments;
  r->lrfd_bearing_factor[1] = 1;
  r->lrfd_bearing_factor[2] = 1;
  r->length_unit_label = unit_system == 1 ? "FT." : "M. ";
  r->force_unit_label = unit_system == 1 ? "KIP" : "KN.";
  r->method_flags[4] = 1;
  r->load_transfer_method = 4;
  double stress = 0;
  for (int i = 1; i <= segments; ++i) {
    r->segment_top[i] = (i - 1) * r->segment_length;
    r->segment_bottom[i] = i * r->segment_length;
    r->segment_thickness[i] = r->segment_length;
    r->segment_soil_type[i] = soil.type;
    r->segment_earth_pressure_coeff[i] = soil.k;
    r->segment_effective_unit_weight[i] = soil.unit_weight;
    r->segment_friction_angle[i] = soil.phi;
    r->segment_bearing_factor[i] = soil.nq;
    r->segment_undrained_shear_strength[i] = soil.su;
    r->segment_remolded_shear_strength[i] = soil.remolded;
    r->segment_max_unit_friction[i] = 9999999;
    r->segment_max_unit_bearing[i] = 9999999;
    r->segment_lrfd_friction_factor[i] = 1;
    r->segment_lrfd_bearing_factor[i] = 1;
    r->vertical_stress[i][0] = stress;
    stress += soil.unit_weight * r->segment_length * (unit_system == 1 ? 1.0 / 1000 : 1.0);
    r->vertical_stress[i][1] = stress;
  }
  return r;
}

}  // namespace korva::testing
