// The exported entry point IKORVA.
#include "korva_api.h"

#include "driver.h"
#include "record.h"

#include <iostream>

extern "C" KORVA_EXPORT std::int32_t KORVA_CALL IKORVA(std::int32_t a, std::int32_t b) {
  if (a != 9) return korva::kStatusBadArgument;
  if (b != 11) return korva::kStatusStopped;
  // Nothing may escape across the library boundary: the driver reports its
  // own failures; anything else (out of memory) ends the run with status 3.
  try {
    korva::Console console{std::cout, std::cin};
    return korva::RunAnalysis(korva::TheRecord(), console);
  } catch (...) {
    try {
      std::cout << "\n *** KORVA RUN FAILED: INTERNAL ERROR\n" << std::flush;
    } catch (...) {
    }
    return korva::kStatusFailed;
  }
}
