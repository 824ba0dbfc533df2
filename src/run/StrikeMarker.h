#pragma once
// The hit marker of an enemy's strike: the edge of the screen on the side the strike came from
// (ahead, right, behind or left of the view) lights up and fades out over `showSeconds` of
// game time. Each side is one UI object of the scene data; a second strike from the same side
// lights it afresh. Strikes reach it from the enemy that deals them, through strikeFrom().
#include <array>
#include <vector>

#include "core/fields.h"
#include "core/object.h"

namespace rs {

enum class StrikeSide { Ahead, Right, Behind, Left };

class StrikeMarker : public Component {
public:
    Ref<Object> ahead, right, behind, left;  // each with an Image; hidden while unlit
    float showSeconds = 0.6f;                // game seconds from a strike to dark
    float aheadDegrees = 45;  // a strike within this turn of the view comes from ahead

    // What a side shows: the last strike from it, while it is lit.
    struct Lit {
        Ref<Object> striker;  // the enemy that struck
        double at = -1;       // game time of the strike; below 0 while never lit
    };
    std::array<Lit, 4> lit;  // by StrikeSide

    // Every live marker lights the side `striker` stands on.
    static void strikeFrom(Object& striker);
    // The side of the view `point` lies on.
    StrikeSide sideOf(Vec3 point) const;

    ~StrikeMarker() override;
    void onEnabled() override;
    void onDisabled() override;
    void onStarted() override;
    void frameTick() override;

    static void fields(FieldList<StrikeMarker>& f) {
        RS_FIELD(f, ahead, Need::Required);
        RS_FIELD(f, right, Need::Required);
        RS_FIELD(f, behind, Need::Required);
        RS_FIELD(f, left, Need::Required);
        RS_FIELD(f, showSeconds, AtLeast{0.0f});
        RS_FIELD(f, aheadDegrees, Within{0.0f, 90.0f});
    }

private:
    Object* sideObject(StrikeSide side) const;
    void strike(Object& striker);
    static std::vector<StrikeMarker*>& live();
};

}  // namespace rs
