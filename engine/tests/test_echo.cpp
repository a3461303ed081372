// The INPUT INFORMATION section of the report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver.h"
#include "echo.h"
#include "freeformat.h"
#include "inputfile.h"
#include "record.h"
#include "test_support.h"

namespace korva {
namespace {

using test::Lines;

// English steel pipe pile, FHWA, USACE and API, tension.
const char* const kPipeInput = R"(PIPE PILE TEST
A. DESIGNER
JOB 42
1 5 4 0
0 0 18 17 29000000 60 5 0 0 1
10 16.5 5
2 1 1 0 1 0 0
1 1 0 1 0 0 0 0 0
80 0
0 1 0 115 30 0
2000 0 0 15 0 0 0 0 0 1 0.9 0 0 0
10 2 0.8 55 0 9
0 40000 1500 750 1.2 20 0 1200 30000 0.8 0.7 0 0.1 0
25 1 1.0 62.4 34 0
3000 150000 0 25 0 0 0 0 0 1 1 0 0.15 0
80 1 1.0 65 36 40
3000 200000 0 40 0 0 0 0 0 1 1 0 0.15 0.5
0
1 0.7
0 0 1
0 0
1 0
0
0
0
)";

// SI H-pile (non-circular), FHWA alone, area table.
const char* const kHPileInput = R"(H PILE SI CHECK
B. ENGINEER
J-7
2 10 3 1
1200 0.0125 0 0 2.0E8 20 0 0 0 0
0 0 0
0 0.5 6 0 2 1 1
1 0 0 0 0 0 0 0 0
30 0
0 2 0 18 0 0
0 0 50 25 1.5 30 800 0 0 1 1 0 0 0
8 1 1.2 9.5 32.5 0
60 5000 0 20 0 0 0 0 0 0.9 0.8 0 0 0
30 1 1.2 10 40 0
80 8000 0 45 0 0 0 0 0 0.9 0.8 0 5 0
0
0 1.0
0 0 0
2 2
0 0.0125
20 0.0100
0 0
0
0
0
)";

// Parses the text as an input file named "test.dat" into a fresh record, then sets the unit
// labels, which the echo prints and the tests check (for example "PSI" for the English modulus).
std::unique_ptr<AnalysisRecord> Read(const char* text) {
  auto rec = std::make_unique<AnalysisRecord>();
  std::istringstream in(text);
  TextReader reader(in, "test.dat");
  ReadInputFile(*rec, reader);
  SetUnitLabels(*rec);
  return rec;
}

// The echo's lines; trailing blanks (of padded titles and blank lines) are
// dropped for the whole-section comparisons.
std::vector<std::string> Echo(AnalysisRecord& rec, bool trim = true) {
  // The whole echo is written to a string and then split into lines; with trim on, trailing blanks
  // are removed so expected raw text needs none.
  std::ostringstream out;
  WriteInputEcho(out, rec);
  return Lines(out.str(), trim);
}

// `expected` starts with a line end that only opens the raw text.
void ExpectSection(const std::vector<std::string>& actual, const char* expected) {
  // Skipping the first character drops the newline right after R"(. Lines are compared one by one
  // and the first mismatch stops the test with its 1-based position; the size check runs
  // afterwards, so an echo that is only longer or shorter is still reported.
  const std::vector<std::string> want = Lines(expected + 1, false);
  for (std::size_t i = 0; i < want.size() && i < actual.size(); ++i) {
    ASSERT_EQ(actual[i], want[i]) << "line " << i + 1;
  }
  EXPECT_EQ(actual.size(), want.size());
}

// Substring search over every line; true at the first hit, false for an empty vector.
bool Contains(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines) {
    if (l.find(text) != std::string::npos) return true;
  }
  return false;
}

