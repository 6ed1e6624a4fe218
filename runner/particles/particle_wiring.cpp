#include "runner/particles/particle_wiring.h"

#include "runner/builtins/standins/resource_counts.h"
#include "runner/draw/particle_element_draw.h"
#include "runner/gfx/matrix.h"
#include "runner/particles/particle_draw.h"
#include "runner/particles/particle_rooms.h"
#include "runner/particles/particle_shapes.h"
#include "runner/particles/particle_systems.h"
#include "runner/particles/particle_types.h"
#include "runner/particles/particle_update.h"
#include "runner/shell/particle_hooks.h"

void ParticleSystem_DrawElement(const CRoomLayer*, ParticleSystemElement* element) {
    const CParticleSystem* s = ParticleSystem_Get(element->systemId);
    if (!s || !s->automaticDraw) return;
    Matrix kept;
    GR_Matrix_Get(2, &kept);
    // T(-p) . S(element scale) . R(system angle + element angle) . T(p + element position); the
    // world matrix in force is replaced, not multiplied.
    Matrix t = Matrix_Identity(), sc = Matrix_Identity(), r, back = Matrix_Identity(), a, b, m;
    t.m[12] = -s->x;
    t.m[13] = -s->y;
    sc.m[0] = element->xScale;
    sc.m[5] = element->yScale;
    Matrix_BuildRotationZ(&r, s->angle + element->angle);
    back.m[12] = s->x + element->x;
    back.m[13] = s->y + element->y;
    Matrix_Multiply(&a, t, sc);
    Matrix_Multiply(&b, a, r);
    Matrix_Multiply(&m, b, back);
    GR_Matrix_Set(2, m);
    // Kept for emission in global space, which places new particles through the transform last drawn.
    ParticleSystem_SetMatrix(element->systemId, m.m);
    ParticleSystem_Draw(element->systemId, uint32_t(element->blend), element->alpha);
    GR_Matrix_Set(2, kept);
}

namespace {
// The game data's shape images are bound at every room start: always after the data is read, and
// again after a game change has read new data.
void ReattachAfterRoomStart() {
    ParticleSystem_BindShapeImages();
    ParticleSystem_ReattachAfterRoomStart();
}

ParticleHooks Hooks() {
    ParticleHooks h;
    h.updateAll = ParticleSystem_UpdateAll;
    h.applyDepthChanges = ParticleSystem_ApplyPendingDepths;
    h.depthChangesPending = ParticleSystem_DepthChangesPending;
    h.detachForRoomEnd = ParticleSystem_DetachForRoomEnd;
    h.reattachAfterRoomStart = ReattachAfterRoomStart;
    h.resetAll = ParticleSystem_ResetAll;
    h.createTextures = ParticleSystem_CreateShapeTextures;
    h.shutdown = ParticleSystem_Shutdown;
    return h;
}
bool Install() {
    ParticleHooks_Install(Hooks());
    Draw_InstallParticleElementDrawing(ParticleSystem_DrawElement);
    ResourceCounts_InstallParticles(ParticleSystem_Count, ParticleType_Count);
    return true;
}
const bool g_installed = Install();
}  // namespace

bool ParticleWiring_Installed() { return g_installed; }
