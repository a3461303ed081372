// The analysis record: all state of one KORVA run.
//
// IKORVA works on one static instance of AnalysisRecord (see TheRecord()).
// It lives as long as the library is loaded. A run overwrites what it reads;
// nothing is reset between runs except the defaults the driver sets at the
// start of a run. In particular a free-format field skipped by a slash or by
// an empty value between commas keeps the value of the previous run (zero in
// a freshly loaded library).
//
// Array convention
// ----------------
// Every table is 1-based, as the engine's algorithms count points, segments
// and nodes from 1: a table for at most N entries is a std::array of N + 1
// elements and element 0 is never used (it stays 0). Point i of the soil
// profile is layer_depth[i], i = 1 .. layer_count; method flag m is
// method_flags[m], m = 1 .. 9; and so on. Use the k* capacity constants
// below for loop bounds and checks, never the array's size().
//
// Units
// -----
// Fields hold what the input file gives, with these conversions made while
// reading (English files; "ksf" = kips per square foot):
//   - tip_area: in^2 in the file, stored in ft^2 (divided by 144);
//   - max_unit_friction, max_unit_bearing, undrained_shear_strength and
//     remolded_shear_strength: psf in the file, stored in ksf;
//   - cpt_qc, unit_skin_friction, unit_end_bearing: stored AS IN THE FILE,
//     i.e. still psf in an English file (the methods that use them divide by
//     1000 themselves; the input echo shows them divided by 1000);
//   - plasticity_index: percent, as in the file.
// SI files: z_peak is given in mm and stored in m (divided by 1000); all
// other values are stored as given (m, mm, kN, kPa, kN/m^3).
// English lengths are ft, diameters in., unit weights lb/ft^3, modulus psi.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace korva {

// Fixed table capacities. Counts beyond these stop the run (status 3).
constexpr int kMaxProfilePoints = 80;    // soil profile points (records 10a/10b)
constexpr int kMaxAreaPoints = 100;      // cross-section area table (record 14a)
constexpr int kMaxFactorRows = 100;      // load-transfer multiplier table (16b)
constexpr int kMaxCptPoints = 1000;      // CPT profile points
constexpr int kMaxTzOutputDepths = 100;  // depths for printed t-z curves (11b)
constexpr int kMaxTipMovements = 100;    // tip movements of the load-settlement curve (17b)
constexpr int kMaxSegments = 500;        // soil segments of the depth grid
constexpr int kMethodCount = 9;          // methods, both numbering orders

// Text widths of fixed-width fields.
constexpr int kVersionWidth = 12;
constexpr int kControlTextWidth = 256;
constexpr int kControlItemWidth = 64;
constexpr int kPathWidth = 255;
constexpr int kTitleWidth = 72;

template <int N> using RealTable = std::array<double, N + 1>;
template <int N> using IntTable = std::array<std::int32_t, N + 1>;

// Capacity nodes. A battered pile has more nodes along its axis than the
// vertical segment grid has segments (the grid counts segments with the
// unprojected increment), so the node tables hold up to two per segment.
constexpr int kMaxCapacityNodes = 2 * kMaxSegments + 1;
using SegmentPairTable = std::array<std::array<double, 2>, kMaxSegments + 1>;
using NodeTable = RealTable<kMaxCapacityNodes>;
using NodeIntTable = IntTable<kMaxCapacityNodes>;
template <typename T> using PerMethod = std::array<T, kMethodCount + 1>;

// A load-transfer (t-z) curve: unit transfer t against pile movement z.
constexpr int kTzPoints = 10;
constexpr int kMaxTzCurves = kMaxCapacityNodes + 4;
struct TzCurve {
  double depth = 0.0;  // along the pile from the head: in. (English) / m
  std::int32_t point_count = 0;
  std::array<double, kTzPoints + 1> movement{};  // in. / m, points 1 .. point_count
  std::array<double, kTzPoints + 1> transfer{};  // psi / kPa
  std::int32_t kind = 0;         // 1 sand, 2 clay, 3 mixed
  double friction_angle = 0.0;   // degrees
  double peak_transfer = 0.0;    // t_max, psi / kPa
};

// The tip (q-w) curve: tip load against tip movement, 10 points.
struct TipCurve {
  std::array<double, kTzPoints + 1> movement{};  // in. / m
  std::array<double, kTzPoints + 1> load{};      // pounds / kN
};

