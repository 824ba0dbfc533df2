#pragma once
// An icon on the minimap for its object, present exactly while the component is active (live).
// Destroying the component removes the icon. The minimap draws every icon of icons(); the
// shape tells enemies (dots), ammunition (squares) and first aid (crosses) apart.
#include <vector>

#include "core/fields.h"
#include "core/object.h"
#include "core/ui.h"

namespace rs {

class MiniMapComponent : public Component {
public:
    Color color{1, 0.2f, 0.2f, 1};
    float iconSize = 6;  // layout pixels (ui::scale)
    MapIconShape shape = MapIconShape::Dot;

    ~MiniMapComponent() override;
    void onEnabled() override;
    void onDisabled() override;

    static const std::vector<MiniMapComponent*>& icons();

    static void fields(FieldList<MiniMapComponent>& f) {
        RS_FIELD(f, color);
        RS_FIELD(f, iconSize);
        RS_FIELD(f, shape);
    }
};

}  // namespace rs
