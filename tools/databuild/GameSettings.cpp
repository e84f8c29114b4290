// "data/game.xml": the stars that open the next cluster, the music
// playlists and the dialogs' show and hide effects, with the effects' scenes
// in "data/scene/".
#include <string>
#include <vector>

#include "tools/databuild/DataFile.h"
#include "tools/databuild/DataSet.h"
#include "tools/scenewriter/SceneWriter.h"

namespace tools {

namespace {

using animation::AnimRecord;

// Two thirds of a cluster's 60 stars.
constexpr int kStarsToUnlockCluster = 40;

// The effect of every dialog the game opens, by the dialog's name. Small
// boxes pop up in place; the full-screen pages slide in from above.
struct DialogEffect {
    const char* dialog;
    const char* effect;
};
const DialogEffect kDialogEffects[] = {
    {"Common", "zoom"},           {"Exit", "zoom"},
    {"LevelStartDialog", "zoom"}, {"LevelSummaryDialog", "zoom"},
    {"IngameDialog", "zoom"},     {"Options", "zoom"},
    {"TutorialDialog", "zoom"},   {"LevelSelect", "slide"},
    {"ProfilesDialog", "slide"},  {"UpgradeDialog", "slide"},
};

constexpr float kShowTime = 0.36f;
constexpr float kHideTime = 0.3f;
// Where the show overshoots its rest pose before settling.
constexpr float kOvershootAt = 0.24f;
// The hide first leans back a little before it leaves.
constexpr float kLeanAt = 0.08f;

// The design space's centre: scale pivots on the layer's origin (the top
// left), so a zoom about the centre also moves the layer by centre x (1 - s).
constexpr float kCentreX = 512.0f;
constexpr float kCentreY = 384.0f;

// One channel through three poses: the given start, the turn and the end.
SceneChannel Keys(float time1, float time2, float value0, float value1, float value2) {
    return SceneChannel().Key(0.0f, value0).Key(time1, value1).Key(time2, value2);
}

void Zoom(SceneObject& object, float t1, float t2, float s0, float s1, float s2) {
    object.Channel(AnimRecord::CHANNEL_SCALE_X) = Keys(t1, t2, s0, s1, s2);
    object.Channel(AnimRecord::CHANNEL_SCALE_Y) = Keys(t1, t2, s0, s1, s2);
    object.Channel(AnimRecord::CHANNEL_POSITION_X) =
        Keys(t1, t2, kCentreX * (1.0f - s0), kCentreX * (1.0f - s1), kCentreX * (1.0f - s2));
    object.Channel(AnimRecord::CHANNEL_POSITION_Y) =
        Keys(t1, t2, kCentreY * (1.0f - s0), kCentreY * (1.0f - s1), kCentreY * (1.0f - s2));
}

// Pops up from 70 % to 104 % and settles at rest, fading in; the hide runs
// the same way back out.
Scene ZoomScene(bool show) {
    Scene scene;
    scene.name = show ? "dialog_zoom_show" : "dialog_zoom_hide";
    SceneObject dialog("dialog");
    if (show) {
        scene.endTime = kShowTime;
        Zoom(dialog, kOvershootAt, kShowTime, 0.7f, 1.04f, 1.0f);
        dialog.Channel(AnimRecord::CHANNEL_DISSOLVE) = Keys(kOvershootAt * 0.6f, kShowTime, 1.0f, 0.0f, 0.0f);
    } else {
        scene.endTime = kHideTime;
        Zoom(dialog, kLeanAt, kHideTime, 1.0f, 1.04f, 0.7f);
        dialog.Channel(AnimRecord::CHANNEL_DISSOLVE) = Keys(kLeanAt, kHideTime, 0.0f, 0.0f, 1.0f);
    }
    scene.Add(dialog);
    return scene;
}

// Drops in from above the screen, passes its place by a few pixels and
// settles; the hide lifts a little and falls away below.
Scene SlideScene(bool show) {
    constexpr float kAbove = -768.0f, kBelow = 768.0f, kOvershoot = 14.0f;
    Scene scene;
    scene.name = show ? "dialog_slide_show" : "dialog_slide_hide";
    SceneObject dialog("dialog");
    if (show) {
        scene.endTime = kShowTime;
        dialog.Channel(AnimRecord::CHANNEL_POSITION_Y) = Keys(kOvershootAt, kShowTime, kAbove, kOvershoot, 0.0f);
        dialog.Channel(AnimRecord::CHANNEL_DISSOLVE) = Keys(kOvershootAt, kShowTime, 0.6f, 0.0f, 0.0f);
    } else {
        scene.endTime = kHideTime;
        dialog.Channel(AnimRecord::CHANNEL_POSITION_Y) = Keys(kLeanAt, kHideTime, 0.0f, -kOvershoot, kBelow);
        dialog.Channel(AnimRecord::CHANNEL_DISSOLVE) = Keys(kLeanAt, kHideTime, 0.0f, 0.0f, 0.6f);
    }
    scene.Add(dialog);
    return scene;
}

// As the game names it, from "data/".
std::string ScenePath(const std::string& effect, bool show) {
    return "data/scene/dialog_" + effect + (show ? "_show" : "_hide") + ".scn";
}

// The file of a game path ("data/...") in the data folder being written.
std::string InData(const std::string& data, const std::string& path) { return data + "/" + path.substr(5); }

}  // namespace

QNResultEnum BuildGameSettings(const std::string& data, std::string& error) {
    const char* const effects[] = {"zoom", "slide"};
    for (const char* effect : effects) {
        for (bool show : {true, false}) {
            const Scene scene = std::string(effect) == "zoom" ? ZoomScene(show) : SlideScene(show);
            if (QNResultEnum r = SaveScene(scene, InData(data, ScenePath(effect, show)), error)) return r;
        }
    }

    auto tracks = [](const std::vector<std::string>& names) {
        std::string list;
        for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
        return list;
    };
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Game>\n";
    xml += "  <Zorvek stars_count_to_unlock_cluster=\"" + std::to_string(kStarsToUnlockCluster) + "\"/>\n";
    xml += "  <Music>\n";
    xml += "    <Menu tracks=\"" + tracks(MusicPlaylist("Menu")) + "\"/>\n";
    xml += "    <Game tracks=\"" + tracks(MusicPlaylist("Game")) + "\"/>\n";
    xml += "  </Music>\n  <DialogEffects>\n    <Data>\n";
    for (const char* effect : effects) {
        xml += std::string("      <Anim name=\"") + effect + "\" show_anim_data=\"" + ScenePath(effect, true) +
               "\" hide_anim_data=\"" + ScenePath(effect, false) + "\" preload=\"1\"/>\n";
    }
    xml += "    </Data>\n    <Dialogs>\n";
    for (const DialogEffect& entry : kDialogEffects) {
        xml += std::string("      <") + entry.dialog + " effects=\"" + entry.effect + "\"/>\n";
    }
    xml += "    </Dialogs>\n  </DialogEffects>\n</Game>\n";
    return WriteDataFile(data + "/game.xml", xml, error);
}

}  // namespace tools
