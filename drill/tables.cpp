// The fixed tables of the drill, built when the library is loaded.
#include "shot_zone.h"
#include "spawn_point.h"

// The inner column edges are a third of the mouth's width as the table has
// always stored them: one unit in the last place either side of the nearest
// float to 297.585, which is what players' aim points are drawn between.
constexpr float kLeftEdge = 297.58502f;    // 297.58502197265625
constexpr float kRightEdge = -297.58496f;  // -297.5849609375

const std::vector<ShotZone> shotZones = {
    {kLeftEdge, 321.3875f, 892.755f, 642.775f, 0.1f, 1250},
    {kRightEdge, 321.3875f, kLeftEdge, 642.775f, 0.5f, 1520},
    {-892.755f, 321.3875f, kRightEdge, 642.775f, 0.1f, 1250},
    {kLeftEdge, 0.0f, 892.755f, 321.3875f, 0.25f, 1450},
    {kRightEdge, 0.0f, kLeftEdge, 321.3875f, 0.75f, 1650},
    {-892.755f, 0.0f, kRightEdge, 321.3875f, 0.25f, 1450},
};

// Yaws are whole degrees times 182.
const std::vector<SpawnPoint> spawnPoints = {
    {{0.0f, -5560.0f, 0.0f}, {0, 16380, 0}},
    {{-895.0f, -4965.0f, 0.0f}, {0, 0, 0}},
    {{895.0f, -4965.0f, 0.0f}, {0, 32760, 0}},
    {{-495.0f, -5265.0f, 0.0f}, {0, 8190, 0}},
    {{495.0f, -5265.0f, 0.0f}, {0, 24570, 0}},
    {{-650.0f, -5760.0f, 0.0f}, {0, 16380, 0}},
    {{650.0f, -5760.0f, 0.0f}, {0, 16380, 0}},
};
