// The numbers of the capacity methods: the internal order that names each
// method's slot in the analysis record (current_method), and the input order
// of method_flags and load_transfer_method mapped onto it.
#pragma once

namespace korva {

// Internal method numbers (current_method).
enum MethodNumber {
  kFhwa = 1,
  kUsace = 2,
  kLambda = 3,
  kApi = 4,
  kNgi = 5,
  kIcp = 6,
  kFugro = 7,
  kUwa = 8,
  kGeneral = 9,
};

// Internal number of the method that method_flags / load_transfer_method
// entry `input_number` (1 FHWA, ..., 4 API, 5 GENERAL, 6 NGI, ..., 9 UWA)
// names; 0 for anything else.
constexpr int InternalMethodNumber(int input_number) {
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

}  // namespace korva