// Reads the pipe file as entered, with methods 1, 2 and 4 flagged, and checks the entire echo
// section.
TEST(InputEcho, EnglishPipePileWithSeveralMethods) {
  auto rec = Read(kPipeInput);
  ExpectSection(Echo(*rec), R"(



1
          *********************
          * INPUT INFORMATION *
          *********************

          PROJECT DESCRIPTION   :
          PIPE PILE TEST
          DESIGNER   : A. DESIGNER
          JOB NUMBER : JOB 42

          METHOD FOR UNIT LOAD TRANSFERS :
          - FHWA (Federal Highway Administration)
            Unfactored Unit Side Friction and Unit Side Resistance are used.

          COMPUTATION METHOD(S) FOR PILE CAPACITY :
          - FHWA (Federal Highway Administration)
          - USACE (U.S. Army Corps of Engineers)
            # Critical Depth Method for Sand:
              At Effective Stress Reaching 3,500 psf (185 kPa)
            Use Long Pile Option
          - API RP 2A (American Petroleum Institute)

          TYPE OF LOADING :
          - TENSION
            REDUCTION FACTOR FOR TENSION LOADING =      0.70

          PILE TYPE :
          Steel pipe pile or non-tapered portion of monotube pile
          - Open-Ended Pile

           AVERAGE DEPTH TO ESTIMATE TIP RESISTANCE:
          - USE 1.5 DIAMETERS ABOVE AND BELOW TIP

          DATA FOR AXIAL STIFFNESS :
          - MODULUS OF ELASTICITY     = 0.290E+08 PSI
          - CROSS SECTION AREA        =     27.49 IN2

          CIRCULAR PILE PROPERTIES :
          - OUTSIDE DIAMETER, OD      =     18.00 IN.
          - INTERNAL DIAMETER, ID     =     17.00 IN.
          - TOTAL PILE LENGTH, TL     =     60.00 FT.
          - BATTER ANGLE              =      5.00 DEG
          - PILE STICKUP LENGTH, PSL  =      5.00 FT.
          - ZERO FRICTION LENGTH, ZFL =      2.00 FT.
          - INCREMENT OF PILE LENGTH
            USED IN COMPUTATION       =      1.00 FT.
          - PRINTING INCREMENT        =         5
          - LENGTH OF ENHANCED
            END SECTION               =     10.00 FT.
          - INTERNAL DIAMETER OF
            ENHANCED END SECTION      =     16.50 IN.

          PLUGGED/UNPLUGGED CONDITIONS :
          Internal Pile Plug Calculated by Program


          SOIL INFORMATIONS :

                            LATERAL    EFFECTIVE    FRICTION   BEARING     Nq          Nq
                    SOIL    EARTH      UNIT         ANGLE      CAPACITY    FACTOR      FACTOR
           DEPTH    TYPE    PRESSURE   WEIGHT       DEGREES    FACTOR      FHWA        ARMY C.
            FT.                        LB/FT^3
             0.00   SAND      0.80*      115.00        30.00     20.00**     30.00**     23.00**
            10.00   CLAY      0.80        55.00         0.00      9.00        4.80**      1.00**
            25.00   SAND      1.00        62.40        34.00     36.00**     55.60**     43.00**
            80.00   SAND      1.00        65.00        36.00     40.00       77.60**     56.00**

          *  VALUE ASSUMED BY THE PROGRAM
          ** VALUE ESTIMATED BY THE PROGRAM BASED ON FRICTION ANGLE


          MAXIMUM   MAXIMUM   UNDISTURB  REMOLDED
          UNIT      UNIT      SHEAR      SHEAR     BLOW   UNIT SKIN  UNIT END
          FRICTION  BEARING   STRENGTH   STRENGTH  COUNT  FRICTION   BEARING
             KSF       KSF       KSF        KSF              KSF        KSF
          0.20E+01  0.10E+08*       0.00      0.00  15.00       0.00      0.00
          0.10E+08* 0.40E+02        1.50      0.75   1.20       1.20     30.00
          0.30E+01  0.15E+03        0.00      0.00  25.00       0.00      0.00
          0.30E+01  0.20E+03        0.00      0.00  40.00       0.00      0.00

          * MAXIMUM UNIT FRICTION AND/OR MAXIMUM UNIT BEARING
            WERE SET TO LARGE VALUES INDICATING THAT KORVA
            USES THE LIMITS SPECIFIED BY EACH SELECTED
            CRITERIA (IF ANY).


                   LRFD FACTOR  LRFD FACTOR
                    ON UNIT      ON UNIT
           DEPTH    FRICTION     BEARING
            FT.
             0.00    1.000       0.900
            10.00    0.800       0.700
            25.00    1.000       1.000
            80.00    1.000       1.000




           DEPTH     Z PEAK      T RESIDUAL
              FT.      IN.
             0.00     0.180 *       0.00
            10.00     0.100         0.90 **
            25.00     0.150         0.00
            80.00     0.150         0.50

          * DEFAULT VALUE = 0.01 D
          ** DEFAULT VALUE = 0.9)");

  // The record as the later stages see it.
  EXPECT_DOUBLE_EQ(rec->total_length, 55);
  // The echo prints the entered 60 ft, while the record holds 55, which is 60 less the 5 ft
  // stickup.
  EXPECT_DOUBLE_EQ(rec->embedded_length, 55);
  // Radians built with the same float pi constant, since EXPECT_DOUBLE_EQ needs the identical
  // rounding.
  EXPECT_DOUBLE_EQ(rec->batter_angle, 5.0 * 3.1415927f / 180);
  // 0.7854 × (18² − 17²) = 0.7854 × 35 ≈ 27.49, the IN2 value in the echo; the float constant
  // again matches the rounding.
  EXPECT_DOUBLE_EQ(rec->cross_section_area, 0.7854f * (18.0 * 18 - 17 * 17));
  EXPECT_EQ(rec->modulus_unit_label, "PSI");
  // Arrays are indexed from 1, so index 2 is the clay point at 10 ft, whose CPT field is 0 in the
  // file.
  EXPECT_DOUBLE_EQ(rec->cpt_qc[2], 0);
  // The echo shows 30.00 KSF, so the division by 1000 happens only when printing.
  EXPECT_DOUBLE_EQ(rec->unit_end_bearing[2], 30000);  // still psf, as in the file
}

