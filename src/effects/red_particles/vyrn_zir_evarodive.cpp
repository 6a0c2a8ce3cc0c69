#include "effects/red_particles/vyrn_zir_evarodive.h"

#include <embedded_shaders.h>

namespace fx {

VYRN_ZirEvarodive::VYRN_ZirEvarodive() {
    config().motion = true;
    EnablePre(1920, 384);
    configure(glsl::zir_evarodive_body, true, 7, 0);
}

}  // namespace fx
