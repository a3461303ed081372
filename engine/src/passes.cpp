// The two capacity passes in report order.
#include "passes.h"

#include "capacity.h"
#include "general_method.h"
#include "method_dispatch.h"
#include "method_numbers.h"
#include "settlement.h"
#include "soilprofile.h"
#include "tables.h"

namespace korva {

namespace {

void Summation(AnalysisRecord& r, int method) {
  r.current_method = method;
  CapacitySummation(r, method);
  FinishNodeCapacity(r, method);
}

void PrintIfSelected(AnalysisRecord& r, int input_number, std::ostream& report, std::ostream& plot) {
  int method = InternalMethodNumber(input_number);
  if (r.method_flags[input_number] == 1) {
    PrintCapacityTable(r, method, report, plot);
  }
}

}  // namespace

void ComputeMethod(AnalysisRecord& r, int method) {
  r.current_method = method;
  SideFriction(r, method);
  Summation(r, method);
}

void CapacityPasses(AnalysisRecord& r, std::ostream& report, std::ostream& plot) {
  r.record9_value2 = 0;
  // Every run starts from empty method slots. The summation at the start of
  // the first pass works on the FHWA, USACE and Revised Lambda values held so
  // far, and the FHWA sand rule reads the tip state it leaves: values left
  // by an earlier run in the same loaded engine must not reach this one.
  for (int m = 1; m <= kMethodCount; ++m) {
    r.segment_friction[m] = {};
    r.plug_friction[m] = {};
    r.segment_bearing[m] = {};
    r.tip_state[m] = {};
    r.method_computed[m] = 0;
  }
  r.load_settlement_skipped = 0;
  // The methods write their messages to the report while the passes run.
  struct MethodReport {
    AnalysisRecord& r;
    ~MethodReport() { r.method_report = nullptr; }
  } method_report{r};
  r.method_report = &report;
  r.node_count = NodeCount(r);
  for (int pass = 1; pass <= 2; ++pass) {
    r.capacity_pass = pass;
    BuildSegmentProperties(r);
    for (int method = kFhwa; method <= kLambda; ++method) Summation(r, method);
    if (pass == 1) WritePlotHeader(r, PlotTableCount(r), plot);
    r.current_method = kGeneral;
    GeneralMethodSetup(r);
    if (r.tension_loading == 1) {
      Summation(r, kGeneral);  // the pile's weight takes the place of the tip
    } else {
      FinishNodeCapacity(r, kGeneral);
    }

    if (pass == 1) {
      PrintIfSelected(r, 5, report, plot);
      for (int method = kFhwa; method <= kLambda; ++method) ComputeMethod(r, method);
      for (int input_number = 1; input_number <= 3; ++input_number) {
        PrintIfSelected(r, input_number, report, plot);
      }
    } else {
      ComputeMethod(r, kApi);
      PrintIfSelected(r, 4, report, plot);
      if (r.cpt_methods_active == 1) {
        for (int input_number = 6; input_number <= 9; ++input_number) {
          ComputeMethod(r, InternalMethodNumber(input_number));
          PrintIfSelected(r, input_number, report, plot);
        }
      }
      LoadTransferStage(r, report, plot);
    }
  }
}

}  // namespace korva