struct AnalysisRecord {
  // ---------------------------------------------------------------- control file
  // Text fields keep their fixed width, padded with blanks (trim before use).
  std::string version_text = std::string(kVersionWidth, ' ');  // names.dat line 1
  std::string control_line2 = std::string(kControlTextWidth, ' ');  // line 2, not used
  std::string control_line3 = std::string(kControlTextWidth, ' ');  // line 3, not used
  std::string control_item4;                                        // line 4, not used
  std::string input_path = std::string(kPathWidth, ' ');   // line 5
  std::string report_path = std::string(kPathWidth, ' ');  // line 6
  std::string plot_path = std::string(kPathWidth, ' ');    // line 7
  std::string cpt_path = std::string(kPathWidth, ' ');     // line 8

  // ------------------------------------------------------- AnalysisInput: records
  // Records 1-3 (72 characters each, blank padded).
  std::string project_description = std::string(kTitleWidth, ' ');
  std::string designer = std::string(kTitleWidth, ' ');
  std::string job_number = std::string(kTitleWidth, ' ');

  // Record 4.
  std::int32_t unit_system = 0;         // 1 English, 2 SI
  std::int32_t printing_increment = 0;  // print every n-th node
  std::int32_t layer_count = 0;         // profile points, <= kMaxProfilePoints
  std::int32_t tip_closure = 0;         // 0 open-ended, 1 closed-ended

  // Record 5 (one line parsed as a list of numbers).
  std::int32_t record5_value_count = 0;  // numbers found on the line (<= 50)
  double pile_perimeter = 0.0;    // in. / mm; > 1e-10 marks a non-circular pile
  double tip_area = 0.0;          // English: stored in ft^2 (file in^2); SI: m^2
  double tip_area_entered = 0.0;  // tip_area as written in the file (for the echo)
  double outside_diameter = 0.0;  // in. / mm (perimeter / 3.1416 for non-circular)
  double inside_diameter = 0.0;   // in. / mm
  double elastic_modulus = 0.0;   // psi / kPa
  double total_length = 0.0;      // ft / m; the echo replaces it by embedded_length
  double stickup_length = 0.0;    // ft / m
  std::int32_t elevation_output = 0;  // 1: elevations instead of depths
  double ground_elevation = 0.0;
  std::int32_t tip_averaging = 1;     // 0 none, 1 +-1.5 D, 2 +-3.0 D

  // Record 6.
  double enhanced_end_length = 0.0;           // ft / m
  double enhanced_end_inside_diameter = 0.0;  // in. / mm
  double batter_angle = 0.0;  // degrees as read; radians after the input echo

  // Record 7.
  double zero_friction_length = 0.0;  // ft / m
  double length_increment = 0.0;      // ft / m, the step h along the pile
  std::int32_t pile_type = 0;         // 1..7
  double taper_angle = 0.0;           // degrees
  std::int32_t load_transfer_method = 0;  // input order 1..9
  std::int32_t cpt_supplied = 0;      // 1: the CPT data file holds a profile
  std::int32_t lrfd_reduced = 0;      // 1: LRFD-factored unit values

  // Record 8: method_flags[1..9], input order (1 FHWA, 2 USACE, 3 Revised
  // Lambda, 4 API, 5 GENERAL, 6 NGI, 7 ICP/MTD, 8 Fugro, 9 UWA).
  IntTable<kMethodCount> method_flags{};

  // Record 9.
  double soil_bottom_depth = 0.0;  // ft / m
  double record9_value2 = 0.0;

