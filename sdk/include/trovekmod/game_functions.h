#pragma once

// The game functions a plugin hooks, by the names the host fires them under
// (GameWrapper::HookEvent). Both sides of the boundary use these: the plugin
// to hook, the stand-in host to fire.

inline constexpr const char* kViewportTickFunction = "Function Engine.GameViewportClient.Tick";
inline constexpr const char* kBallHitFunction = "Function TAGame.Car_TA.OnHitBall";
inline constexpr const char* kInputOverrideFunction = "Function TAGame.PlayerController_TA.EventOverrideInput";
