#pragma once
// The publisher's start-up content: the notice scene "health" (the notice, the reward host, the
// analytics manager), the start-up hook that leads there, the menu's eight publisher buttons with
// their pulses and age sprites, and the menu's privacy consent panel.

namespace content {

// The pulse controller "My/Animations/Controller/ButtonScale" and the age sprites under
// "My/Textrues/" (8, 12 and 16).
void RegisterStartupContent();

// Arms the start-up hook: whatever scene the run starts in, it goes on in "health". The app
// arms it when it is started without a scene; false disarms it (the hook stays registered).
void InstallStartupNotice(bool armed = true);

// The notice scene: "Health" (next scene "Menu") with its notice, the reward host and the
// analytics manager.
void BuildHealthScene();

// On the menu's "UI/Canvas/MainPanel": the eight publisher buttons; over the menu, the privacy
// panel "UI/Canvas/PrivacyPanel". Call after the menu's canvas is built.
void BuildMenuPublisher();

}  // namespace content