  // Records 10a/10b: soil profile points 1 .. layer_count.
  RealTable<kMaxProfilePoints> layer_depth{};            // ft / m
  RealTable<kMaxProfilePoints> soil_type{};              // 1 sand, 2 clay, 3 silt
  RealTable<kMaxProfilePoints> earth_pressure_coeff{};   // K
  RealTable<kMaxProfilePoints> effective_unit_weight{};  // lb/ft^3 / kN/m^3
  RealTable<kMaxProfilePoints> friction_angle{};         // degrees
  RealTable<kMaxProfilePoints> bearing_factor{};
  RealTable<kMaxProfilePoints> max_unit_friction{};      // ksf / kPa; 9999999 = none
  RealTable<kMaxProfilePoints> max_unit_bearing{};       // ksf / kPa; 9999999 = none
  RealTable<kMaxProfilePoints> undrained_shear_strength{};  // ksf / kPa
  RealTable<kMaxProfilePoints> remolded_shear_strength{};   // ksf / kPa
  RealTable<kMaxProfilePoints> blow_count{};
  RealTable<kMaxProfilePoints> plasticity_index{};       // percent
  RealTable<kMaxProfilePoints> cpt_qc{};                 // AS IN FILE: psf / kPa
  RealTable<kMaxProfilePoints> unit_skin_friction{};     // AS IN FILE: psf / kPa
  RealTable<kMaxProfilePoints> unit_end_bearing{};       // AS IN FILE: psf / kPa
  RealTable<kMaxProfilePoints> lrfd_friction_factor{};
  RealTable<kMaxProfilePoints> lrfd_bearing_factor{};
  RealTable<kMaxProfilePoints> tz_parameter{};
  RealTable<kMaxProfilePoints> z_peak{};                 // in. / m (file: in. / mm)
  RealTable<kMaxProfilePoints> t_residual{};
  IntTable<kMaxProfilePoints> friction_limit_defaulted{};  // 1: limit replaced by 9999999
  IntTable<kMaxProfilePoints> bearing_limit_defaulted{};

  // Optional tables (records 11, 16, 17): their counts are set to 0 when the
  // table's flag is not 1, so a list of an earlier run never leaks into this
  // one.
  //
  // Record 11: depths at which generated t-z curves are printed.
  std::int32_t tz_output_flag = 0;
  std::int32_t tz_output_count = 0;
  RealTable<kMaxTzOutputDepths> tz_output_depths{};

  // Record 12.
  std::int32_t tension_loading = 0;  // 1 tension
  double tension_reduction = 1.0;

  // Record 13.
  std::int32_t icp_drained_clay = 0;
  std::int32_t plug_option = 0;      // 0 computed, 1 plugged, 2 unplugged
  std::int32_t usace_long_pile = 0;

  // Record 14: cross-section area.
  std::int32_t area_point_count = 0;
  std::int32_t area_option = 0;  // 0 from diameters, 1 cross_section_area, >=2 table
  RealTable<kMaxAreaPoints> area_distance{};  // ft / m along the pile
  RealTable<kMaxAreaPoints> area_value{};     // in^2 / m^2 as in the file
  // The single cross-section area of area_option 0 (computed by the echo) and
  // 1 (taken as held; 0 in a fresh engine).
  double cross_section_area = 0.0;

  // Record 15.
  std::int32_t usace_critical_depth_method = 0;
  double usace_critical_depth = 0.0;

  // Record 16: load_transfer_factor_table, rows 1 .. load_transfer_factor_count
  // (read only when the count is 2 or more).
  std::int32_t load_transfer_factor_flag = 0;
  std::int32_t load_transfer_factor_count = 0;
  RealTable<kMaxFactorRows> load_transfer_factor_depth{};
  RealTable<kMaxFactorRows> load_transfer_factor_t{};  // multiplier on transfer values
  RealTable<kMaxFactorRows> load_transfer_factor_z{};  // multiplier on movements

  // Record 17: tip movements of the load-settlement curve (in. / m).
  std::int32_t tip_movement_flag = 0;
  std::int32_t tip_movement_count = 0;
  RealTable<kMaxTipMovements> tip_movement_list{};

  // Record 18: tip_curve_multipliers[1] on tip loads, [2] on tip movements.
  std::int32_t tip_curve_flag = 0;
  RealTable<2> tip_curve_multipliers{};

  // CPT data file.
  std::int32_t cpt_header_value = 0;  // first integer of record 1, not used
  std::int32_t cpt_point_count = 0;
  RealTable<kMaxCptPoints> cpt_profile_depth{};  // ft / m
  RealTable<kMaxCptPoints> cpt_profile_qc{};     // as in the file

  // ------------------------------------------------------ derived while reading
  double tip_averaging_span = 1.5;      // 0, 1.5 or 3.0 diameters
  std::int32_t cpt_methods_active = 0;  // 1: CPT file used and a CPT method selected
  double water_table_depth = 99999.0;   // depth of first point with low unit weight

