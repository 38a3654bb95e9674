/*
 * Ties each component type of the small mechanisms to the name that content uses for it, one
 * registration per type; a new mechanism needs its header included here and its own line in the
 * list.
 */
#include "mechanisms/SmallMechanisms.h"

#include "engine/core/ComponentTypes.h"
#include "mechanisms/BoostChainArrow.h"
#include "mechanisms/Breakable.h"
#include "mechanisms/CollapseBridge.h"
#include "mechanisms/LadderMiddle.h"
#include "mechanisms/LaserPlatform.h"

namespace trio {

void RegisterSmallMechanismComponents() {
    ComponentTypes::Register<LaserPlatform>("LaserPlatform");
    ComponentTypes::Register<LaserBridge>("LaserBridge");
    ComponentTypes::Register<CollapseBridge>("CollapseBridge");
    ComponentTypes::Register<LadderMiddle>("LadderMiddle");
    ComponentTypes::Register<Breakable>("Breakable");
    ComponentTypes::Register<BoostChainArrow>("BoostChainArrow");
}

}  // namespace trio
