/*
 * Swaps the weapon in the hands through timed routines and draws the weapon icons. onCreated
 * starts two routines, one loading the icons and one leading to Spawn(0); afterwards frameTick
 * polls the input through Create_Weapon, which starts Spawn for the chosen index. Spawn gives the
 * old weapon time for its change animation, destroys it, creates the new one under this object and
 * poses it.
 */
#include "gunplay/GunInventory.h"

#include "core/animator.h"
#include "core/audio.h"
#include "core/input.h"
#include "core/log.h"
#include "core/render.h"
#include "core/scene.h"
#include "core/time.h"
#include "core/ui.h"
#include "gunplay/GunScript.h"
#include "run/GameController.h"

namespace rs {

namespace {
constexpr int kDefaultLayer = 0;  // "Default" is layer 0 in every project

void setLayerInTree(Object& o, int layer) {
    o.layer = layer;
    for (Object* child : o.children()) setLayerInTree(*child, layer);
}

bool contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}
}  // namespace

void GunInventory::onCreated() {
    startRoutine(UpdateIconsFromResources());
    startRoutine(SpawnWeaponUponStart());
    if (gunsIHave.empty()) logLine("No guns in the inventory");
}

Routine GunInventory::SpawnWeaponUponStart() {
    co_await waitSeconds(0.5f);
    // onCreated has already logged an empty list; without this test hasEntry would log a second
    // line.
    if (!gunsIHave.empty()) startRoutine(Spawn(0));
}

Routine GunInventory::UpdateIconsFromResources() {
    co_await waitEndOfFrame();
    // Sized to the list first, so an icon and its gun share an index; until then icons is empty
    // and guiPass draws none.
    icons.assign(gunsIHave.size(), Texture{});
    for (std::size_t i = 0; i < gunsIHave.size(); ++i)
        icons[i] = loadTexture("Weap_Icons/" + gunsIHave[i] + "_img");
}

Routine GunInventory::Spawn(int index) {
    if (!hasEntry(index)) co_return;
    if (weaponChanging)
        weaponChanging->play();
    else
        logLine("Missing Weapon Changing music clip.");
    bool replace = true;
    if (currentGun) {
        std::string name = currentGun->name;
        if (contains(name, "Gun")) {
            if (currentHAndsAnimator) currentHAndsAnimator->setBool("changingWeapon", true);
            co_await waitSeconds(0.8f);
        } else if (contains(name, "Sword")) {
            // A sword's flag is lowered after 0.25 seconds and the swap comes at 0.85; a gun is
            // swapped at 0.8 with the flag still raised.
            if (currentHAndsAnimator) currentHAndsAnimator->setBool("changingWeapon", true);
            co_await waitSeconds(0.25f);
            if (currentHAndsAnimator) currentHAndsAnimator->setBool("changingWeapon", false);
            co_await waitSeconds(0.6f);
        } else {
            replace = false;  // neither a gun nor a sword: it stays in the hands
        }
    }
    if (replace) {
        // Other code can run during the waits above, so the reference is tested again. If the new
        // template does not load, the hands stay empty.
        if (currentGun) destroy(*currentGun);
        currentGun = nullptr;
        if (Template t = loadTemplate(gunsIHave[static_cast<std::size_t>(index)])) {
            Object& gun = spawn(t, &object());
            currentGun = gun;
            AssignHandsAnimator(gun);
        }
    }
    poseCurrentGun();
}

bool GunInventory::hasEntry(int index) const {
    if (index >= 0 && index < static_cast<int>(gunsIHave.size())) return true;
    logLine("No gun at inventory index " + std::to_string(index));
    return false;
}

// Ends each Spawn that passes the index check, even when the old weapon was kept, so DefaultGun
// follows later switches as well as the starting gun.
void GunInventory::poseCurrentGun() {
    if (!currentGun) return;
    setLayerInTree(*currentGun, kDefaultLayer);
    currentGun->setLocalPosition({-0.2f, -0.3f, 1.0f});
    currentGun->setLocalRotation(Quat::euler(-1, 10, 0));
    if (GameController::instance) GameController::instance->DefaultGun = currentGun;
}