// SI file with a perimeter, FHWA as the only capacity method and an area table (option 2), checked
// against the entire echo.
TEST(InputEcho, SiNonCircularPileWithFhwaOnly) {
  auto rec = Read(kHPileInput);
  ExpectSection(Echo(*rec), R"(



1
          *********************
          * INPUT INFORMATION *
          *********************

          PROJECT DESCRIPTION   :
          H PILE SI CHECK
          DESIGNER   : B. ENGINEER
          JOB NUMBER : J-7

          METHOD FOR UNIT LOAD TRANSFERS :
          - USACE (U.S. Army Corps of Engineers)
            Reduced Unit Side Friction and Unit Side Resistance are used.

          COMPUTATION METHOD(S) FOR PILE CAPACITY :
          - FHWA (Federal Highway Administration)

          TYPE OF LOADING :
          - COMPRESSION

          PILE TYPE :
          H-Pile/Steel Pile

           AVERAGE DEPTH TO ESTIMATE TIP RESISTANCE:
          - DO NOT AVERAGE TIP RESISTANCE OVER DEPTH

          DATA FOR AXIAL STIFFNESS :
          - MODULUS OF ELASTICITY     = 0.200E+09 KPA
          - CROSS SECTION AREA ALONG PILE LENGTH
           DIST.,M.            AREA,M2
                0.00                0.01
               20.00                0.01

          NONCIRCULAR PILE PROPERTIES :
          - TOTAL PILE LENGTH, TL     =     20.00 M.
          - BATTER ANGLE              =      0.00 DEG
          - PILE STICKUP LENGTH, PSL  =      0.00 M.
          - ZERO FRICTION LENGTH, ZFL =      0.00 M.
          - PERIMETER OF PILE         =   1200.00 MM.
          - TIP AREA OF PILE          =      0.01 M2
          - INCREMENT OF PILE LENGTH
            USED IN COMPUTATION       =      0.50 M.
          - PRINTING INCREMENT        =        10


          SOIL INFORMATIONS :

                            LATERAL    EFFECTIVE    FRICTION   Nq
                    SOIL    EARTH      UNIT         ANGLE      FACTOR
           DEPTH    TYPE    PRESSURE   WEIGHT       DEGREES    FHWA
            M.                         KN/M^3
             0.00   CLAY      0.80*       18.00         0.00      4.80**
             8.00   SAND      1.20         9.50        32.50     43.00**
            30.00   SAND      1.20        10.00        40.00    160.00**

          *  VALUE ASSUMED BY THE PROGRAM
          ** VALUE ESTIMATED BY THE PROGRAM BASED ON FRICTION ANGLE


          MAXIMUM   MAXIMUM   UNDISTURB  REMOLDED
          UNIT      UNIT      SHEAR      SHEAR     BLOW   UNIT SKIN  UNIT END
          FRICTION  BEARING   STRENGTH   STRENGTH  COUNT  FRICTION   BEARING
             KPA       KPA       KPA        KPA              KPA        KPA
          0.10E+08* 0.10E+08*      50.00     25.00   1.50       0.00      0.00
          0.60E+02  0.50E+04        0.00      0.00  20.00       0.00      0.00
          0.80E+02  0.80E+04        0.00      0.00  45.00       0.00      0.00

          * MAXIMUM UNIT FRICTION AND/OR MAXIMUM UNIT BEARING
            WERE SET TO LARGE VALUES INDICATING THAT KORVA
            USES THE LIMITS SPECIFIED BY EACH SELECTED
            CRITERIA (IF ANY).


                   LRFD FACTOR  LRFD FACTOR
                    ON UNIT      ON UNIT
           DEPTH    FRICTION     BEARING
            M.
             0.00    1.000       1.000
             8.00    0.900       0.800
            30.00    0.900       0.800)");

  // kPa modulus; the echo prints 2.0E8 as 0.200E+09.
  EXPECT_EQ(rec->modulus_unit_label, "KPA");
  // From the "2 2" line, which is followed by two depth/area rows, 0.0125 and 0.0100, both printed
  // as 0.01.
  EXPECT_EQ(rec->area_option, 2);
  EXPECT_DOUBLE_EQ(rec->cross_section_area, 0);  // only options 0 and 1 hold one area
}

