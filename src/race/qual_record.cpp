/*
 * Holds the shared qualifying record and resets it, stopping both views' car animations first.
 */
#include "race/qual_record.h"

#include "caranim/car_animator.h"

namespace kv {

QualSimulatorRecord objQual;

void resetQualRecord() {
  for (auto* view : {&objQual.QualSetupObj, &objQual.QualRunObj})
    if (view->carAnim) view->carAnim->cancelMovers();
  objQual = QualSimulatorRecord{};
}

}  // namespace kv
