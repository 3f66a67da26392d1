/*
 * Keeps the main menu's audio, graphics, control and aid choices in step between the preference
 * store, the widgets and the engine. Opening the panel copies the store into the fields, and one
 * refresh then pushes those fields outwards; the volume, graphics and control handlers act on the
 * engine at once, and save writes the choices back. Volumes live in the sliders while the panel is
 * open, whereas graphics, controls and aids live in the fields, so saving reads from both places.
 */
#include "game/settings/GameSettingsManager.h"

#include "game/state/Keys.h"
#include "game/state/Prefs.h"
#include "platform/render/QualitySettings.h"

namespace game {

using namespace platform;

namespace {

float valueOf(const std::shared_ptr<ui::Slider>& slider) {
    return slider ? slider->value() : 0.0f;
}

void setVolume(const std::shared_ptr<audio::AudioSource>& source, float volume) {
    if (source) source->setVolume(volume);
}

}  // namespace

GameSettingsManager::GameSettingsManager() {
    operation("ClickSoundChange", [this] { ClickSoundChange(); });
    operation("GameMusicSoundChange", [this] { GameMusicSoundChange(); });
    operation("SetGrapghic", [this](int i) { SetGrapghic(i); });
    operation("SetControls", [this](int i) { SetControls(i); });
    operation("SetAid", [this](int i) { SetAid(i); });
    operation("SaveSettings", [this] { SaveSettings(); });
    operation("CancelSettings", [this] { CancelSettings(); });
}

void GameSettingsManager::onCreate() {
    instance.set(self(this));
}

void GameSettingsManager::onActivate() {
    auto& store = prefs(engine());
    // The defaults go in before the reads below, so a first opening shows both volumes at 0.5
    // rather than at the 0.0 fallback. The refresh at the end of this method sets the flag to 1,
    // so later openings leave the stored values alone.
    if (store.getInt(keys::FirstRunSet, 0) == 0) {
        store.setFloat(keys::ClickChange, 0.5f);
        store.setFloat(keys::MusicChange, 0.5f);
        store.setInt(keys::Controls, 0);
    }
    ClickSoundsValue = store.getFloat(keys::ClickChange, 0.0f);
    GameMusicValue = store.getFloat(keys::MusicChange, 0.0f);
    gfxValue = store.getInt(keys::Graphics, 0);
    controlsValue = controlsFinal_Values = store.getInt(keys::Controls, 0);
    aids.load(store);
    SettingsCheck();
}

void GameSettingsManager::SettingsCheck() {
    // setValue runs a slider's handler only when the value changes, so the sources are also set
    // directly below; that covers a slider already at the right value or absent from the panel.
    if (GameMusicSlider) GameMusicSlider->setValue(GameMusicValue);
    if (ClickSlider) ClickSlider->setValue(ClickSoundsValue);
    setVolume(GameMusicAudioSource, GameMusicValue);
    setVolume(ClickSoundAudioSource, ClickSoundsValue);
    selectGraphics(gfxValue);
    selection::selectControl(engine(), controlsGlow, controlsValue);
    showAids();
    prefs(engine()).setInt(keys::FirstRunSet, 1);
}

void GameSettingsManager::showAids() {
    for (std::size_t i = 0; i < aidGlows.size(); ++i)
        if (aidGlows[i]) aidGlows[i]->setActive(aids.on(i));
}

// The row has highlights for 0..2 only: level 3 would light none of them, yet it is still passed
// on to the engine.
void GameSettingsManager::selectGraphics(int level) {
    selection::showOnly(graphicGlow, level);
    // A level outside the table selects the nearest one, with an error line.
    render::QualitySettings::of(engine()).setLevel(level);
}

void GameSettingsManager::ClickSoundChange() {
    setVolume(ClickSoundAudioSource, valueOf(ClickSlider));
}

void GameSettingsManager::GameMusicSoundChange() {
    setVolume(GameMusicAudioSource, valueOf(GameMusicSlider));
}

void GameSettingsManager::SetGrapghic(int _index) {
    gfxValue = _index;
    selectGraphics(_index);
}

void GameSettingsManager::SetControls(int _index) {
    selection::selectControl(engine(), controlsGlow, _index);
    controlsValue = controlsFinal_Values = _index;
}

void GameSettingsManager::SetAid(int index) {
    if (aids.toggle(index)) showAids();
}

void GameSettingsManager::SaveSettings() {
    auto& store = prefs(engine());
    store.setInt(keys::Graphics, gfxValue);
    store.setInt(keys::Controls, controlsFinal_Values);
    // Taken from the sliders, because ClickSoundsValue and GameMusicValue still hold what was read
    // at opening.
    store.setFloat(keys::ClickChange, valueOf(ClickSlider));
    store.setFloat(keys::MusicChange, valueOf(GameMusicSlider));
    aids.save(store);
    CheckBeforeSavingSettings();
}

void GameSettingsManager::CheckBeforeSavingSettings() {
    setVolume(ClickSoundAudioSource, valueOf(ClickSlider));
    setVolume(GameMusicAudioSource, valueOf(GameMusicSlider));
    selectGraphics(gfxValue);
    selection::selectControl(engine(), controlsGlow, controlsValue);
}

void GameSettingsManager::CancelSettings() {
    aids.load(prefs(engine()));
    SettingsCheck();
}

void GameSettingsManager::applyStoredGraphics(Engine& engine) {
    auto& store = prefs(engine);
    if (store.getInt(keys::FirstRunSet, 0) == 1)
        render::QualitySettings::of(engine).setLevel(store.getInt(keys::Graphics, 0));
}

}  // namespace game
