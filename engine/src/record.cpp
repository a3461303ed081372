// The one static analysis record.
#include "record.h"

namespace korva {

AnalysisRecord& TheRecord() {
  static AnalysisRecord record;
  return record;
}

}  // namespace korva