// Clears flags 1 to kMethodCount and then sets the listed ones; index 0 is left alone, and each
// listed number must lie in 1..kMethodCount.
void Select(AnalysisRecord& rec, std::initializer_list<int> methods) {
  for (int m = 1; m <= kMethodCount; ++m) rec.method_flags[m] = 0;
  for (int m : methods) rec.method_flags[m] = 1;
}

// The three heading lines of the soil table.
std::vector<std::string> SoilHeadings(const std::vector<std::string>& lines) {
  // The bound i + 4 < size keeps all three returned indexes valid. The heading starts two lines
  // below the title, past a blank line. An empty result makes the comparison fail when the title
  // is missing.
  for (std::size_t i = 0; i + 4 < lines.size(); ++i) {
    if (lines[i] == "          SOIL INFORMATIONS :") {
      return {lines[i + 2], lines[i + 3], lines[i + 4]};
    }
  }
  return {};
}

// Per these cases, the bearing capacity factor column appears unless every selected method is 1 or
// 2, and it also appears when none is selected; the Nq FHWA and Nq ARMY C. columns follow methods
// 1 and 2.
TEST(InputEcho, SoilTableColumnsFollowTheSelectedMethods) {
  const struct {
    std::initializer_list<int> methods;
    std::vector<std::string> headings;
  } cases[] = {
      {{4},  // neither FHWA nor USACE
       {"                            LATERAL    EFFECTIVE    FRICTION   BEARING",
        "                    SOIL    EARTH      UNIT         ANGLE      CAPACITY",
        "           DEPTH    TYPE    PRESSURE   WEIGHT       DEGREES    FACTOR"}},
      {{2},
       {"                            LATERAL    EFFECTIVE    FRICTION   Nq",
        "                    SOIL    EARTH      UNIT         ANGLE      FACTOR",
        "           DEPTH    TYPE    PRESSURE   WEIGHT       DEGREES    ARMY C."}},
      {{1, 2},
       {"                            LATERAL    EFFECTIVE    FRICTION   Nq          Nq",
        "                    SOIL    EARTH      UNIT         ANGLE      FACTOR      FACTOR",
        "           DEPTH    TYPE    PRESSURE   WEIGHT       DEGREES    FHWA        ARMY C."}},
      {{2, 9},
       {"                            LATERAL    EFFECTIVE    FRICTION   BEARING     Nq",
        "                    SOIL    EARTH      UNIT         ANGLE      CAPACITY    FACTOR",
        "           DEPTH    TYPE    PRESSURE   WEIGHT       DEGREES    FACTOR      ARMY C."}},
      {{1, 5},
       {"                            LATERAL    EFFECTIVE    FRICTION   BEARING     Nq",
        "                    SOIL    EARTH      UNIT         ANGLE      CAPACITY    FACTOR",
        "           DEPTH    TYPE    PRESSURE   WEIGHT       DEGREES    FACTOR      FHWA"}},
      {{},
       {"                            LATERAL    EFFECTIVE    FRICTION   BEARING",
        "                    SOIL    EARTH      UNIT         ANGLE      CAPACITY",
        "           DEPTH    TYPE    PRESSURE   WEIGHT       DEGREES    FACTOR"}},
  };
  // Each case reads a new record, so flags set by one case never reach the next; the failure
  // message names the case by its method count.
  for (const auto& c : cases) {
    auto rec = Read(kPipeInput);
    Select(*rec, c.methods);
    const std::vector<std::string> lines = Echo(*rec);
    EXPECT_EQ(SoilHeadings(lines), c.headings) << "methods " << c.methods.size();
  }

  // USACE alone: the point lines end in the Nq ARMY C. column.
  auto rec = Read(kPipeInput);
  Select(*rec, {2});
  const std::vector<std::string> lines = Echo(*rec);
  // With only USACE, the first sand point (30°) ends in 23.00**, the same value as the ARMY C.
  // column of the full echo.
  EXPECT_TRUE(Contains(lines, "             0.00   SAND      0.80*      115.00        30.00     23.00**"));
}