  // --------------------------------------------------------------- unit labels
  std::string length_unit_label = "   ";
  std::string diameter_unit_label = "   ";
  std::string force_unit_label = "   ";
  std::string stress_unit_label = "   ";
  std::string unit_weight_label = "       ";  // 7 characters
  std::string area_unit_label = "   ";
  std::string modulus_unit_label = "   ";  // set by the input echo

  // ------------------------------------------------------------- run driver
  std::int32_t run_status = 0;        // 0 went through, 1 stopped by a check
  double embedded_length = 0.0;       // total_length - stickup_length
  double required_soil_depth = 0.0;
  std::int32_t segment_count = 0;
  std::int32_t current_method = 0;    // internal order: 1 FHWA .. 8 UWA, 9 GENERAL

  // ------------------------------------------------ segments, nodes, methods
  // Soil segment tables (1 .. segment_count, kMaxSegments + 1 elements),
  // capacity node tables (1 .. node_count, NodeTable) and the per-method
  // result tables (indexed [current_method][node], PerMethod<NodeTable>)
  // follow, in the 1-based convention above.

  // ------------------------------------------------------------ soil segments
  // Filled by SegmentSoilProfile and BuildSegmentProperties (soilprofile.h).
  // Segment tables run 1 .. segment_count; a stress pair holds [i][0] at the
  // segment top and [i][1] at its bottom.
  RealTable<kMaxProfilePoints> adjusted_layer_depth{};  // boundaries after the thin-layer adjustment
  double segment_length = 0.0;  // vertical thickness: length_increment * cos(batter_angle)
  RealTable<kMaxSegments> segment_top{};        // depth below ground
  RealTable<kMaxSegments> segment_bottom{};
  RealTable<kMaxSegments> segment_thickness{};
  RealTable<kMaxSegments> segment_soil_type{};  // of the profile point above
  // Properties interpolated at the segment's mid-depth (same units as the
  // profile points); K 0 replaced by 0.8, missing friction angles estimated,
  // missing undrained strengths taken from the cone resistance.
  RealTable<kMaxSegments> segment_earth_pressure_coeff{};
  RealTable<kMaxSegments> segment_effective_unit_weight{};
  RealTable<kMaxSegments> segment_friction_angle{};
  RealTable<kMaxSegments> segment_bearing_factor{};
  RealTable<kMaxSegments> segment_max_unit_friction{};
  RealTable<kMaxSegments> segment_max_unit_bearing{};
  RealTable<kMaxSegments> segment_undrained_shear_strength{};
  RealTable<kMaxSegments> segment_remolded_shear_strength{};
  RealTable<kMaxSegments> segment_blow_count{};
  RealTable<kMaxSegments> segment_plasticity_index{};
  RealTable<kMaxSegments> segment_cpt_qc{};              // as in the file: psf / kPa
  RealTable<kMaxSegments> segment_unit_skin_friction{};  // as in the file: psf / kPa
  RealTable<kMaxSegments> segment_unit_end_bearing{};    // as in the file: psf / kPa
  RealTable<kMaxSegments> segment_lrfd_friction_factor{};
  RealTable<kMaxSegments> segment_lrfd_bearing_factor{};
  RealTable<kMaxSegments> segment_tz_parameter{};
  RealTable<kMaxSegments> segment_z_peak{};
  RealTable<kMaxSegments> segment_t_residual{};
  // Effective vertical stress (ksf / kPa) and the same capped at the USACE
  // critical depth.
  std::array<std::array<double, 2>, kMaxSegments + 1> vertical_stress{};
  std::array<std::array<double, 2>, kMaxSegments + 1> limited_stress{};
  double critical_depth = 0.0;  // ft / m; 0 when none applies

  // ============================================= capacity nodes and methods
  // (Node grid, per-method slots and tip summation: capacity.h.)
  // Per-method tables are indexed [method][i] with the internal method
  // number (current_method, 1..9); element [0] is unused. Segment pairs hold
  // the value at the segment top ([i][0]) and bottom ([i][1]).
  std::int32_t node_count = 0;     // capacity nodes of the current run
  std::int32_t capacity_pass = 0;  // 1 or 2 while the capacity passes run

  PerMethod<SegmentPairTable> segment_friction{};  // unit side friction, outside
  PerMethod<SegmentPairTable> plug_friction{};     // unit friction on the soil plug
  PerMethod<SegmentPairTable> segment_bearing{};   // unit end bearing

