#include "section/section_model.h"

namespace korven {

void MirrorSection(SectionModel& m) { m.mu = -m.mu; }
RatioResult RatioSearch(SectionModel&) { return {}; }

}  // namespace korven
