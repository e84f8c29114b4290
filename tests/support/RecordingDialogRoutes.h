#pragma once

#include <string>
#include <vector>

#include "Core/Widget/Dialog.h"
#include "Game/Screens/dialogs/DialogRoutes.h"

namespace support {

// Every dialog a dialog asks for, in order, instead of opening it: "map",
// "start 2", "shop", "shop then start 2" (the shop that leads back to level
// 2's start), "shop then start 1" (after the first level), each followed by
// " from <dialog>" when it is to take that dialog's place: "map", "start",
// "summary", "shop", or the dialog's own name.
class RecordingDialogRoutes : public DialogRoutes {
public:
    QNResultEnum OpenLevelSelect(widget::Dialog* from) override { return Record("map", from); }
    QNResultEnum OpenLevelStart(int level, widget::Dialog* from) override {
        return Record("start " + std::to_string(level), from);
    }
    QNResultEnum OpenUpgrades(widget::Dialog* from) override { return Record("shop", from); }
    QNResultEnum OpenUpgradesAfterFirstLevel(widget::Dialog* from) override {
        return Record("shop then start 1", from);
    }
    QNResultEnum OpenUpgradesForLevel(int level, widget::Dialog* from) override {
        return Record("shop then start " + std::to_string(level), from);
    }

    // The dialog's short name in a recorded route.
    static std::string Short(const widget::Dialog& dialog) {
        const std::string name = dialog.GetName();
        if (name == "LevelSelect") return "map";
        if (name == "LevelStartDialog") return "start";
        if (name == "LevelSummaryDialog") return "summary";
        if (name == "UpgradeDialog") return "shop";
        return name;
    }

    std::vector<std::string> calls;
    // What every route answers.
    QNResultEnum answer = QN_OK;

private:
    QNResultEnum Record(const std::string& route, widget::Dialog* from) {
        calls.push_back(from ? route + " from " + Short(*from) : route);
        return answer;
    }
};

}  // namespace support
