#pragma once
// The quality settings as content builds them: the menu's settings panel and first-run check, the
// Game scene's quality manager, waiting panel and settings from the pause panel, and the
// first-run benchmark scene "PerformanceDetecting".

namespace engine {
class Scene;
}

namespace content {

// On the menu's "MainPanel": a "Settings" button opening "UI/Canvas/SettingsPanel" (the four
// presets and the view distance, stored for the next Game start; "ClearPrefs" in development
// builds). Before the menu opens its first panel, an unset "PerformanceDetected" loads the
// benchmark. Call after the menu's canvas is built.
void BuildMenuSettings();

// "QualityManager", the waiting panel "UI/Canvas/PanelWaiting" and, from the "Pause" panel, the
// settings panel "UI/Canvas/SettingsPanel" applying at once. Call after the HUD is built.
void BuildGameQuality();

// The benchmark: the city before a fixed camera with point lights and particles, a frame-rate
// group and an object-creation group over NPC and prop templates, the progress bar and the way
// back to the menu.
void BuildPerformanceDetectingScene(engine::Scene& scene);

}  // namespace content
