// libFuzzer entry: each input is played as a sequence of plugMain calls against the
// linked plug-in in real GL contexts (fuzz_session.h says what is checked).
//   build-asan/tests/fuzz/fuzz_plugmain tests/fuzz/corpus   (scripts/fuzz.sh runs it)
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz_session.h"

namespace {

fxfuzz::FuzzSession& session() {
    static fxfuzz::FuzzSession instance;
    return instance;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The shader clock follows the host's time, so an input replays the same frames and
    // host times reach the shaders.
    setenv("FX_DEMO_CLOCK", "1", 1);
    session();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fxfuzz::FuzzInput input(data, size);
    session().play(input);
    return 0;
}
