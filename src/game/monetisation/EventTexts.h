// The analytics event texts, in one place for both owners (UAnalytical and AdsLoader).
// Each event is a single custom event name with its values written into it; the
// spacing and punctuation differ from event to event and collectors match them
// exactly, so they are spelled here once and nowhere else.
#pragma once

#include <string>
#include <utility>

namespace game::eventTexts {

// Hours, minutes and seconds of a play time, "h:m:s" without leading zeros, worked
// out in 32-bit float arithmetic (125.4 gives "0:2:5"). A value that is not a finite
// number counts as 0; one too large for the hours is capped.
std::string ConvertToTime(float Seconds);

std::string gameQuit(float playTime);                           // "GameQuit_GameplayTime: 0:2:5"
std::string garageOpened(float playTime);                       // "GarageOpened_GamePlayTime:0:2:5"
std::string missionStarted(int missionNumber, float playTime);  // the logger's
std::string missionStarted(float playTime);                     // AdsLoader's: no number in it
std::string missionResult(int levelScore, bool successful);
std::string paused(float playTime);
std::string backToMenuFromPause(float playTime);
std::string backToMenuFromMissionResult(float playTime);
std::string nextFromMissionResult(float playTime);

// Registers the event operations both owners offer to the layouts' buttons.
template <class Owner>
void registerEventOperations(Owner& owner) {
    const std::pair<const char*, void (Owner::*)()> ops[] = {
        {"GameQuitLogEvent", &Owner::GameQuitLogEvent},
        {"OpenGarageEventLog", &Owner::OpenGarageEventLog},
        {"PauseEventLog", &Owner::PauseEventLog},
        {"BackToMenuFromPauseEventLog", &Owner::BackToMenuFromPauseEventLog},
        {"BackToMenuFromMissionResultEventLog", &Owner::BackToMenuFromMissionResultEventLog},
        {"NextFromMissionResultEventLog", &Owner::NextFromMissionResultEventLog},
    };
    for (const auto& [name, fn] : ops)
        owner.operation(name, [&owner, fn = fn] { (owner.*fn)(); });
    owner.operation("MissionOrLevelStartedEventLog",
                    [&owner](int mission) { owner.MissionOrLevelStartedEventLog(mission); });
}

}  // namespace game::eventTexts
