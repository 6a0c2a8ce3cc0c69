#include "ffgl/gl_objects.h"

namespace ffglex {
namespace {
std::atomic<int> gLive[static_cast<int>(GlKind::Count)];
}

int liveGlObjects(GlKind kind) { return gLive[static_cast<int>(kind)].load(); }
void countGlObject(GlKind kind, int delta) { gLive[static_cast<int>(kind)] += delta; }

}  // namespace ffglex