// The expected clay K depends on the selection and the loading: 1.25 for USACE alone in
// compression, 0.60 for USACE alone in tension, and 0.80 in all other cases.
TEST(InputEcho, AssumedEarthPressureCoefficient) {
  // Point 2 is clay; both points get K 0.
  const struct {
    std::initializer_list<int> methods;
    int tension;
    const char* clay_k;
  } cases[] = {
      {{2}, 0, "1.25* "},     // USACE alone, compression
      {{2}, 1, "0.60* "},     // USACE alone, tension
      {{2, 4}, 0, "0.80* "},  // USACE with another method
      {{1}, 0, "0.80* "},
  };
  for (const auto& c : cases) {
    auto rec = Read(kPipeInput);
    Select(*rec, c.methods);
    rec->tension_loading = c.tension;
    // Only the clay point is cleared here; the sand point at 0 ft already has K 0 in the file.
    rec->earth_pressure_coeff[2] = 0;
    const std::vector<std::string> lines = Echo(*rec, false);
    // The marker takes one column of the gap before the weight, giving "1.25*" followed by seven
    // blanks and then 55.00.
    EXPECT_TRUE(Contains(lines, std::string("   CLAY      ") + c.clay_k + "      55.00")) << c.clay_k;
    // The sand point with K 0 gets 0.80* in every case, so only the clay's assumed value varies.
    EXPECT_TRUE(Contains(lines, "   SAND      0.80*      115.00"));
    EXPECT_TRUE(Contains(lines, "   SAND      1.00        62.40"));  // entered K: no marker
  }
}

