// How often the test binary's global operator new has been called.
#pragma once

namespace verdane::testing {

unsigned long OperatorNewCalls();

}  // namespace verdane::testing
