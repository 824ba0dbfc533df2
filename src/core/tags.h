#pragma once
// The tag texts scene data and game code agree on. Tags compare by exact equality.

namespace rs::tags {

inline constexpr const char* Player = "Player";
inline constexpr const char* Enemy = "Enemy";
inline constexpr const char* Untagged = "Untagged";
inline constexpr const char* HitedEnemy = "HitedEnemy";
inline constexpr const char* BulletSpawn = "BulletSpawn";
inline constexpr const char* BuildingBlock = "BuildingBlock";

}  // namespace rs::tags
