// A thousand creates and deletes through Verdane.pqx, loaded by name as a host loads it:
// each builds the whole tree and drawing without a report, and the memory the process holds
// stays flat. In the asan preset LeakSanitizer checks at exit that nothing leaked.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "exports/Exports.h"
#include "zvqe/ZVQEModel.h"

namespace verdane::testing {
namespace {

long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// What a thousand cycles may add to the resident memory: a kilobyte a cycle, or four under
// AddressSanitizer, whose allocator goes on settling for a while after the warm-up (its
// LeakSanitizer finds smaller leaks).
#if defined(__SANITIZE_ADDRESS__)
constexpr long kSlack = 4 << 20;
#else
constexpr long kSlack = 1 << 20;
#endif

int g_reports = 0;

void ZVQE_CALLBACK Count(int, const char*, const char*, const char*, int, char* full_name) {
  ++g_reports;
  std::free(full_name);
}

TEST(CycleTest, AThousandCreatesAndDeletesHoldNoMoreMemory) {
  void* library = dlopen(VERDANE_PLUGIN, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  const auto create =
      reinterpret_cast<exports::RootModelCreate>(dlsym(library, "_ZVQERootModelCreate"));
  const auto destroy = reinterpret_cast<exports::Action>(dlsym(library, "_ZVQERootModelDelete"));
  auto* const root = static_cast<ZVQEModelClass**>(dlsym(library, "_ZVQERootModel"));
  auto* const drawing = static_cast<void**>(dlsym(library, "_GraphRootModel"));
  ASSERT_TRUE(create && destroy && root && drawing);

  auto cycle = [&] {
    create(&Count);
    const bool built = *root != nullptr && *drawing != nullptr;
    destroy();
    return built && *root == nullptr;
  };
  // The allocator's caches, and under AddressSanitizer its quarantine of freed blocks,
  // fill first: the warm-up lasts until a round of cycles no longer makes the process grow.
  for (int round = 0; round < 40; ++round) {
    const long start = ResidentBytes();
    for (int i = 0; i < 25; ++i) ASSERT_TRUE(cycle());
    if (ResidentBytes() - start < kSlack / 8) break;
  }
  const long before = ResidentBytes();
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(cycle()) << "cycle " << i;
  EXPECT_LT(ResidentBytes() - before, kSlack);
  EXPECT_EQ(g_reports, 0);
  dlclose(library);
}

}  // namespace
}  // namespace verdane::testing
