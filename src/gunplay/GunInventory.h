#pragma once
// Puts the starting gun (entry 0, a resource path) into the hands half a second into the run
// and records it as the default gun; desktop keys and the wheel cycle guns; draws the icons.
// Choices: an empty list logs "No guns in the inventory" and the hands stay empty; a switch to
// an index the list lacks ("2" with one gun) logs one line and changes nothing. Desktop keys,
// by the names the window feeds: "Up", "Down", "1", "2", and the wheel's "Mouse ScrollWheel"
// axis (assets/input.json); a held "Left Shift" holds switching.
#include <array>
#include <string>
#include <vector>

#include "core/audio.h"
#include "core/fields.h"
#include "core/object.h"
#include "core/resources.h"

namespace rs {

class Animator;
class SoundSource;

RS_ENUM(MenuStyle, horizontal, vertical);

class GunInventory : public Component {
public:
    Ref<Object> currentGun;
    Ref<Animator> currentHAndsAnimator;
    int currentGunCounter = 0;
    std::vector<std::string> gunsIHave;  // template paths; entry 0 is the starting gun
    std::vector<Texture> icons;          // "Weap_Icons/" + name + "_img", loaded at start
    float switchWeaponCooldown = 0;      // seconds since the last switch
    MenuStyle menuStyle = MenuStyle::horizontal;
    int spacing = 10;    // percent of the screen width or height
    Vec2 beginPosition;  // percent of screen width and height
    Vec2 size;           // percent of screen width and height
    Ref<SoundSource> weaponChanging;

    void onCreated() override;
    void frameTick() override;
    void guiPass() override;

    Routine Spawn(int index);
    Routine SpawnWeaponUponStart();
    Routine UpdateIconsFromResources();
    void Create_Weapon();
    void AssignHandsAnimator(Object& gun);
    void DeadMethod();

    float position_x(float v) const;
    float position_y(float v) const;
    float size_x(float v) const;
    float size_y(float v) const;
    Vec2 vec2(Vec2 v) const;

    static void fields(FieldList<GunInventory>& f) {
        RS_FIELD(f, gunsIHave);
        RS_FIELD(f, switchWeaponCooldown);
        RS_FIELD(f, menuStyle);
        RS_FIELD(f, spacing);
        RS_FIELD(f, beginPosition);
        RS_FIELD(f, size);
        RS_FIELD(f, weaponChanging);
        RS_OPERATION(f, DeadMethod);
    }

private:
    bool hasEntry(int index) const;  // logs the index the list lacks
    void poseCurrentGun();
};

}  // namespace rs
