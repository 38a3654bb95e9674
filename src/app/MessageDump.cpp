/*
 * Reports which message the interface is showing, how much of it can be read so far, and the state
 * of the level's tutorials. Messages starts from the queue held by CameraUI, takes the visible
 * text from ShownText and the speech bubble from Bubble, which asks FollowedSpeaker whose head it
 * follows. Tutorials searches the engine by type instead. Nothing is kept between calls.
 */
#include "app/MessageDump.h"

#include <string>

#include "app/StateDump.h"
#include "board/Player.h"
#include "board/PlayerManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "interface/CameraUI.h"
#include "interface/GettingStuck_Tutorial.h"
#include "interface/MessageQueue.h"
#include "interface/Tutorials.h"
#include "interface/UIFollowObject.h"
#include "interface/UIMessage.h"
#include "mechanisms/Checkpoint.h"
#include "services/LanguageManager.h"

namespace trio {

namespace {

using Json = nlohmann::json;
using Types = UIMessage::MessageTypes;

// The first `count` code points of UTF-8 text.
std::string FirstCharacters(const std::string& text, int count) {
    size_t end = 0;
    // Each turn takes one lead byte and then its continuation bytes, those of the form 10xxxxxx,
    // so a character is never cut in half. For "é!" and a count of 1, end goes to 1, then past the
    // byte A9 to 2, and "é" is returned. A count of 0 gives an empty string, and one beyond the
    // end gives the whole text.
    for (int shown = 0; end < text.size() && shown < count; ++shown) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    return text.substr(0, end);
}

std::string ShownText(const MessageQueue& queue, const UIMessage& message) {
    // Only a chat line is cut to the characters typed so far. Hints and counts are read from their
    // labels, while a tutorial's text is looked up by its key.
    switch (message.messageType) {
        case Types::Chat:
            return queue.ChatLine()
                       ? FirstCharacters(queue.ChatLine()->parsedText(), queue.VisibleCharacters())
                       : std::string();
        case Types::Hint:
            return queue.hintText ? queue.hintText->text : std::string();
        case Types::Collectable:
            return queue.collectableCountText ? queue.collectableCountText->text : std::string();
        case Types::Tutorial:
            return LocalizedText(message.messageKey);
    }
    return {};
}

// The character whose head the bubble follows; 0 for none.
int FollowedSpeaker(const UIFollowObject& bubble) {
    // The match is by object identity, not by position. Without a party the loop never starts and
    // the answer is 0.
    const PlayerManager* party = PlayerManager::Instance();
    for (int n = 1; party && n <= 3; ++n)
        if (const Player* player = party->GetPlayer(n);
            player && player->headJoint.get() == bubble.FollowObject())
            return n;
    return 0;
}

Json Bubble(const MessageQueue& queue) {
    const GameObject* bubble = queue.currentBubble.get();
    const UIFollowObject* follower = bubble ? bubble->GetComponent<UIFollowObject>() : nullptr;
    // A follower exists only if the bubble does, so testing it first keeps the second test from
    // using a null bubble.
    if (!follower || !bubble->activeInHierarchy()) return nullptr;
    Json out;
    out["speaker"] = FollowedSpeaker(*follower);
    // Without a rect the bubble still names its speaker, but has no anchor or rect key.
    if (const RectTransform* rect = follower->rect.get()) {
        out["anchor"] = {rect->anchorMin.x, rect->anchorMin.y};
        const Rect shown = rect->screenRect();
        out["rect"] = {shown.x, shown.y, shown.width, shown.height};
    }
    return out;
}

Json Messages() {
    CameraUI* ui = CameraUI::Instance();
    if (!ui) return nullptr;
    const MessageQueue& queue = ui->messageQueue;
    Json out;
    Json queued = Json::array();
    for (const Ref<UIMessage>& message : queue.messages)
        if (message) queued.push_back(message->messageKey);
    out["queued"] = queued;
    const UIMessage* current = queue.currentMessage.get();
    out["current"] = current ? Json(current->messageKey) : Json(nullptr);
    out["type"] = current ? Json(std::string(EnumName(current->messageType))) : Json(nullptr);
    out["text"] = current ? Json(ShownText(queue, *current)) : Json(nullptr);
    out["typing"] = queue.typing;
    out["gatesMovement"] = current && !current->canMovePlayersWhileActive;
    out["popUp"] = queue.popupAnim ? Json(queue.popupAnim->GetCurrentStateInfo(0).name) : Json(nullptr);
    out["bubble"] = Bubble(queue);
    // The name label is reported for chat lines alone; for another type the speaker is null,
    // whatever the label holds.
    if (current && current->messageType == Types::Chat && ui->nameText) {
        const Color& color = ui->nameText->color;
        out["speaker"] = {{"name", ui->nameText->text}, {"color", {color.r, color.g, color.b, color.a}}};
    } else {
        out["speaker"] = nullptr;
    }
    return out;
}

template <class T>
void AddTutorial(Engine& engine, const char* name, Json& out) {
    // The section has one key a kind: with several tutorials of a type the last one found is kept,
    // and with none the key is absent.
    for (const T* tutorial : engine.FindObjectsOfType<T>(true))
        out[name] = {{"atCheckpoint", tutorial->atCheckpoint}, {"enabled", tutorial->enabled()}};
}

Json Tutorials(Engine& engine) {
    Json out = Json::object();
    AddTutorial<TutorialMovement>(engine, "movement", out);
    AddTutorial<TutorialBoosting>(engine, "boosting", out);
    AddTutorial<TutorialDoubleBoosting>(engine, "doubleBoosting", out);
    AddTutorial<TutorialBreakables>(engine, "breakables", out);
    AddTutorial<TutorialDoor>(engine, "door", out);
    Json stuck = Json::array();
    // A level may have several of these, so they go into a list, which is written even when empty.
    // Tell the entries apart by checkpoint, since their order is whatever the search returns.
    for (const GettingStuck_Tutorial* watch : engine.FindObjectsOfType<GettingStuck_Tutorial>(true)) {
        const Checkpoint* checkpoint = watch->myCheckpoint.get();
        stuck.push_back({{"checkpoint", checkpoint ? Json(checkpoint->checkpointIndex) : Json(nullptr)},
                         {"stuck", watch->stuck},
                         {"stuckPlayerPlaced", !watch->StuckPlayer.AtCorrectPosition}});
    }
    out["stuck"] = stuck;
    return out;
}

}  // namespace

// Messages needs no capture because it finds CameraUI itself. The tutorials closure refers to the
// engine, which must outlive its calls.
void AddMessageSections(StateDump& dump, Engine& engine) {
    dump.Add("messages", [] { return Messages(); });
    dump.Add("tutorials", [&engine] { return Tutorials(engine); });
}

}  // namespace trio
