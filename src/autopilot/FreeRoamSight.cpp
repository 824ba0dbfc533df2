#include "autopilot/FreeRoamSight.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "character/ChangingGun.h"
#include "character/Health.h"
#include "character/PhysicsFirstPersonController.h"
#include "character/WeaponAmmo.h"
#include "core/render.h"
#include "core/scene.h"
#include "enemy/EnemyAI.h"
#include "enemy/EnemyHealth.h"
#include "props/ArmoredBox.h"
#include "props/FirstAidKit.h"

namespace rs {

namespace {

void lookAtWeapons(const ChangingGun& guns, FreeRoamSeen& seen) {
    for (const auto& entry : guns.EntAnimList) {
        const Object* model = entry.gameObjForAnimator.get();
        const WeaponAmmo* ammo = model ? model->component<WeaponAmmo>() : nullptr;
        if (entry.buttonName.empty() || !ammo) continue;
        // The index is the list's size before the push, so it counts only the entries kept: if the
        // first is skipped and the second is in hand, inHand is 0.
        if (entry.buttonName == guns.CurrentAnimator.buttonName)
            seen.inHand = static_cast<int>(seen.weapons.size());
        seen.weapons.push_back({entry.animationName, entry.buttonName, ammo->bulletCount,
                                ammo->Magazine, ammo->Unlimited});
    }
    seen.switching = guns.changeAnimation;
}

// What the sight keeps between looks: the weapon switchers and pickups among the scene's
// objects and the enemies of the list of live enemy healths, each in the scene's creation
// order, as a search of the scene would find them. They are gathered again only when the
// scene's objects or that list changed, and then without searching the components of an
// object searched before: most frames create and destroy nothing, and searching every
// component of every object each frame was most of what a headless free-roam frame cost.
// What is destroyed reads empty through its handle; what is deactivated is skipped when read.
// (A component added to an object searched before is not seen; none of these is added at
// run time.)
struct Kept {
    enum : std::uint8_t { kSwitcher = 1, kAmmoBox = 2, kAidKit = 4 };
    struct Held {
        std::uint8_t kinds = 0;
        std::size_t order = 0;  // place among the scene's objects
    };
    struct Enemy {
        Ref<EnemyHealth> health;
        Ref<EnemyAI> ai;  // empty for an enemy without AI
        std::size_t order = 0;
    };
    std::size_t objectCount = 0;
    Ref<Object> newest;  // the scene's last object at the last gathering
    // What each object of the scene held at the last gathering, by its handle's slot and
    // generation (a new object may take over a destroyed one's address, never its handle).
    std::unordered_map<std::uint64_t, Held> holds, held;
    std::vector<Ref<ChangingGun>> switchers;
    std::vector<Ref<ArmoredBox>> ammoBoxes;
    std::vector<Ref<FirstAidKit>> aidKits;
    std::vector<Ref<EnemyHealth>> listed;  // the live list as last read
    std::vector<Enemy> enemies;

    static std::uint64_t key(const Object& o) {
        return std::uint64_t{o.lifeSlot()} << 32 | o.lifeGeneration();
    }
    static std::uint8_t kindsOf(const Object& o) {
        return (o.component<ChangingGun>() ? kSwitcher : 0) |
               (o.component<ArmoredBox>() ? kAmmoBox : 0) |
               (o.component<FirstAidKit>() ? kAidKit : 0);
    }

    void refresh() {
        bool objectsChanged = gatherObjects();
        if (!objectsChanged && listed == EnemyHealth::live) return;
        listed = EnemyHealth::live;
        enemies.clear();
        // Only this scene's: another engine's enemies may be on the list too.
        for (const Ref<EnemyHealth>& h : listed)
            if (h)
                if (auto it = holds.find(key(h->object())); it != holds.end())
                    enemies.push_back({h, h->component<EnemyAI>(), it->second.order});
        std::stable_sort(enemies.begin(), enemies.end(),
                         [](const Enemy& a, const Enemy& b) { return a.order < b.order; });
    }

    // New objects join at the end, so the same count and the same last object (a handle, not
    // an address) mean the same objects.
    bool gatherObjects() {
        const std::vector<Object*>& objects = sceneObjects();
        Object* last = objects.empty() ? nullptr : objects.back();
        if (objects.size() == objectCount && newest.get() == last) return false;
        objectCount = objects.size();
        newest = Ref<Object>(last);
        switchers.clear();
        ammoBoxes.clear();
        aidKits.clear();
        held.swap(holds);
        holds.clear();
        for (std::size_t i = 0; i < objects.size(); ++i) {
            Object* o = objects[i];
            auto before = held.find(key(*o));
            std::uint8_t kinds = before != held.end() ? before->second.kinds : kindsOf(*o);
            holds.emplace(key(*o), Held{kinds, i});
            if (kinds & kSwitcher)
                for (ChangingGun* c : o->components<ChangingGun>()) switchers.emplace_back(c);
            if (kinds & kAmmoBox)
                for (ArmoredBox* b : o->components<ArmoredBox>()) ammoBoxes.emplace_back(b);
            if (kinds & kAidKit)
                for (FirstAidKit* k : o->components<FirstAidKit>()) aidKits.emplace_back(k);
        }
        return true;
    }
};

bool shown(const Component* c) {
    return c && c->object().isActiveInTree();
}

}  // namespace

FreeRoamProbe freeRoamSight() {
    auto kept = std::make_shared<Kept>();
    return [kept] {
        kept->refresh();
        FreeRoamSeen seen;
        // The player is the body that carries the weapons and the health together.
        for (const Ref<ChangingGun>& ref : kept->switchers) {
            ChangingGun* guns = ref.get();
            if (!shown(guns)) continue;
            Health* health = guns->component<Health>();
            if (!health) continue;
            seen.player = Ref<Object>(&guns->object());
            seen.health = health->health;
            seen.blowFrom = health->lastBlow().origin;
            seen.blows = health->lastBlow().count;
            lookAtWeapons(*guns, seen);
            auto* controller = guns->component<PhysicsFirstPersonController>();
            if (controller && controller->cam) seen.eye = Ref<Object>(&controller->cam->object());
            break;
        }
        if (!seen.eye)
            if (Camera* camera = render::mainCamera()) seen.eye = Ref<Object>(&camera->object());
        for (const Kept::Enemy& e : kept->enemies) {
            const EnemyHealth* enemy = e.health.get();
            if (!shown(enemy)) continue;
            // A practice dummy: its AI never sees the player, so it is a target, not an enemy.
            if (const EnemyAI* ai = e.ai.get(); ai && !ai->navMeshEnable) continue;
            seen.enemies.push_back({Ref<Object>(&enemy->object()), enemy->health > 0, enemy->health,
                                    e.ai.get() != nullptr});
        }
        for (const Ref<ArmoredBox>& box : kept->ammoBoxes)
            if (shown(box.get())) seen.ammoBoxes.emplace_back(&box->object());
        for (const Ref<FirstAidKit>& kit : kept->aidKits)
            if (shown(kit.get())) seen.aidKits.emplace_back(&kit->object());
        return seen;
    };
}

}  // namespace rs
