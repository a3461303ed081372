#include "capacity_methods.h"

#include "api.h"
#include "capacity.h"
#include "fhwa_usace_lambda.h"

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

bool MethodImplemented(int method) {
  return method == kFhwa || method == kUsace || method == kLambda || method == kApi ||
         method == kGeneral;
}

// ----------------------------------------------------------------------------
// Hooks of the methods that are not built yet. Each leaves its slot at zero
// unit values so that the common summation, which the driver runs for
// methods 1 to 3 in every pass, sees well-defined numbers; the driver prints
// no table for them (MethodImplemented).

namespace {

void ClearSideFriction(AnalysisRecord& r, int method) {
  for (int i = 0; i <= kMaxSegments; ++i) {
    r.segment_friction[method][i] = {0, 0};
    r.plug_friction[method][i] = {0, 0};
  }
  NodeSideResistance(r, method, false);
}

}  // namespace

void NgiSideFriction(AnalysisRecord& r) { ClearSideFriction(r, kNgi); }
void IcpSideFriction(AnalysisRecord& r) { ClearSideFriction(r, kIcp); }
void FugroSideFriction(AnalysisRecord& r) { ClearSideFriction(r, kFugro); }
void UwaSideFriction(AnalysisRecord& r) { ClearSideFriction(r, kUwa); }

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
    case kGeneral:
      break;  // the user's values, set by GeneralMethodSetup
    default:
      // The CPT methods: not built yet.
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
  // The CPT methods (NGI, ICP, Fugro, UWA) replace this, for a pile whose
  // end-section inside diameter exceeds 1e-4, by the cone resistance of the
  // segment when they are built.
  return r.segment_bearing[method][i][end];
}

}  // namespace korva
