#include "capacity_methods.h"

#include "api.h"
#include "capacity.h"
#include "cpt_methods.h"
#include "fhwa_usace_lambda.h"
#include "general_method.h"

namespace korva {

int InternalMethodNumber(int input_number) {
  switch (input_number) {
    case 1: return kFhwa;
    case 2: return kUsace;
    case 3: return kLambda;
    case 4: return kApi;
    case 5: return kGeneral;
    case 6: return kNgi;
    case 7: return kIcp;
    case 8: return kFugro;
    case 9: return kUwa;
    default: return 0;
  }
}

// ----------------------------------------------------------------------------

void SegmentBearing(AnalysisRecord& r, int method, int i) {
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
      r.segment_bearing[method][i] = {0, 0};
      break;
  }
}

std::array<double, 2> PlugFrictionForSummation(const AnalysisRecord& r, int method, int i) {
  if (method == kLambda || method == kApi || method == kGeneral) {
    return ApiStylePlugFriction(r, method, i);
  }
  return r.plug_friction[method][i];
}

double AnnulusUnitResistance(const AnalysisRecord& r, int method, int i, int end) {
  if (method >= kNgi && method <= kUwa) return CptAnnulusUnitResistance(r, method, i, end);
  return r.segment_bearing[method][i][end];
}

}  // namespace korva
