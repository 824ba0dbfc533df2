#pragma once
// Where the last blow came from, told on the screen: of four markers at the edges (left,
// right, top for ahead, bottom for behind), the one on the side of the blow's origin as seen
// from the view shows and fades out over showSeconds. The side is taken on the ground plane,
// so looking up or down does not change it; an origin as far ahead as it is to one side
// counts as that side. Each marker keeps its scene colour; only its opacity changes.
#include <array>

#include "character/Health.h"
#include "core/fields.h"
#include "core/object.h"
#include "core/ui.h"

namespace rs {

class HurtMarker : public Component {
public:
    Ref<Health> playerHealth;
    Ref<Object> view;  // whose facing decides the side: the player's camera
    Ref<Image> left;
    Ref<Image> right;
    Ref<Image> ahead;
    Ref<Image> behind;
    float showSeconds = 1.0f;  // a marker's life after a blow, > 0

    static void fields(FieldList<HurtMarker>& f) {
        RS_FIELD(f, playerHealth, Need::Required);
        RS_FIELD(f, view, Need::Required);
        RS_FIELD(f, left);
        RS_FIELD(f, right);
        RS_FIELD(f, ahead);
        RS_FIELD(f, behind);
        RS_FIELD(f, showSeconds, AtLeast{0.0f});
    }

    enum class Side { None, Left, Right, Ahead, Behind };

    void onStarted() override;
    void frameTick() override;

    // The side a blow from `origin` comes from, as seen from the view now.
    Side sideOf(Vec3 origin) const;
    Side showing() const { return showing_; }

private:
    std::array<Image*, 4> markers() const;
    void show(Side side, float strength);

    std::array<float, 4> opacity_{};  // each marker's scene opacity, its full strength
    Side showing_ = Side::None;
};

}  // namespace rs
