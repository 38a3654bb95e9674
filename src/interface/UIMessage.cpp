#include "interface/UIMessage.h"

#include "interface/CameraUI.h"

namespace trio {

void UIMessage::Describe(Fields& f) {
    f("messageType", messageType);
    f("player", player);
    f("messageKey", messageKey);
    f("canMovePlayersWhileActive", canMovePlayersWhileActive);
    f("canMovePlayersOnClose", canMovePlayersOnClose);
    f("appearDelay", appearDelay);
    f("dismissAfterTime", dismissAfterTime);
    f("dismissDelay", dismissDelay);
    f("canSwitchPlayersWhileActive", canSwitchPlayersWhileActive);
    f("canSwitchPlayersOnClose", canSwitchPlayersOnClose);
    f("audioClip", audioClip);
}

void UIMessage::AddToMessageList() {
    if (CameraUI* ui = CameraUI::Instance())
        ui->AddMessage(*this);
    else
        addedToMessageList = true;
}

}  // namespace trio
