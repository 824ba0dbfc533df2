#include "character/Health.h"

#include <string>

namespace rs {

void Health::onStarted() {
    showText();
}

void Health::physicsTick() {
    showText();
    // Only hits tint the overlay; healing above 20 clears it here.
    if (health > 20 && Blood) Blood->color = Color{1, 1, 1, 0};
}

void Health::SetDamage(int damage) {
    health -= damage;
    if (health <= 20 && Blood)
        Blood->color = Color{1, 1, 1, 0.2f + 0.04f * static_cast<float>(20 - health)};
}

void Health::showText() {
    if (textHealth) textHealth->text = std::to_string(health) + "%";
}

}  // namespace rs
