// The input data file and the CPT data file, record by record, into the
// analysis record.
#include "inputfile.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace korva {
namespace {

// Numbers counted on the record 5 line at most, and its longest line.
constexpr int kRecord5MaxValues = 50;
constexpr std::size_t kRecord5MaxLength = 1000;

// Builds the label that failure messages carry; for example, PointLabel("10A", 3) gives "RECORD
// 10A (SOIL PROFILE POINT 3)".
std::string PointLabel(const char* record, int point) {
  return std::string("RECORD ") + record + " (SOIL PROFILE POINT " + std::to_string(point) + ")";
}

// A count read from a file must fit its table: from 0 to the capacity.
void CheckCount(TextReader& reader, std::int32_t count, int capacity, const char* what) {
  // The loops that follow index their tables from 1 to count, so this check must run before them;
  // a count above the capacity and a negative count each get their own message.
  if (count > capacity)
    reader.Fail(std::string("THE NUMBER OF ") + what + " IS " + std::to_string(count) +
                "; AT MOST " + std::to_string(capacity) + " ARE ALLOWED");
  if (count < 0)
    reader.Fail(std::string("THE NUMBER OF ") + what + " IS " + std::to_string(count) +
                "; FROM 0 TO " + std::to_string(capacity) + " ARE ALLOWED");
}

// Reads record 5 as one free-format line of up to 1000 characters. The first seven values are
// required and values 8 to 10 are optional. A field whose place holds a null item keeps its
// earlier value. For example, "0 0 24 23 29000 80 5 /" gives a count of 7, so elevation_output is
// 0, ground_elevation is 0, tip_averaging is 1 and the span is 1.5.
void ReadRecord5(AnalysisRecord& rec, TextReader& reader) {
  reader.SetRecord("RECORD 5");
  const std::string line = reader.ReadLine(kRecord5MaxLength);
  std::vector<FreeItem> items;
  try {
    // Only the first kRecord5MaxValues items can count.
    items = SplitFreeLine(line, kRecord5MaxValues);
  } catch (const std::invalid_argument& e) {
    // The splitter's invalid_argument is passed to the reader, so the message is reported under
    // the label "RECORD 5" set above.
    reader.Fail(e.what());
  }
  // The count is the number of values that can be read before the line
  // runs out (a slash or a non-number ends it as well).
  std::vector<std::optional<double>> values;
  for (const FreeItem& item : items) {
    // A slash ends the values, and so does reaching 50 values.
    if (item.kind == FreeItem::kSlash || static_cast<int>(values.size()) == kRecord5MaxValues) break;
    // A null item still counts as a place, so the values after it keep their positions, but take()
    // leaves its field unchanged.
    if (item.kind == FreeItem::kNull) {
      values.emplace_back();
      continue;
    }
    // A quoted item is never taken as a number, even when its text is numeric.
    std::optional<double> value = item.quoted ? std::nullopt : ParseReal(item.text);
    if (!value) {
      // A non-number among the first seven places is an error; later, it only ends the count. So
      // "1 2 3 4 5 6 7 8 ABC" gives a count of 8.
      if (values.size() < 7)
        reader.Fail("A NUMBER WAS EXPECTED BUT \"" + item.text + "\" WAS FOUND");
      break;
    }
    values.push_back(value);
  }
  const int count = static_cast<int>(values.size());
  if (count < 7)
    reader.Fail("AT LEAST 7 NUMBERS ARE NEEDED BUT " + std::to_string(count) + " WERE FOUND");
  rec.record5_value_count = count;

  // k is the 1-based place on the line.
  auto take = [&](int k, double& field) {
    if (values[k - 1]) field = *values[k - 1];
  };
  take(1, rec.pile_perimeter);
  take(2, rec.tip_area_entered);
  take(3, rec.outside_diameter);
  take(4, rec.inside_diameter);
  take(5, rec.elastic_modulus);
  take(6, rec.total_length);
  take(7, rec.stickup_length);
  if (count >= 8) {
    // The eighth value is truncated toward zero. A null eighth item keeps the previous value,
    // while a line of fewer than eight values resets it to 0.
    if (values[7]) rec.elevation_output = TruncateToInt(*values[7]);
  } else {
    rec.elevation_output = 0;
  }
  if (count >= 9) {
    take(9, rec.ground_elevation);
  } else {
    rec.ground_elevation = 0.0;
  }
  // The test is count == 10, so a line with more than ten values also takes the defaults in the
  // else branch.
  if (count == 10) {
    if (values[9]) rec.tip_averaging = TruncateToInt(*values[9]);
    // Spans: 0 gives 0, 2 gives 3.0, and any other value, 1 included, gives 1.5. A null tenth item
    // leaves tip_averaging as it was before this mapping.
    if (rec.tip_averaging == 0) rec.tip_averaging_span = 0.0;
    else if (rec.tip_averaging == 2) rec.tip_averaging_span = 3.0f;
    else rec.tip_averaging_span = 1.5f;
  } else {
    rec.tip_averaging = 1;
    rec.tip_averaging_span = 1.5f;
  }
  // English files give the tip area in square inches; it is kept in ft^2.
  rec.tip_area = rec.unit_system == 1 ? rec.tip_area_entered / 144.0 : rec.tip_area_entered;
  // A perimeter marks a non-circular pile: an equivalent diameter replaces
  // the diameters.
  if (rec.pile_perimeter > 0.0000000001f) {
    // The equivalent diameter is the perimeter divided by pi, in the perimeter's units; for
    // example, a perimeter of 48 gives about 15.279. Setting the inside diameter to 0 makes the
    // section solid.
    rec.outside_diameter = rec.pile_perimeter / 3.1416f;
    rec.inside_diameter = 0.0;
  }
}

// Each profile point takes two records: 10A with six values and 10B with fourteen, in the order
// listed.
void ReadProfilePoint(AnalysisRecord& rec, TextReader& reader, int i) {
  reader.SetRecord(PointLabel("10A", i));
  reader.Read({&rec.layer_depth[i], &rec.soil_type[i], &rec.earth_pressure_coeff[i],
               &rec.effective_unit_weight[i], &rec.friction_angle[i], &rec.bearing_factor[i]});
  reader.SetRecord(PointLabel("10B", i));
  reader.Read({&rec.max_unit_friction[i], &rec.max_unit_bearing[i],
               &rec.undrained_shear_strength[i], &rec.remolded_shear_strength[i],
               &rec.blow_count[i], &rec.plasticity_index[i], &rec.cpt_qc[i],
               &rec.unit_skin_friction[i], &rec.unit_end_bearing[i],
               &rec.lrfd_friction_factor[i], &rec.lrfd_bearing_factor[i], &rec.tz_parameter[i],
               &rec.z_peak[i], &rec.t_residual[i]});

  // A sand point gives its blow count in the fourth place of 10b.
  if (rec.soil_type[i] == 1.0) {
    // The value is moved out of the remolded-strength place, so a sand point ends with no remolded
    // strength.
    rec.blow_count[i] = rec.remolded_shear_strength[i];
    rec.remolded_shear_strength[i] = 0.0;
  }
  // The water table lies at the first point with a submerged unit weight.
  const double submerged_below = rec.unit_system == 1 ? 75.0 : 12.0;
  // A depth of 99999 or more means no water table has been found yet. Only the first point whose
  // unit weight is below 75 (English) or 12 (SI) sets it; later points leave it alone.
  if (rec.water_table_depth >= 99999.0f && rec.effective_unit_weight[i] < submerged_below)
    rec.water_table_depth = rec.layer_depth[i];
  // The English limits and strengths are divided by 1000 to match the ksf values used elsewhere.
  // This happens after the water-table test, which uses only the unit weight, and that weight is
  // not converted.
  if (rec.unit_system == 1) {
    rec.max_unit_friction[i] /= 1000.0;
    rec.max_unit_bearing[i] /= 1000.0;
    rec.undrained_shear_strength[i] /= 1000.0;
    rec.remolded_shear_strength[i] /= 1000.0;
  } else if (rec.unit_system == 2) {
    rec.z_peak[i] /= 1000.0;
  }
  // A limit given as zero means "none of its own": each method then applies
  // its own limits.
  rec.friction_limit_defaulted[i] = 0;
  rec.bearing_limit_defaulted[i] = 0;
  // A limit of zero or less becomes 9999999, and its flag is set so that methods can tell it was
  // defaulted from a value that was entered.
  if (rec.max_unit_friction[i] < 0.0000000001f) {
    rec.max_unit_friction[i] = 9999999.0;
    rec.friction_limit_defaulted[i] = 1;
  }
  if (rec.max_unit_bearing[i] < 0.0000000001f) {
    rec.max_unit_bearing[i] = 9999999.0;
    rec.bearing_limit_defaulted[i] = 1;
  }
}

}  // namespace