// Each change removes one marked value: K of point 1, the estimated bearing factors of points 1
// and 3, the two large-limit flags, z peak of point 1 and t residual of point 2. Method 4 alone
// also drops both Nq columns.
TEST(InputEcho, NotesOnlyWhenSomethingWasAssumedOrEstimated) {
  auto rec = Read(kPipeInput);
  Select(*rec, {4});
  rec->earth_pressure_coeff[1] = 0.9;
  rec->bearing_factor[1] = 20;
  rec->bearing_factor[3] = 30;
  rec->friction_limit_defaulted[2] = 0;
  rec->bearing_limit_defaulted[1] = 0;
  // Replaces the defaulted 0.180 in, which is 0.01 × the 18 in diameter.
  rec->z_peak[1] = 0.2;
  rec->t_residual[2] = 0.8;
  const std::vector<std::string> lines = Echo(*rec);
  EXPECT_FALSE(Contains(lines, "VALUE ASSUMED"));
  EXPECT_FALSE(Contains(lines, "VALUE ESTIMATED"));
  // "0**" and "0* " catch any marker still printed after a value in the soil and limit tables.
  EXPECT_FALSE(Contains(lines, "0**"));
  EXPECT_FALSE(Contains(lines, "0* "));
  EXPECT_FALSE(Contains(lines, "WERE SET TO LARGE VALUES"));
  EXPECT_FALSE(Contains(lines, "DEFAULT VALUE"));

  // An estimated bearing factor alone brings the second note only.
  rec = Read(kPipeInput);
  Select(*rec, {4});
  // Point 1 is no longer assumed, but the estimated bearing factors of points 1 and 3 remain.
  rec->earth_pressure_coeff[1] = 0.9;
  const std::vector<std::string> estimated = Echo(*rec);
  EXPECT_FALSE(Contains(estimated, "VALUE ASSUMED"));
  EXPECT_TRUE(Contains(estimated, "** VALUE ESTIMATED BY THE PROGRAM BASED ON FRICTION ANGLE"));

  // A defaulted t residual without a defaulted z peak: its note follows an
  // empty line.
  rec = Read(kPipeInput);
  // The t residual of point 2 is still defaulted, so its note ends the echo; the blank line before
  // it stands where the z peak note would have been.
  rec->z_peak[1] = 0.2;
  const std::vector<std::string> t_only = Echo(*rec);
  ASSERT_GE(t_only.size(), 2u);
  EXPECT_EQ(t_only[t_only.size() - 1], "          ** DEFAULT VALUE = 0.9");
  EXPECT_EQ(t_only[t_only.size() - 2], "");
}

// With the enhanced end entered as 0, no enhanced lines appear, and the plug section still
// follows.
TEST(InputEcho, EnhancedEndSectionOnlyWhenGiven) {
  // Left blank in the input, the enhanced end length is set to the whole
  // pile, with or without a stickup.
  for (double stickup : {0.0, 5.0}) {
    std::string text = kPipeInput;
    // Replaces exactly the 10 bytes of "10 16.5 5" and its newline, blanking the enhanced end
    // length and inside diameter but keeping the 5.
    text.replace(text.find("10 16.5 5\n"), 10, "0 0 5\n");
    // std::to_string gives six decimals, for example "5.000000"; the 12 bytes replaced are " 60 5
    // 0 0 1" plus its newline.
    text.replace(text.find(" 60 5 0 0 1\n"), 12, " 60 " + std::to_string(stickup) + " 0 0 1\n");
    auto rec = Read(text.c_str());
    const std::vector<std::string> lines = Echo(*rec);
    EXPECT_FALSE(Contains(lines, "ENHANCED")) << stickup;
    EXPECT_TRUE(Contains(lines, "PLUGGED/UNPLUGGED CONDITIONS :"));
  }
  // A section as long as the embedded pile is not shown either.
  auto rec = Read(kPipeInput);
  // 55 equals the embedded length (60 − 5), so the section is treated as the whole pile.
  rec->enhanced_end_length = 55;
  EXPECT_FALSE(Contains(Echo(*rec), "ENHANCED"));
}

