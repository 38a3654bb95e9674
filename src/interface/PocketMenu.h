// The pocket menu's template: the button that opens it, its bar at the
// screen's left edge, the undo hint, and its pages.
#pragma once

namespace trio {

class CameraUI;
class GameObject;

// Under canvas, an object "PocketMenu" (returned, off until the interface
// starts) whose look follows its animation (controller "PocketMenu", integer
// "MenuState": ui's state). It holds:
//  - "Menu", the button that opens the menu, shown in play;
//  - the bar ("Bar"): Undo (with its highlight while the undo is asked
//    for), Restart, Settings, Sound, Colours, MainMenu and Resume, shown on
//    every page of the menu;
//  - the undo hint ("UndoHint") beside the bar;
//  - the pages: "SettingsPage" (cursor speed, camera shake, landscape,
//    dialogue, the languages), "SoundPage" (music, sound effects, voices),
//    "ColorBlindPage" (the characters' colour profiles and a link about
//    colour blindness), "RestartPage" and "MainMenuPage" (their questions).
// Each page's first control is selected as it shows, for the keys and the
// gamepad. The controls are ui's (its sliders, toggles, undo button, hint).
GameObject& BuildPocketMenu(GameObject& canvas, CameraUI& ui);

}  // namespace trio
