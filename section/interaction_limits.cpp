#include "section/section_model.h"

namespace korven {

InteractionLimits ComputeLimits(SectionModel&, double) { return {}; }
double PlainConcreteMoment(SectionModel&, double) { return 0.0; }
DesignCase ClassifyCase(double, double, const InteractionLimits&) { return kNoSteelNeeded; }

}  // namespace korven