TEST(InputEcho, PileKinds) {
  // Closed circular precast pile: no inside diameter, no plug conditions.
  auto rec = Read(kPipeInput);
  // The pipe file has a zero perimeter, so this precast pile stays circular.
  rec->pile_type = 3;
  rec->tip_closure = 1;
  std::vector<std::string> lines = Echo(*rec);
  EXPECT_TRUE(Contains(lines, "          Precast concrete pile (Circular/Tubular)"));
  EXPECT_TRUE(Contains(lines, "          - Close-Ended Pile"));
  EXPECT_FALSE(Contains(lines, "INTERNAL DIAMETER"));
  EXPECT_FALSE(Contains(lines, "PLUGGED/UNPLUGGED"));
  // 0.7854 (18^2 - 17^2) as for a pipe: the hollow section counts.
  EXPECT_TRUE(Contains(lines, "- CROSS SECTION AREA        =     27.49 IN2"));

  // Square precast pile: non-circular, the entered tip area is the area.
  rec = Read(kPipeInput);
  rec->pile_type = 3;
  // A non-zero perimeter makes the pile non-circular.
  rec->pile_perimeter = 48;
  rec->tip_area_entered = 144;
  lines = Echo(*rec);
  EXPECT_TRUE(Contains(lines, "          Precast concrete pile (Square/Rectangular/Orthogonal)"));
  EXPECT_FALSE(Contains(lines, "Open-Ended"));
  EXPECT_TRUE(Contains(lines, "          NONCIRCULAR PILE PROPERTIES :"));
  EXPECT_TRUE(Contains(lines, "          - PERIMETER OF PILE         =     48.00 IN."));
  EXPECT_TRUE(Contains(lines, "          - TIP AREA OF PILE          =    144.00 IN2"));
  // The echo itself sets the area, to the entered tip area here.
  EXPECT_DOUBLE_EQ(rec->cross_section_area, 144);

  // Timber pile with FHWA: solid section and the taper angle.
  rec = Read(kPipeInput);
  rec->pile_type = 2;
  rec->taper_angle = 0.5;
  lines = Echo(*rec);
  EXPECT_TRUE(Contains(lines, "          Timber pile"));
  EXPECT_TRUE(Contains(lines, "          Angle of taper for a tapered pile  (degrees) =     0.500"));
  // Solid section: 0.7854 × 18² ≈ 254.47 in².
  EXPECT_DOUBLE_EQ(rec->cross_section_area, 0.7854f * (18.0 * 18));
  EXPECT_FALSE(Contains(lines, "INTERNAL DIAMETER"));

  // SI pipe: the area in m^2.
  rec = Read(kHPileInput);
  rec->pile_type = 1;
  // A zero perimeter turns the H-pile file into a circular pile with these mm diameters.
  rec->pile_perimeter = 0;
  rec->outside_diameter = 610;
  rec->inside_diameter = 584;
  rec->area_option = 0;
  // The output is discarded; the call is kept for the area the echo writes into the record.
  Echo(*rec);
  // 0.7854 × (610² − 584²) / 10⁶ = 0.7854 × 31044 / 10⁶ ≈ 0.0244 m².
  EXPECT_DOUBLE_EQ(rec->cross_section_area, 0.7854f * (610.0 * 610 - 584 * 584) / 1000000);

  // area_option 1: the area the engine holds.
  rec = Read(kPipeInput);
  // With option 1 the echo prints and keeps the area already in the record instead of deriving
  // one.
  rec->area_option = 1;
  rec->cross_section_area = 12.5;
  lines = Echo(*rec);
  EXPECT_TRUE(Contains(lines, "- CROSS SECTION AREA        =     12.50 IN2"));
  EXPECT_DOUBLE_EQ(rec->cross_section_area, 12.5);
}

TEST(InputEcho, MethodSubLines) {
  auto rec = Read(kPipeInput);
  Select(*rec, {2, 7});
  // Method 2 prints the user depth; method 0, below, prints the diameter rule, and the file's own
  // choice gives the effective stress line.
  rec->usace_critical_depth_method = 2;
  rec->usace_critical_depth = 42.5;
  rec->usace_long_pile = 0;
  // Method 7's clay condition: 1 prints the drained line, and the file's value prints the
  // undrained one.
  rec->icp_drained_clay = 1;
  rec->tension_loading = 1;  // API not selected: no reduction factor
  std::vector<std::string> lines = Echo(*rec);
  EXPECT_TRUE(Contains(lines, "          - ICP/MTD (Imperial College of London)"));
  EXPECT_TRUE(Contains(lines, "              At User-Specified Critical Depth =     42.50 FT."));
  EXPECT_TRUE(Contains(lines, "            # Use Drained Condition for Clay"));
  EXPECT_FALSE(Contains(lines, "Long Pile"));
  EXPECT_FALSE(Contains(lines, "REDUCTION FACTOR"));

  rec = Read(kPipeInput);
  Select(*rec, {2, 7});
  rec->usace_critical_depth_method = 0;
  rec->load_transfer_method = 12;  // no such method: no line
  lines = Echo(*rec);
  EXPECT_TRUE(Contains(lines, "              10 to 20 Pile Diameter based on the Density"));
  EXPECT_TRUE(Contains(lines, "            # Use Undrained Condition for Clay"));
  const auto title = std::find(lines.begin(), lines.end(), "          METHOD FOR UNIT LOAD TRANSFERS :");
  ASSERT_NE(title, lines.end());
  // No method line is printed for the unknown number 12, so the sub-line directly follows the
  // title.
  EXPECT_EQ(*(title + 1), "            Unfactored Unit Side Friction and Unit Side Resistance are used.");
}

