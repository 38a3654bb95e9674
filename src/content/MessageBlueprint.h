// MessageBlueprint: a message as a level's designer writes it (a section's
// messages, a tutorial's), with the boost-chain arrows it shows.
#pragma once

#include <string>
#include <vector>

#include "interface/UIMessage.h"

namespace trio {

class Fields;

// One arrow of a message's hint chain: it points at a tile and names the
// characters that may complete its step by standing there. The arrows of a
// message follow one another in the order written.
struct ArrowBlueprint {
    std::string tile;
    std::vector<int> playerRequired;
    std::string note;

    void Describe(Fields& f);
};

// A message shown when its checkpoint becomes active, or by a tutorial. A
// tutorial's message (messageType Tutorial) shows its text as an overlay.
struct MessageBlueprint {
    UIMessage::MessageTypes messageType = UIMessage::MessageTypes::Chat;
    int player = 1;  // who speaks a chat line
    std::string messageKey;
    bool canMovePlayersWhileActive = false;
    std::vector<int> canSwitchPlayersWhileActive{1, 2, 3};
    bool canMovePlayersOnClose = true;
    std::vector<int> canSwitchPlayersOnClose{1, 2, 3};
    float appearDelay = 0;
    bool dismissAfterTime = false;
    float dismissDelay = 0;
    std::vector<ArrowBlueprint> arrows;
    // A sound event played while a chat line types.
    std::string audioClip;
    std::string note;

    // Whether a message is written (a tutorial's may be left out).
    bool written() const { return !messageKey.empty(); }

    void Describe(Fields& f);
};

}  // namespace trio