  PerMethod<NodeTable> unit_side_friction{};          // after the tension factor
  PerMethod<NodeTable> friction_limit{};              // node limit on unit friction
  PerMethod<NodeTable> limited_unit_friction{};       // min(friction, limit)
  PerMethod<NodeTable> segment_side_force{};          // increment ending at the node
  PerMethod<NodeTable> cumulative_side_resistance{};  // ends holding the factored sum
  PerMethod<NodeTable> factored_side_resistance{};    // with the LRFD factor on friction
  PerMethod<NodeTable> reported_side_resistance{};    // the sum the tables print

  PerMethod<NodeTable> tip_force{};                // end-bearing term before the LRFD
                                                   // factor (pile weight in tension)
  PerMethod<NodeIntTable> tip_state{};             // 1 plugged/closed/tension, 2 plug slips
  PerMethod<NodeTable> plug_friction_available{};  // inside friction down to the node
  PerMethod<NodeTable> mobilised_plug_friction{};  // inside friction taken by the tip
  PerMethod<NodeTable> plug_length{};              // soil plug inside the pile, ft / m
  PerMethod<NodeTable> pile_weight{};              // tension only, kips / kN
  PerMethod<NodeTable> node_bearing_factor{};      // LRFD factor on bearing at the node
  PerMethod<NodeTable> end_bearing{};              // tip_force times the factor (printed)
  PerMethod<NodeTable> ultimate_capacity{};        // reported side + end_bearing
  IntTable<kMethodCount> method_computed{};        // 1 once the method's nodes are final

  // ==================================== FHWA, USACE and Revised Lambda
  // (fhwa_usace_lambda.h.) USACE end bearing: the critical depth found by
  // the stress rule (usace_critical_depth_method 1; 0 = none found), and the
  // stress captured at the critical depth during one tip summation.
  double usace_bearing_critical_depth = 0.0;  // ft / m
  double usace_critical_stress = 0.0;         // ksf / kPa
  std::int32_t usace_critical_stress_captured = 0;

  // ===================================================== CPT-based methods
  // Report that the side-friction routines write their messages to (the
  // plasticity-index message of the shared clay rule) while the capacity
  // passes run; null otherwise, and the message is then dropped.
  std::ostream* method_report = nullptr;

  // ================================== load transfer and load settlement
  // (Curves: loadtransfer.h; solver and report: settlement.h.) Filled by the
  // load-transfer stage at the end of the second capacity pass. English
  // values inside this block are pounds and inches, SI kN and m, except
  // where a field says otherwise.
  std::int32_t lt_method = 0;  // internal number of the method that drives the curves
  // 1 when the load-transfer method has no values in this run (a CPT-based
  // method without a CPT profile in use): the load-settlement section is
  // skipped with a note in the report and on the console.
  std::int32_t load_settlement_skipped = 0;
  std::int32_t lt_node_count = 0;
  NodeTable lt_node_depth{};     // vertical depth of node j below ground, ft / m
  NodeTable lt_unit_friction{};  // limited unit side friction at node j, ksf / kPa
  double lt_tip_force = 0.0;     // end-bearing force at the tip, unfactored, kips / kN

  // t-z curves in depth order: the listing of the report, then rebuilt by
  // the solver with one curve per pile node.
  std::int32_t tz_curve_count = 0;
  std::array<TzCurve, kMaxTzCurves + 1> tz_curves{};
  TipCurve tip_curve{};  // q-w curve: pounds / kN against in. / m

  // Load-settlement result rows (top load, top movement, tip load, tip
  // movement), one per tip movement.
  std::int32_t settlement_row_count = 0;
  RealTable<kMaxTipMovements> settlement_top_load{};
  RealTable<kMaxTipMovements> settlement_top_movement{};
  RealTable<kMaxTipMovements> settlement_tip_load{};
  RealTable<kMaxTipMovements> settlement_tip_movement{};
  // Elements of the last solved tip movement, counted from the tip (1).
  std::int32_t element_count = 0;
  NodeTable element_top_load{};
  NodeTable element_top_movement{};
  // Solver statistics of the last run: the most iterations any element
  // needed, and the elements that stopped at the iteration bound.
  std::int32_t solver_max_iterations = 0;
  std::int32_t solver_unconverged_elements = 0;
};

// The one static record IKORVA runs on.
AnalysisRecord& TheRecord();

}  // namespace korva
