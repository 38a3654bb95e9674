/*
 * Registers a callback that builds the autoPlay record from two independent lookups, the booth's
 * singleton and the scene's script, so either half can be null while the other is filled.
 */
#include "app/AutoPlayDump.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "interface/AutoActions.h"
#include "interface/ExhibitorBooth.h"

namespace trio {

namespace {

Json Booth() {
    const ExhibitorBooth* booth = ExhibitorBooth::Instance();
    if (!booth) return nullptr;
    return {{"state", std::string(EnumName(booth->boothState))},
            {"idle", booth->IdleTime()},
            {"demoLevel", booth->demoLevel}};
}

Json Script(Engine& engine) {
    const AutoActions* script = engine.FindObjectOfType<AutoActions>(true);
    if (!script) return nullptr;
    Json action = nullptr;
    Json wait = nullptr;
    // The index into Actions is used only while a step is still waiting; once the script is
    // finished or handed over, currentAction may no longer name a step, so action and wait stay
    // null.
    if (!script->Finished() && !script->HandedOver()) {
        const AutoAction& step = script->Actions[static_cast<size_t>(script->currentAction)];
        action = std::string(EnumName(step.autoAction));
        wait = step.waitBeforeAction;
    }
    return {{"playing", script->isActiveAndEnabled()},
            {"currentAction", script->currentAction},
            {"steps", script->Actions.size()},
            {"action", action},
            {"wait", wait},
            {"finished", script->Finished()},
            {"handedOver", script->HandedOver()}};
}

}  // namespace

void AddAutoPlaySection(StateDump& dump, Engine& engine) {
    // The callback keeps a reference to the engine, which must outlive every call of it.
    dump.Add("autoPlay", [&engine] { return Json{{"booth", Booth()}, {"script", Script(engine)}}; });
}

}  // namespace trio