TEST(InputEcho, CptTableAndSiLoadTransferTable) {
  // English CPT data: cone resistance shown in ksf.
  std::string text = kPipeInput;
  // Turns on the sixth field of this 14-byte line.
  text.replace(text.find("2 1 1 0 1 0 0\n"), 14, "2 1 1 0 1 1 0\n");
  // Adds method 6 to FHWA, USACE and API (flags 1, 2 and 4), which activates the CPT table checked
  // below.
  text.replace(text.find("1 1 0 1 0 0 0 0 0\n"), 18, "1 1 0 1 0 1 0 0 0\n");
  const char* point2 = "0 40000 1500 750 1.2 20 0 1200";
  // Point 2 gets a qc of 7500 psf, printed as 7500 / 1000 = 0.750E+01 ksf.
  text.replace(text.find(point2), std::string(point2).size(), "0 40000 1500 750 1.2 20 7500 1200");
  auto rec = Read(text.c_str());
  ASSERT_EQ(rec->cpt_methods_active, 1);
  std::vector<std::string> lines = Echo(*rec);
  const auto heading = std::find(lines.begin(), lines.end(),
                                 "           DEPTH     PI      RATIO     CPT");
  ASSERT_NE(heading, lines.end());
  // The CPT heading starts three lines below a blank line.
  EXPECT_EQ(*(heading - 3), "");
  EXPECT_EQ(*(heading + 1), "            FT.      %                 KSF");
  EXPECT_EQ(*(heading + 2), "             0.00   0.00    15.00    0.000E+00");
  EXPECT_EQ(*(heading + 3), "            10.00  20.00     1.20    0.750E+01");
  EXPECT_DOUBLE_EQ(rec->cpt_qc[2], 7500);  // unchanged in the record

  // SI: z peak back in mm.
  rec = Read(kHPileInput);
  // The H-pile echo has no z peak table; load transfer method 1 brings it in.
  rec->load_transfer_method = 1;
  lines = Echo(*rec);
  const auto z = std::find(lines.begin(), lines.end(), "           DEPTH     Z PEAK      T RESIDUAL");
  ASSERT_NE(z, lines.end());
  // SI z peak values are shown in mm.
  EXPECT_EQ(*(z + 1), "              M.       MM.");
  EXPECT_EQ(*(z + 2), "             0.00     3.820 *       0.90 **");  // 0.01 x 1200 / 3.1416
  // The third point's entered z peak, 5, is printed unchanged without a marker.
  EXPECT_EQ(*(z + 4), "            30.00     5.000         0.00");
}

TEST(InputEcho, TitlesKeepTheirWidth) {
  auto rec = Read(kPipeInput);
  const std::vector<std::string> lines = Echo(*rec, false);
  ASSERT_GT(lines.size(), 12u);
  // Untrimmed: the description arrives padded to 70 characters (14 + 56) and the designer to 60
  // (11 + 49).
  EXPECT_EQ(lines[9], "          PIPE PILE TEST" + std::string(56, ' '));
  EXPECT_EQ(lines[10], "          DESIGNER   : A. DESIGNER" + std::string(49, ' '));
  // The blank after the colon is part of the title.
  EXPECT_EQ(lines[13], "          METHOD FOR UNIT LOAD TRANSFERS : ");

  // Bytes that are not text are shown escaped; a UTF-8 name stays.
  rec->project_description = std::string("PILE \x1B[31m\x01", 11) + std::string(61, ' ');
  rec->designer = "J. M\xC3\xBCLLER \xFF";
  const std::vector<std::string> damaged = Echo(*rec, false);
  // 17 escaped characters plus the 59 remaining blanks.
  EXPECT_EQ(damaged[9], "          PILE \\x1B[31m\\x01" + std::string(59, ' '));
  // The lone 0xFF byte is escaped, while the two-byte sequence in the name is printed as is.
  EXPECT_EQ(damaged[10], "          DESIGNER   : J. M\xC3\xBCLLER \\xFF");
}

}  // namespace
}  // namespace korva
