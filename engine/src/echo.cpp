// The input echo: the "INPUT INFORMATION" section of the report.
#include "echo.h"

#include <cmath>
#include <string>

#include "charts.h"
#include "fieldformat.h"

namespace korva {

namespace {

using fmt::Line;
using fmt::Put;

// The float literal makes the tolerance the float nearest 1e-6. It decides whether an enhanced end
// length differs from the two values a blank field can leave.
constexpr double kTolerance = 0.000001f;

// Method names in the input order of method_flags and load_transfer_method.
const char* const kMethodNames[kMethodCount + 1] = {
    "",
    "- FHWA (Federal Highway Administration)",
    "- USACE (U.S. Army Corps of Engineers)",
    "- Revised Lambda",
    "- API RP 2A (American Petroleum Institute)",
    "- Load-transfer Units specified by User",
    "- NGI (Norwegian Geotechnical Institute)",
    "- ICP/MTD (Imperial College of London)",
    "- FUGRO (Offshore Driven Piles in Sand)",
    "- UWA (University of Western Australia)",
};

// Methods as method_flags numbers them (the input order; the internal order
// of the method slots is in method_numbers.h).
enum InputMethod {
  // The values are method_flags indexes and kMethodNames entries. Only the methods the echo tests
  // by name are listed here.
  kInputFhwa = 1,
  kInputUsace = 2,
  kInputLambda = 3,
  kInputApi = 4,
  kInputGeneral = 5,
  kInputIcp = 7,
};

// Every line of the input echo starts with ten blanks.
Line L10() { return Line().x(10); }

void Blank(std::ostream& out, int count = 1) {
  for (int i = 0; i < count; ++i) Put(out, "");
}

// Only the flag value 1 counts as selected; any other value is ignored.
bool Selected(const AnalysisRecord& rec, int method) { return rec.method_flags[method] == 1; }

int SelectedCount(const AnalysisRecord& rec) {
  int n = 0;
  for (int m = 1; m <= kMethodCount; ++m) n += Selected(rec, m) ? 1 : 0;
  return n;
}

bool IsNonCircular(const AnalysisRecord& rec) {
  // Type 6 is always non-circular. Type 3 is non-circular only when a perimeter above 1e-10 was
  // entered; otherwise IsCircularPrecast holds, so each type-3 pile is exactly one of the two.
  return rec.pile_type == 6 || (rec.pile_type == 3 && rec.pile_perimeter > 1e-10);
}

bool IsCircularPrecast(const AnalysisRecord& rec) {
  return rec.pile_type == 3 && !(rec.pile_perimeter > 1e-10);
}

// Pipe piles and open-ended circular precast piles: the kinds with an
// inside diameter, an enhanced end section and a soil plug.
bool HasBore(const AnalysisRecord& rec) {
  // tip_closure 0 is open-ended; a closed circular precast pile has no bore here.
  return rec.pile_type == 1 || (IsCircularPrecast(rec) && rec.tip_closure == 0);
}

const char* SoilName(double soil_type) {
  // Exact comparisons: any other soil type prints four blanks, so the table columns still line up.
  if (soil_type == 1) return "SAND";
  if (soil_type == 2) return "CLAY";
  if (soil_type == 3) return "SILT";
  return "    ";
}

void WriteTitles(std::ostream& out, const AnalysisRecord& rec) {
  Blank(out, 3);
  Put(out, "1");
  Put(out, L10().rep('*', 21));
  Put(out, L10().a("* INPUT INFORMATION *"));
  Put(out, L10().rep('*', 21));
  Blank(out);
  Put(out, L10().a("PROJECT DESCRIPTION   :"));
  // Text from the input file is cut to 70 or 60 characters and passed through Printable before it
  // reaches the report.
  Put(out, L10().a(fmt::Printable(rec.project_description.substr(0, 70))));
  Put(out, L10().a("DESIGNER   : ").a(fmt::Printable(rec.designer.substr(0, 60))));
  Put(out, L10().a("JOB NUMBER : ").a(fmt::Printable(rec.job_number.substr(0, 60))));
}

void WriteMethods(std::ostream& out, const AnalysisRecord& rec) {
  Blank(out);
  Put(out, L10().a("METHOD FOR UNIT LOAD TRANSFERS : "));
  // The range check keeps the lookup inside kMethodNames; entry 0 is empty and is never printed.
  if (rec.load_transfer_method >= 1 && rec.load_transfer_method <= kMethodCount) {
    Put(out, L10().a(kMethodNames[rec.load_transfer_method]));
  }
  if (rec.lrfd_reduced == 1) {
    Put(out, L10().a("  Reduced Unit Side Friction and ").a("Unit Side Resistance are used."));
  } else {
    Put(out, L10().a("  Unfactored Unit Side Friction and ").a("Unit Side Resistance are used."));
  }

  Blank(out);
  Put(out, L10().a("COMPUTATION METHOD(S) FOR PILE CAPACITY : "));
  // Walks the methods in input order, so the extra USACE and ICP lines follow their own method
  // name.
  for (int m = 1; m <= kMethodCount; ++m) {
    if (!Selected(rec, m)) continue;
    Put(out, L10().a(kMethodNames[m]));
    if (m == kInputUsace) {
      // Critical-depth options other than 0, 1 and 2 print nothing.
      switch (rec.usace_critical_depth_method) {
        case 0:
          Put(out, L10().a("  # Critical Depth Method for Sand:"));
          Put(out, L10().a("    10 to 20 Pile Diameter based on the Density"));
          break;
        case 1:
          Put(out, L10().a("  # Critical Depth Method for Sand:"));
          Put(out, L10().a("    At Effective Stress Reaching 3,500 psf (185 kPa)"));
          break;
        case 2:
          Put(out, L10().a("  # Critical Depth Method for Sand:"));
          Put(out, L10()
                       .a("    At User-Specified Critical Depth =")
                       .f(rec.usace_critical_depth, 10, 2)
                       .x(1)
                       .a(rec.length_unit_label));
          break;
        default:
          break;
      }
      if (rec.usace_long_pile == 1) Put(out, L10().a("  Use Long Pile Option"));
    } else if (m == kInputIcp) {
      Put(out, L10().a(rec.icp_drained_clay == 1 ? "  # Use Drained Condition for Clay"
                                                 : "  # Use Undrained Condition for Clay"));
    }
  }

  Blank(out);
  Put(out, L10().a("TYPE OF LOADING : "));
  if (rec.tension_loading == 1) {
    Put(out, L10().a("- TENSION  "));
    // The reduction factor is printed only when API is among the selected methods.
    if (Selected(rec, kInputApi)) {
      Put(out, L10().a("  REDUCTION FACTOR FOR TENSION LOADING =").f(rec.tension_reduction, 10, 2));
    }
  } else {
    Put(out, L10().a("- COMPRESSION  "));
  }
}

void WritePileType(std::ostream& out, const AnalysisRecord& rec) {
  Blank(out);
  Put(out, L10().a("PILE TYPE : "));
  // An unknown pile type prints only the "PILE TYPE" header.
  switch (rec.pile_type) {
    case 1:
      Put(out, L10().a("Steel pipe pile or ").a("non-tapered portion of monotube pile"));
      break;
    case 2: Put(out, L10().a("Timber pile")); break;
    case 3:
      if (IsCircularPrecast(rec)) {
        Put(out, L10().a("Precast concrete pile (Circular/Tubular)"));
      } else {
        Put(out, L10().a("Precast concrete pile ").a("(Square/Rectangular/Orthogonal)"));
      }
      break;
    case 4: Put(out, L10().a("Raymond step-taper pile")); break;
    case 5: Put(out, L10().a("Raymond Uniform taper pile")); break;
    case 6: Put(out, L10().a("H-Pile/Steel Pile")); break;
    case 7: Put(out, L10().a("Tapered portion of Monotube pile")); break;
    default: break;
  }
  // The open or closed line appears only for pipe and circular precast piles. A tip_closure other
  // than 0 or 1 prints nothing.
  if (rec.pile_type == 1 || IsCircularPrecast(rec)) {
    if (rec.tip_closure == 0) Put(out, L10().a("- Open-Ended Pile"));
    if (rec.tip_closure == 1) Put(out, L10().a("- Close-Ended Pile"));
  }
  // The taper angle is printed only with FHWA selected, for a tapered kind, and when the angle is
  // positive.
  const bool tapered = rec.pile_type == 2 || rec.pile_type == 4 || rec.pile_type == 5 ||
                       rec.pile_type == 7;
  if (Selected(rec, kInputFhwa) && tapered && rec.taper_angle > 0) {
    Put(out, L10().a("Angle of taper for a tapered pile  (degrees) =").f(rec.taper_angle, 10, 3));
  }

  Blank(out);
  Put(out, L10().a(" AVERAGE DEPTH TO ESTIMATE TIP RESISTANCE: "));
  switch (rec.tip_averaging) {
    case 0: Put(out, L10().a("- DO NOT AVERAGE TIP RESISTANCE OVER DEPTH")); break;
    case 1: Put(out, L10().a("- USE 1.5 DIAMETERS ABOVE AND BELOW TIP")); break;
    case 2: Put(out, L10().a("- USE 3.0 DIAMETERS ABOVE AND BELOW TIP")); break;
    default: break;
  }
}

// rec is not const: with area_option 0 the cross-section area is computed and stored here, and
// later code reads it from rec. Option 1 prints the stored value, 2 and above print the area
// table, and a negative option prints no area.
void WriteStiffness(std::ostream& out, AnalysisRecord& rec) {
  Blank(out);
  Put(out, L10().a("DATA FOR AXIAL STIFFNESS : "));
  Put(out, L10()
               .a("- MODULUS OF ELASTICITY     =")
               .e(rec.elastic_modulus, 10, 3)
               .x(1)
               .a(rec.modulus_unit_label));
  if (rec.area_option == 0 || rec.area_option == 1) {
    if (rec.area_option == 0) {
      const double od = rec.outside_diameter;
      const double id = rec.inside_diameter;
      if (IsNonCircular(rec)) {
        // Entered in in^2 or m^2 already.
        rec.cross_section_area = rec.tip_area_entered;
      } else {
        // 0.7854 is about pi/4. Example: OD 24 in and ID 23 in give 0.7854 * (576 - 529) = 36.9
        // in2. In SI the diameters are in mm, so mm2 is divided by 1e6 to get m2.
        const double area = rec.pile_type == 1 || IsCircularPrecast(rec)
                                ? 0.7854f * (od * od - id * id)
                                : 0.7854f * od * od;
        rec.cross_section_area = rec.unit_system == 1 ? area : area / 1000000;
      }
    }
    Put(out, L10()
                 .a("- CROSS SECTION AREA        =")
                 .f(rec.cross_section_area, 10, 2)
                 .x(1)
                 .a(rec.area_unit_label));
  } else if (rec.area_option >= 2) {
    Put(out, L10().a("- CROSS SECTION AREA ALONG PILE LENGTH"));
    Put(out, L10().a(" DIST.,").a(rec.length_unit_label).x(10).a(" AREA,").a(rec.area_unit_label));
    // The area table is 1-based and never read past kMaxAreaPoints.
    for (int i = 1; i <= rec.area_point_count && i <= kMaxAreaPoints; ++i) {
      Put(out, L10().f(rec.area_distance[i], 10, 2).x(10).f(rec.area_value[i], 10, 2));
    }
  }
}

Line Property(const char* label, double value, const std::string& unit) {
  return L10().a(label).f(value, 10, 2).x(1).a(unit);
}

// Changes rec for later use: embedded_length is set, total_length becomes the embedded length, and
// batter_angle ends in radians. The printed total is the value entered before these changes. Run's
// depth check in step 11 reads the batter angle in degrees before this call.
void WritePileProperties(std::ostream& out, AnalysisRecord& rec) {
  const double entered_total = rec.total_length;
  const double embedded = rec.total_length - rec.stickup_length;
  rec.embedded_length = embedded;
  rec.total_length = embedded;

  const std::string& len = rec.length_unit_label;
  const std::string& dia = rec.diameter_unit_label;
  auto common_lines = [&](bool with_section) {
    Put(out, Property("- TOTAL PILE LENGTH, TL     =", entered_total, len));
    Put(out, Property("- BATTER ANGLE              =", rec.batter_angle, "DEG"));
    Put(out, Property("- PILE STICKUP LENGTH, PSL  =", rec.stickup_length, len));
    Put(out, Property("- ZERO FRICTION LENGTH, ZFL =", rec.zero_friction_length, len));
    if (with_section) {
      Put(out, Property("- PERIMETER OF PILE         =", rec.pile_perimeter, dia));
      Put(out, Property("- TIP AREA OF PILE          =", rec.tip_area_entered, rec.area_unit_label));
    }
    Put(out, L10().a("- INCREMENT OF PILE LENGTH"));
    Put(out, Property("  USED IN COMPUTATION       =", rec.length_increment, len));
    Put(out, L10().a("- PRINTING INCREMENT        =").i(rec.printing_increment, 10));
  };

  Blank(out);
  if (IsNonCircular(rec)) {
    Put(out, L10().a("NONCIRCULAR PILE PROPERTIES : "));
    common_lines(true);
  } else {
    Put(out, L10().a("CIRCULAR PILE PROPERTIES : "));
    Put(out, Property("- OUTSIDE DIAMETER, OD      =", rec.outside_diameter, dia));
    if (HasBore(rec)) Put(out, Property("- INTERNAL DIAMETER, ID     =", rec.inside_diameter, dia));
    common_lines(false);
    if (HasBore(rec)) {
      // An enhanced end length left blank in the input was set to the whole
      // pile length while reading; only a section the user gave is shown.
      const double defaulted = entered_total - 0.0000001f;
      const double enhanced = rec.enhanced_end_length;
      if (std::fabs(enhanced - embedded) > kTolerance &&
          std::fabs(enhanced - defaulted) > kTolerance) {
        Put(out, L10().a("- LENGTH OF ENHANCED "));
        Put(out, Property("  END SECTION               =", enhanced, len));
        Put(out, L10().a("- INTERNAL DIAMETER OF "));
        Put(out, Property("  ENHANCED END SECTION      =", rec.enhanced_end_inside_diameter, dia));
      }
      Blank(out);
      Put(out, L10().a("PLUGGED/UNPLUGGED CONDITIONS : "));
      switch (rec.plug_option) {
        case 0: Put(out, L10().a("Internal Pile Plug Calculated by Program")); break;
        case 1: Put(out, L10().a("Plugged for open-ended pile")); break;
        case 2: Put(out, L10().a("Unplugged for open-ended pile")); break;
        default: break;
      }
    }
  }

  // From here on batter_angle is in radians; a second call would convert it again.
  rec.batter_angle = rec.batter_angle * 3.1415927f / 180;
}

// Soil table: depth, type, K, unit weight, friction angle and the factor
// columns that the selected methods call for.
void WriteSoilTable(std::ostream& out, const AnalysisRecord& rec) {
  const bool fhwa = Selected(rec, kInputFhwa);
  const bool usace = Selected(rec, kInputUsace);
  const int selected = SelectedCount(rec);
  const int own = (fhwa ? 1 : 0) + (usace ? 1 : 0);
  // The bearing capacity factor column is left out only when FHWA and USACE,
  // which show their own Nq, are all that is selected.
  const bool bearing = !(selected > 0 && selected == own);

  struct Column {
    const char* words[3];
  };
  Column columns[3];
  int ncol = 0;
  if (bearing) columns[ncol++] = {{"BEARING", "CAPACITY", "FACTOR"}};
  if (fhwa) columns[ncol++] = {{"Nq", "FACTOR", "FHWA"}};
  if (usace) columns[ncol++] = {{"Nq", "FACTOR", "ARMY C."}};

  const char* const base[3] = {
      "                  LATERAL    EFFECTIVE    FRICTION",
      "          SOIL    EARTH      UNIT         ANGLE",
      " DEPTH    TYPE    PRESSURE   WEIGHT       DEGREES",
  };

  Blank(out, 2);
  Put(out, L10().a("SOIL INFORMATIONS :"));
  Put(out, Line().x(53));
  for (int row = 0; row < 3; ++row) {
    std::string text = std::string(10, ' ') + base[row];
    for (int c = 0; c < ncol; ++c) {
      // Each factor column is 12 characters (F 10.2 and a marker); its words
      // start three characters into the number field.
      const std::size_t start = 63 + 12 * c;
      // Pads the row with blanks up to the column start; the header rows are all shorter than 63
      // characters.
      text.resize(start, ' ');
      text += columns[c].words[row];
    }
    Put(out, text);
  }
  Put(out, Line().x(12).a(rec.length_unit_label).x(24).a(rec.unit_weight_label));

  // The USACE clay coefficient replaces the 0.8 default only when USACE is the single selected
  // method.
  const bool usace_alone = usace && selected == 1;
  bool k_assumed = false;
  bool factor_estimated = false;
  for (int i = 1; i <= rec.layer_count && i <= kMaxProfilePoints; ++i) {
    const double phi = rec.friction_angle[i];
    Line line = L10().f(rec.layer_depth[i], 7, 2).x(3).a(SoilName(rec.soil_type[i]));
    // A zero K counts as not given. The assumed value is only printed, with "*"; rec keeps 0. The
    // 11-wide weight field after "* " fills the same 13 characters as the normal branch.
    if (rec.earth_pressure_coeff[i] == 0.0) {
      double k = 0.8f;
      if (usace_alone && rec.soil_type[i] == 2) {
        k = UsaceEarthPressureCoeff(0.0, false, rec.tension_loading);
      }
      line.f(k, 10, 2).a("* ").f(rec.effective_unit_weight[i], 11, 2);
      k_assumed = true;
    } else {
      line.f(rec.earth_pressure_coeff[i], 10, 2).f(rec.effective_unit_weight[i], 13, 2);
    }
    line.f(phi, 13, 2);
    if (bearing) {
      if (rec.bearing_factor[i] == 0.0) {
        // A zero factor is shown as the API factor for phi - 5, so a 30-degree layer shows
        // ApiBearingFactor(25), marked "**".
        line.f(ApiBearingFactor(phi - 5), 10, 2).a("**");
        factor_estimated = true;
      } else {
        line.f(rec.bearing_factor[i], 10, 2).a("  ");
      }
    }
    if (fhwa) line.f(FhwaBearingFactor(phi), 10, 2).a("**");
    if (usace) line.f(UsaceBearingFactor(phi), 10, 2).a("**");
    Put(out, line);
  }
  // FHWA and USACE factors are always computed from phi, so their columns always need the "**"
  // footnote.
  if (fhwa || usace) factor_estimated = true;

  if (k_assumed || factor_estimated) {
    Blank(out);
    if (k_assumed) Put(out, L10().a("*  VALUE ASSUMED BY THE PROGRAM "));
    if (factor_estimated) {
      Put(out, L10().a("** VALUE ESTIMATED BY THE PROGRAM ").a("BASED ON FRICTION ANGLE"));
    }
  }
}

void WriteLimitTable(std::ostream& out, const AnalysisRecord& rec) {
  // In English units the unit skin friction and unit end bearing are divided by 1000 to match the
  // KSF label.
  const double scale = rec.unit_system == 1 ? 1000 : 1;
  const std::string& s = rec.stress_unit_label;
  Blank(out, 2);
  Put(out, L10().a("MAXIMUM   MAXIMUM   UNDISTURB  REMOLDED "));
  Put(out, L10().a("UNIT      UNIT      SHEAR      SHEAR     BLOW   UNIT SKIN  ").a("UNIT END"));
  Put(out, L10().a("FRICTION  BEARING   STRENGTH   STRENGTH  COUNT  FRICTION   B").a("EARING"));
  Put(out, Line().x(13).a(s).x(7).a(s).x(7).a(s).x(8).a(s).x(14).a(s).x(8).a(s));
  bool defaulted = false;
  for (int i = 1; i <= rec.layer_count && i <= kMaxProfilePoints; ++i) {
    const bool f = rec.friction_limit_defaulted[i] == 1;
    const bool b = rec.bearing_limit_defaulted[i] == 1;
    // One footnote covers every row where either limit was defaulted.
    defaulted = defaulted || f || b;
    Put(out, Line()
                 .x(9)
                 .e(rec.max_unit_friction[i], 9, 2)
                 .a(f ? "*" : " ")
                 .e(rec.max_unit_bearing[i], 9, 2)
                 .a(b ? "*" : " ")
                 .f(rec.undrained_shear_strength[i], 11, 2)
                 .f(rec.remolded_shear_strength[i], 10, 2)
                 .f(rec.blow_count[i], 7, 2)
                 .f(rec.unit_skin_friction[i] / scale, 11, 2)
                 .f(rec.unit_end_bearing[i] / scale, 10, 2));
  }
  if (defaulted) {
    Blank(out);
    Put(out, L10().a("* MAXIMUM UNIT FRICTION AND/OR MAXIMUM UNIT BEARING "));
    Put(out, L10().a("  WERE SET TO LARGE VALUES INDICATING THAT KORVA"));
    Put(out, L10().a("  USES THE LIMITS SPECIFIED BY EACH SELECTED"));
    Put(out, L10().a("  CRITERIA (IF ANY)."));
  }
}

void WriteLrfdTable(std::ostream& out, const AnalysisRecord& rec) {
  Blank(out, 2);
  Put(out, L10().a("         LRFD FACTOR  LRFD FACTOR    "));
  Put(out, L10().a("          ON UNIT      ON UNIT       "));
  Put(out, L10().a(" DEPTH    FRICTION     BEARING   "));
  Put(out, Line().x(12).a(rec.length_unit_label));
  for (int i = 1; i <= rec.layer_count && i <= kMaxProfilePoints; ++i) {
    Put(out, L10()
                 .f(rec.layer_depth[i], 7, 2)
                 .x(1)
                 .f(rec.lrfd_friction_factor[i], 8, 3)
                 .x(4)
                 .f(rec.lrfd_bearing_factor[i], 8, 3));
  }
}

void WriteCptTable(std::ostream& out, const AnalysisRecord& rec) {
  // cpt_qc is held in psf in English files, so dividing by 1000 prints ksf.
  const double scale = rec.unit_system == 1 ? 1000 : 1;
  Blank(out);
  Put(out, Line().x(53));
  Put(out, L10().a("        PLASTIC    YIELD      Qc                             "));
  Put(out, L10().a("         INDEX    STRESS     FROM                            "));
  Put(out, L10().a(" DEPTH     PI      RATIO     CPT                             "));
  Put(out, Line().x(12).a(rec.length_unit_label).x(6).a("%").x(17).a(rec.stress_unit_label));
  for (int i = 1; i <= rec.layer_count && i <= kMaxProfilePoints; ++i) {
    Put(out, L10()
                 .f(rec.layer_depth[i], 7, 2)
                 .x(1)
                 .f(rec.plasticity_index[i], 6, 2)
                 .x(3)
                 .f(rec.blow_count[i], 6, 2)
                 .x(3)
                 .e(rec.cpt_qc[i] / scale, 10, 3));
  }
}

void WriteLoadTransferTable(std::ostream& out, const AnalysisRecord& rec) {
  Blank(out, 2);
  Put(out, Line().x(53));
  Blank(out);
  Put(out, L10().a(" DEPTH     Z PEAK      T RESIDUAL                          "));
  Put(out, Line().x(14).a(rec.length_unit_label).x(6).a(rec.diameter_unit_label));
  bool z_defaulted = false;
  bool t_defaulted = false;
  for (int i = 1; i <= rec.layer_count && i <= kMaxProfilePoints; ++i) {
    Line line = L10().f(rec.layer_depth[i], 7, 2).x(3);
    if (rec.z_peak[i] == 0.0) {
      // A zero z peak prints the 0.01 D default in the diameter unit; a 24 in pile shows 0.240.
      // Entered SI values are multiplied by 1000 to print in the diameter unit.
      line.f(0.01f * rec.outside_diameter, 7, 3).x(1).a("* ");
      z_defaulted = true;
    } else {
      const double z = rec.unit_system == 1 ? rec.z_peak[i] : rec.z_peak[i] * 1000;
      line.f(z, 7, 3).x(1).a("  ");
    }
    line.x(4);
    // The 0.9 default applies only to clay (type 2); a zero in sand or silt prints as 0.00 with no
    // marker.
    if (rec.soil_type[i] == 2 && rec.t_residual[i] == 0.0) {
      line.f(0.9f, 6, 2).x(1).a("**");
      t_defaulted = true;
    } else {
      line.f(rec.t_residual[i], 6, 2).x(1).a("  ");
    }
    Put(out, line);
  }
  if (z_defaulted) {
    Blank(out);
    Put(out, L10().a("* DEFAULT VALUE = 0.01 D"));
  }
  if (t_defaulted) {
    // Only one blank line precedes the footnotes, whichever of them come first.
    if (!z_defaulted) Blank(out);
    Put(out, L10().a("** DEFAULT VALUE = 0.9"));
  }
}

}  // namespace

void WriteInputEcho(std::ostream& out, AnalysisRecord& rec) {
  // The modulus label is set here because SetUnitLabels leaves it out.
  if (rec.unit_system == 1) rec.modulus_unit_label = "PSI";
  if (rec.unit_system == 2) rec.modulus_unit_label = "KPA";

  // The order matters: WriteStiffness and WritePileProperties store values in rec, and
  // WritePileProperties converts batter_angle to radians. The CPT table appears only with a
  // CPT-based method active, and the load-transfer table is skipped when load_transfer_method is
  // 2.
  WriteTitles(out, rec);
  WriteMethods(out, rec);
  WritePileType(out, rec);
  WriteStiffness(out, rec);
  WritePileProperties(out, rec);
  WriteSoilTable(out, rec);
  WriteLimitTable(out, rec);
  WriteLrfdTable(out, rec);
  if (rec.cpt_methods_active == 1) WriteCptTable(out, rec);
  if (rec.load_transfer_method != 2) WriteLoadTransferTable(out, rec);
}

}  // namespace korva
