// The ALSA library writes its errors straight to standard error while SDL looks for a
// sound card ("ALSA lib confmisc.c:855:(parse_card) cannot find card '0'", eight lines
// on a machine without one). This takes them over: while an AlsaMessages lives they are
// collected in it; at any other time they become info lines of the debug log. When the
// library is not there, nothing happens and nothing needs to.
#pragma once

#include <string>
#include <vector>

namespace platform::audio {

class AlsaMessages {
public:
    AlsaMessages();
    ~AlsaMessages();
    AlsaMessages(const AlsaMessages&) = delete;
    AlsaMessages& operator=(const AlsaMessages&) = delete;

    // What ALSA said since this object was made, one entry per message.
    std::vector<std::string> lines() const;
};

}  // namespace platform::audio