void GunInventory::AssignHandsAnimator(Object& gun) {
    if (!contains(gun.name, "Gun")) return;
    if (GunScript* script = gun.component<GunScript>())
        currentHAndsAnimator = script->handsAnimator;
}

// The gun is an object of its own: destroying this component alone would leave it in the hands.
void GunInventory::DeadMethod() {
    if (currentGun) destroy(*currentGun);
    destroy(*this);
}

void GunInventory::frameTick() {
    // Time also counts while Left Shift is held, so a switch may follow its release at once. The
    // 1.2 seconds outlast Spawn's longest wait, 0.25 + 0.6 = 0.85.
    switchWeaponCooldown += frameDelta();
    if (switchWeaponCooldown > 1.2f && !input::key("Left Shift")) Create_Weapon();
}

void GunInventory::Create_Weapon() {
    int count = static_cast<int>(gunsIHave.size());
    // Must come before the remainder below, which would divide by zero.
    if (count == 0) return;
    float wheel = input::axis("Mouse ScrollWheel");
    auto select = [this](int index) {
        // A key for a gun the list lacks changes nothing: no counter, no sound, no hiding.
        if (!hasEntry(index)) return;
        switchWeaponCooldown = 0;
        currentGunCounter = index;
        startRoutine(Spawn(index));
    };
    // Both directions wrap round: with three guns, Up from 2 gives (2 + 1) % 3 = 0 and Down from 0
    // gives 2.
    if (input::keyPressed("Up") || wheel > 0) select((currentGunCounter + 1) % count);
    if (input::keyPressed("Down") || wheel < 0)
        select(currentGunCounter - 1 < 0 ? count - 1 : currentGunCounter - 1);
    if (input::keyPressed("1") && currentGunCounter != 0) select(0);
    if (input::keyPressed("2") && currentGunCounter != 1) select(1);
}

// Percent to pixels: 10 on a screen 1920 wide gives 192.
float GunInventory::position_x(float v) const {
    return v * static_cast<float>(render::screenWidth()) / 100;
}
float GunInventory::position_y(float v) const {
    return v * static_cast<float>(render::screenHeight()) / 100;
}
float GunInventory::size_x(float v) const {
    return position_x(v);
}
float GunInventory::size_y(float v) const {
    return position_y(v);
}
Vec2 GunInventory::vec2(Vec2 v) const {
    return {position_x(v.x), position_y(v.y)};
}

void GunInventory::guiPass() {
    if (!currentGun) return;
    const std::string& full = currentGun->name;
    // Copies are named after their template plus a 7-character suffix.
    std::string held = full.size() >= 7 ? full.substr(0, full.size() - 7) : std::string();
    Vec2 p = vec2(beginPosition), s = vec2(size);
    for (std::size_t i = 0; i < gunsIHave.size() && i < icons.size(); ++i) {
        bool selected = held == gunsIHave[i];
        float k = static_cast<float>(i);
        Rect r;
        if (menuStyle == MenuStyle::horizontal) {
            float d = position_x(static_cast<float>(spacing));
            // The selected icon fills its cell; the others are inset by 10 pixels on each side, so
            // a 100 by 100 cell holds an 80 by 80 icon.
            r = selected ? Rect{p.x + d * k, p.y, s.x, s.y}
                         : Rect{p.x + d * k + 10, p.y + 10, s.x - 20, s.y - 20};
        } else if (menuStyle == MenuStyle::vertical) {
            float d = position_y(static_cast<float>(spacing));
            r = selected ? Rect{p.x, p.y + d * k, s.x, s.y}
                         : Rect{p.x + 10, p.y + 10 + d * k, s.x - 20, s.y - 20};
        } else {
            return;
        }
        if (icons[i]) gui::drawTexture(r, icons[i]);
    }
}

}  // namespace rs