// The range is checked before the cast because converting an out-of-range double to int is
// undefined behaviour. For example, 3.9 gives 3, -3.9 gives -3, 1e12 gives INT32_MAX and NaN gives
// 0.
std::int32_t TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

// The records are read in file order, and each is labelled before it is read. Order matters:
// record 5 uses unit_system from record 4, and record 6 uses the diameters and total length from
// record 5.
void ReadInputFile(AnalysisRecord& rec, TextReader& reader) {
  reader.SetRecord("RECORD 1");
  reader.ReadFixedRequired(rec.project_description, kTitleWidth);
  reader.SetRecord("RECORD 2");
  reader.ReadFixedRequired(rec.designer, kTitleWidth);
  reader.SetRecord("RECORD 3");
  reader.ReadFixedRequired(rec.job_number, kTitleWidth);

  reader.SetRecord("RECORD 4");
  reader.Read({&rec.unit_system, &rec.printing_increment, &rec.layer_count, &rec.tip_closure});
  // The 10A/10B loop below runs up to layer_count, so the count is checked here first.
  CheckCount(reader, rec.layer_count, kMaxProfilePoints, "SOIL PROFILE POINTS");

  ReadRecord5(rec, reader);

  reader.SetRecord("RECORD 6");
  reader.Read({&rec.enhanced_end_length, &rec.enhanced_end_inside_diameter, &rec.batter_angle});
  // A zero or tiny enhanced length means there is no separate end section. The length is kept 1e-7
  // short of the total, and the inside diameter, which may already be 0 for a perimeter pile, is
  // copied.
  if (rec.enhanced_end_length < 0.00001f) {
    // No enhanced end section: the whole pile counts as end section.
    rec.enhanced_end_inside_diameter = rec.inside_diameter;
    rec.enhanced_end_length = rec.total_length - 0.0000001f;
  }

  reader.SetRecord("RECORD 7");
  reader.Read({&rec.zero_friction_length, &rec.length_increment, &rec.pile_type, &rec.taper_angle,
               &rec.load_transfer_method, &rec.cpt_supplied, &rec.lrfd_reduced});

  reader.SetRecord("RECORD 8");
  std::vector<FreeTarget> flags;
  // Record 8 gives one flag per method, from 1 to kMethodCount, on the same record.
  for (int m = 1; m <= kMethodCount; ++m) flags.emplace_back(&rec.method_flags[m]);
  reader.Read(flags);
  rec.cpt_methods_active = 0;
  // Only a file that supplies CPT data and flags at least one of methods 6 to 9 sets
  // cpt_methods_active.
  if (rec.cpt_supplied == 1) {
    for (int m = 6; m <= 9; ++m)
      if (rec.method_flags[m] == 1) rec.cpt_methods_active = 1;
  }

  reader.SetRecord("RECORD 9");
  reader.Read({&rec.soil_bottom_depth, &rec.record9_value2});

  for (int i = 1; i <= rec.layer_count; ++i) ReadProfilePoint(rec, reader, i);

  reader.SetRecord("RECORD 11");
  reader.Read({&rec.tz_output_flag});
  // When the flag is not 1, the count is forced to 0 so that later loops over the output depths do
  // nothing.
  if (rec.tz_output_flag == 1) {
    reader.SetRecord("RECORD 11A");
    reader.Read({&rec.tz_output_count});
    CheckCount(reader, rec.tz_output_count, kMaxTzOutputDepths, "T-Z OUTPUT DEPTHS");
    for (int k = 1; k <= rec.tz_output_count; ++k) {
      reader.SetRecord("RECORD 11B (DEPTH " + std::to_string(k) + ")");
      reader.Read({&rec.tz_output_depths[k]});
    }
  } else {
    rec.tz_output_count = 0;
  }

  reader.SetRecord("RECORD 12");
  reader.Read({&rec.tension_loading, &rec.tension_reduction});

  reader.SetRecord("RECORD 13");
  reader.Read({&rec.icp_drained_clay, &rec.plug_option, &rec.usace_long_pile});

  reader.SetRecord("RECORD 14");
  reader.Read({&rec.area_point_count, &rec.area_option});
  CheckCount(reader, rec.area_point_count, kMaxAreaPoints, "AREA POINTS");
  for (int k = 1; k <= rec.area_point_count; ++k) {
    reader.SetRecord("RECORD 14A (AREA POINT " + std::to_string(k) + ")");
    reader.Read({&rec.area_distance[k], &rec.area_value[k]});
  }

  reader.SetRecord("RECORD 15");
  reader.Read({&rec.usace_critical_depth_method, &rec.usace_critical_depth});

  reader.SetRecord("RECORD 16");
  reader.Read({&rec.load_transfer_factor_flag});
  if (rec.load_transfer_factor_flag == 1) {
    reader.SetRecord("RECORD 16A");
    reader.Read({&rec.load_transfer_factor_count});
    CheckCount(reader, rec.load_transfer_factor_count, kMaxFactorRows, "MULTIPLIER ROWS");
    // A count of 0 or 1 reads no 16B rows. MakeTzCurve applies the multiplier table only when
    // there are at least two rows.
    if (rec.load_transfer_factor_count >= 2) {
      for (int k = 1; k <= rec.load_transfer_factor_count; ++k) {
        reader.SetRecord("RECORD 16B (ROW " + std::to_string(k) + ")");
        reader.Read({&rec.load_transfer_factor_depth[k], &rec.load_transfer_factor_t[k],
                     &rec.load_transfer_factor_z[k]});
      }
    }
  } else {
    rec.load_transfer_factor_count = 0;
  }

  reader.SetRecord("RECORD 17");
  reader.Read({&rec.tip_movement_flag});
  if (rec.tip_movement_flag == 1) {
    reader.SetRecord("RECORD 17A");
    reader.Read({&rec.tip_movement_count});
    CheckCount(reader, rec.tip_movement_count, kMaxTipMovements, "TIP MOVEMENTS");
    for (int k = 1; k <= rec.tip_movement_count; ++k) {
      reader.SetRecord("RECORD 17B (MOVEMENT " + std::to_string(k) + ")");
      reader.Read({&rec.tip_movement_list[k]});
    }
  } else {
    rec.tip_movement_count = 0;
  }

  reader.SetRecord("RECORD 18");
  reader.Read({&rec.tip_curve_flag});
  // Multiplier 1 scales the tip-curve loads and multiplier 2 scales its movements. BuildTipCurve
  // reads them only when this flag is 1.
  if (rec.tip_curve_flag == 1) {
    reader.SetRecord("RECORD 18A");
    reader.Read({&rec.tip_curve_multipliers[1], &rec.tip_curve_multipliers[2]});
  }
}

// The first record gives a header value and the point count. Each point then has its own record,
// labelled with its record number k + 1 so that errors point to the right line.
void ReadCptFile(AnalysisRecord& rec, TextReader& reader) {
  reader.SetRecord("RECORD 1");
  reader.Read({&rec.cpt_header_value, &rec.cpt_point_count});
  CheckCount(reader, rec.cpt_point_count, kMaxCptPoints, "CPT POINTS");
  for (int k = 1; k <= rec.cpt_point_count; ++k) {
    reader.SetRecord("RECORD " + std::to_string(k + 1) + " (CPT POINT " + std::to_string(k) + ")");
    reader.Read({&rec.cpt_profile_depth[k], &rec.cpt_profile_qc[k]});
  }
}

}  // namespace korva
