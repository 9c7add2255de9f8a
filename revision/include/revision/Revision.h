// Which revision of the plant description this build carries. The earlier revision
// differs in a few declarations, couplings and the drawing; everything else is shared.
#pragma once

#ifndef VERDANE_EARLIER_REVISION
#error "VERDANE_EARLIER_REVISION must be defined by the build"
#endif

namespace verdane {

inline constexpr bool kEarlierRevision = VERDANE_EARLIER_REVISION != 0;

}  // namespace verdane
