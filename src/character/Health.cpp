#include "character/Health.h"

#include <algorithm>
#include <string>

#include "core/time.h"

namespace rs {

namespace {
// The blood overlay warns of death near: it shows from this many health points down, at
// opacity 0.2, and each point less adds 0.04, so that it covers the screen fully at 0 points
// (and, never clamped, more than fully below).
constexpr int kBloodFrom = 20;           // health points
constexpr float kBloodOpacity = 0.2f;    // at kBloodFrom
constexpr float kBloodPerPoint = 0.04f;  // opacity per point below kBloodFrom
}  // namespace

void Health::onStarted() {
    showText();
}

void Health::physicsTick() {
    showText();
    // Only hits tint the overlay; healing above 20 clears it here.
    if (health > kBloodFrom) tintBlood(0);
}

void Health::SetDamage(int damage) {
    if (!alive()) return;
    health -= damage;
    if (health <= kBloodFrom)
        tintBlood(kBloodOpacity + kBloodPerPoint * static_cast<float>(kBloodFrom - health));
}

void Health::SetDamageFrom(int damage, Vec3 origin) {
    if (!alive()) return;
    blow_ = {origin, gameTime(), blow_.count + 1};
    SetDamage(damage);
}

void Health::showText() {
    // The count runs below zero on the killing blow; a player reads that as 0, not as "-10%".
    if (textHealth) textHealth->text = std::to_string(std::max(0, health)) + "%";
}

void Health::tintBlood(float opacity) {
    if (RawImage* blood = Blood.get()) blood->color.a = opacity;
}

}  // namespace rs
