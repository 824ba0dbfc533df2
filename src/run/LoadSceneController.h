#pragma once
// The loading screen: half a second of scaled time after it starts (so a paused game never
// gets past it), the run scene loads in the background beside it; the run unloads this
// scene when it starts. Meanwhile the optional progress bar's fill follows that load.
#include <memory>

#include "core/fields.h"
#include "core/object.h"
#include "core/scene.h"
#include "core/ui.h"

namespace rs {

class LoadSceneController : public Component {
public:
    Ref<Image> progressBar;  // editor-set; its fill amount shows the load, 0 to 1

    void onStarted() override;
    void frameTick() override;

    static void fields(FieldList<LoadSceneController>& f) { RS_FIELD(f, progressBar); }

private:
    Routine loadRun();
    std::shared_ptr<const scenes::LoadProgress> load_;
};

}  // namespace rs
