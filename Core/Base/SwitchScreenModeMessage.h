#pragma once

#include <map>

#include "Core/Base/Delegate.h"
#include "Core/Base/SharedPtr.h"

// Sent to its subscribers after the game switched between windowed and
// full-screen mode.
struct SwitchScreenModeMessage {
    bool windowed = false;

    using Handler = base::Delegate1<const SwitchScreenModeMessage&, void>;
    using SubscriberMap = std::map<const void*, base::SharedPtr<Handler>>;

    // Subscriber address -> its handler; subscribing again replaces (and
    // releases) the previous handler.
    static SubscriberMap& Subscribers() {
        static SubscriberMap subscribers;
        return subscribers;
    }

    // Delivers over a copy and looks each subscriber up again in the live map,
    // so a subscriber that unsubscribes itself or another during delivery is
    // not called afterwards.
    static void Send(const SwitchScreenModeMessage& message) {
        SubscriberMap snapshot = Subscribers();
        for (const auto& entry : snapshot) {
            auto live = Subscribers().find(entry.first);
            if (live == Subscribers().end() || !live->second) continue;
            // Hold the handler so it survives an unsubscribe from inside itself.
            base::SharedPtr<Handler> handler = live->second;
            handler->Invoke(message);
        }
    }
};
