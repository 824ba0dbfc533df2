#include "run/RunComponents.h"

#include "core/fields.h"
#include "run/Enemy.h"
#include "run/GameController.h"
#include "run/Level.h"
#include "run/MovementKit.h"
#include "run/PlayerController.h"
#include "run/TouchLookDrag.h"
#include "run/TouchLookTurn.h"

namespace rs {

void registerRunComponents(ComponentRegistry& registry) {
    registry.add<GameController>("GameController");
    registry.add<Level>("Level");
    registry.add<PlayerController>("PlayerController");
    registry.add<Enemy>("Enemy");
    registry.add<TouchLookDrag>("TouchLookDrag");
    registry.add<TouchLookTurn>("TouchLookTurn");
    registry.add<MovementKit>("MovementKit");
}

}  // namespace rs
