// The choice of method: side friction, end bearing, annulus resistance and
// plug friction by method number.
#include "method_dispatch.h"

#include "api.h"
#include "cpt_methods.h"
#include "fhwa_usace_lambda.h"
#include "general_method.h"
#include "method_numbers.h"

namespace korva {

namespace {

// Unit end bearing (top, bottom) of segment i into segment_bearing[method][i].
void SegmentBearing(AnalysisRecord& r, int method, int i) {
  // Lambda and API share one API routine that takes the method number, and the four CPT methods
  // share one routine the same way.
  switch (method) {
    case kFhwa:
      FhwaSegmentBearing(r, i);
      break;
    case kUsace:
      UsaceSegmentBearing(r, i);
      break;
    case kLambda:
    case kApi:
      ApiSegmentBearing(r, method, i);
      break;
    case kNgi:
    case kIcp:
    case kFugro:
    case kUwa:
      CptSegmentBearing(r, method, i);
      break;
    case kGeneral:
      GeneralSegmentBearing(r, i);
      break;
    default:
      // A number that names no method gets a zero pair, so the tip inputs copied from this slot
      // are 0 rather than whatever the slot held.
      r.segment_bearing[method][i] = {0, 0};
      break;
  }
}

// This range test holds only while NGI, ICP, Fugro and UWA keep the consecutive numbers 5 to 8.
bool CptMethod(int method) { return method >= kNgi && method <= kUwa; }

}  // namespace

void SideFriction(AnalysisRecord& r, int method) {
  switch (method) {
    case kFhwa: FhwaSideFriction(r); break;
    case kUsace: UsaceSideFriction(r); break;
    case kLambda: LambdaSideFriction(r); break;
    case kApi: ApiSideFriction(r); break;
    case kNgi: NgiSideFriction(r); break;
    case kIcp: IcpSideFriction(r); break;
    case kFugro: FugroSideFriction(r); break;
    case kUwa: UwaSideFriction(r); break;
    // GENERAL lands here as well, so its slots keep whatever GeneralMethodSetup wrote.
    default: break;
  }
}

TipInputs MethodTipInputs(AnalysisRecord& r, int method) {
  TipInputs inputs;
  const bool api_style_plug = method == kLambda || method == kApi || method == kGeneral;
  for (int i = 1; i <= r.segment_count; ++i) {
    // This must run before the reads below, which take the pair it has just stored in
    // segment_bearing.
    SegmentBearing(r, method, i);
    inputs.unit_end_bearing[i] = r.segment_bearing[method][i];
    for (int end = 0; end < 2; ++end) {
      // The index end is 0 for the segment top and 1 for its bottom, as in every segment pair.
      inputs.annulus_resistance[i][end] = CptMethod(method) ? CptAnnulusUnitResistance(r, method, i, end)
                                                            : r.segment_bearing[method][i][end];
    }
    inputs.plug_friction[i] =
        api_style_plug ? ApiStylePlugFriction(r, i, method == kApi) : r.plug_friction[method][i];
  }
  // ICP/MTD: the plugged tip bears at least what the annulus bears.
  inputs.gross_at_least_annulus = method == kIcp;
  return inputs;
}

void CapacitySummation(AnalysisRecord& r, int method) {
  TipSummation(r, method, MethodTipInputs(r, method));
}

}  // namespace korva
