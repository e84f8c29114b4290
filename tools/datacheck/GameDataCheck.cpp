/*
 * Checks settings, dialog effects, sound effects and music. CheckGameData builds one
 * GameDataChecker, and its Run checks sounds through the sound table first. Run then reads and
 * parses data/game.xml once, only when levels, dialogs or playlists are required, and passes that
 * document to the settings, dialog and music checks. Sounds and tracks are decoded by the audio
 * layer and judged by AudioCheck, sounds as one-shots and tracks as loops. Each fault is appended
 * to the shared report, prefixed with its file.
 */
#include "tools/datacheck/GameDataCheck.h"

#include <tinyxml2.h>

#include <cmath>
#include <memory>

#include "Audio/SampleDecoder.h"
#include "Core/Animation/AnimData.h"
#include "Core/Animation/AnimRecord.h"
#include "Core/Base/Singletone.h"
#include "Core/Base/Stream.h"
#include "Core/Base/Strings.h"
#include "Core/File/FileManager.h"
#include "Core/Widget/Dialog.h"
#include "Core/Widget/DialogAnimEffectsData.h"
#include "Core/Widget/DialogEffects.h"
#include "Core/Widget/DialogEffectsManager.h"
#include "Game/Play/data/GameConfig.h"
#include "Game/Play/data/SoundTable.h"
#include "tools/common/LevelNumbers.h"
#include "tools/datacheck/AudioCheck.h"

namespace tools {

namespace {

using animation::AnimRecord;

const wchar_t* const kGameXml = L"data/game.xml";
constexpr double kMinTrackSeconds = 30.0;
// The track cap of 180 seconds is twice this limit, so a track cut off at the cap still reads as
// too long.
constexpr double kMaxTrackSeconds = 90.0;
// A track is read whole to be measured, up to twice the longest it may be;
// the game streams it.
constexpr std::size_t kMaxTrackFrames = 180u * audio::kOutputRate;

std::string Narrow(const std::wstring& text) { return base::ToNarrow(text, base::ENCODING_UTF8); }
std::wstring Wide(const std::string& text) { return base::ToWide(text, base::ENCODING_UTF8); }

// The whole file through the file manager; false when it cannot be read.
bool ReadGameFile(const std::wstring& path, std::string& bytes) {
    std::unique_ptr<file::FileInfo> info(file::FileManager::Instance()->GetFileInfo(path));
    if (!info) return false;
    std::unique_ptr<base::Stream> stream(info->Open());
    // A missing file, a failed open and a failed read all give false.
    return stream && base::ReadWhole(*stream, bytes) == QN_OK;
}

// The dialog-effects manager of the check, published as the game's while
// it lives.
class ScopedEffectsManager {
public:
    // The manager is published before its render is set, and it stays published until the
    // destructor runs.
    explicit ScopedEffectsManager(render::Render& render) : mManager(new widget::DialogEffectsManager(mRegistry)) {
        base::SetSingletonInstance(mManager);
        mManager->SetRender(&render);
    }
    ~ScopedEffectsManager() {
        // The registry's singletons are destroyed before the published instance is cleared to
        // null.
        mRegistry.DestroySingletons();
        base::SetSingletonInstance(static_cast<widget::DialogEffectsManager*>(nullptr));
    }
    // A copy would destroy the registry and clear the instance a second time.
    ScopedEffectsManager(const ScopedEffectsManager&) = delete;
    ScopedEffectsManager& operator=(const ScopedEffectsManager&) = delete;

    widget::DialogEffectsManager& Get() { return *mManager; }

private:
    base::SingletoneRegistry mRegistry;
    widget::DialogEffectsManager* mManager;
};

class GameDataChecker {
public:
    GameDataChecker(const RequiredData& required, render::Render& render, DataCheckReport& report)
        : mRequired(required), mRender(render), mReport(report) {}

    // Only what is required: a data set of pictures alone has no settings.
    void Run() {
        if (!mRequired.sounds.empty()) Sounds();
        if (mRequired.levels == 0 && mRequired.dialogs.empty() && mRequired.playlists.empty()) return;
        std::string text;
        tinyxml2::XMLDocument game;
        if (!ReadGameFile(kGameXml, text)) return Problem(kGameXml, "is missing");
        if (game.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) return Problem(kGameXml, "is not XML");
        if (mRequired.levels > 0) Config(game);
        if (!mRequired.dialogs.empty()) DialogEffects(game);
        // Music runs whenever game.xml was read. With no playlists, its loop does nothing.
        Music(game);
    }

private:
    void Problem(const std::wstring& file, const std::string& what) {
        mReport.problems.push_back(Narrow(file) + " " + what);
    }

    void Config(const tinyxml2::XMLDocument& game) {
        GameConfig config;
        if (config.Load(game) != QN_OK)
            return Problem(L"data/levels.xml", "does not load with data/game.xml (see the log)");
        if (static_cast<int>(config.levels.size()) != mRequired.levels) {
            Problem(L"data/levels.xml",
                    "has " + std::to_string(config.levels.size()) + " levels, not " + std::to_string(mRequired.levels));
        }
        for (const LevelConfig& level : config.levels) {
            std::vector<int> colours;
            // Each level needs at least one quest and colours that GetChipColours can give.
            if (level.quests.empty() || level.GetChipColours(&colours) != QN_OK) {
                Problem(L"data/levels.xml", tools::LevelName(level.number) + " has no quests or no colours");
            }
        }
        for (int level = 0; level < kUpgradeLevelCount; ++level) {
            // A slot cell of capacity 0 would spin the machine on every chip.
            if (config.upgrades.Get(UPGRADE_SLOT_MACHINE).GetInt(level) < 1)
                Problem(L"data/levels.xml", "upgrade slot_machine_val is below 1 at level " + std::to_string(level));
        }
        for (const wchar_t* prize : SlotRewards::kPrizeNames) {
            for (int n = 1; n <= SlotRewards::kMaxReels; ++n) {
                // Every prize must pay at least 1 for each reel count from 1 to kMaxReels.
                if (config.slotRewards.Get(prize, n) < 1)
                    Problem(L"data/levels.xml",
                            "slot prize " + Narrow(prize) + " pays nothing for " + std::to_string(n));
            }
        }
        if (config.starsToUnlock < 1 || config.starsToUnlock > 60)
            Problem(kGameXml, "asks for " + std::to_string(config.starsToUnlock) + " stars to open a cluster of 60");
    }

    // How far a scene's one object is from the dialog's rest pose at a time.
    static float Unrest(const AnimRecord& record, float time) {
        // These are the rest values per channel. The Z position and Z scale channels are left out
        // of the comparison.
        const float rest[AnimRecord::CHANNEL_COUNT] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 0};
        float most = 0.0f;
        for (int c = 0; c < AnimRecord::CHANNEL_COUNT; ++c) {
            if (c == AnimRecord::CHANNEL_POSITION_Z || c == AnimRecord::CHANNEL_SCALE_Z) continue;
            // The result is the largest absolute difference over the compared channels. The
            // callers allow 0.001.
            most = std::max(most, std::fabs(record.channels[static_cast<std::size_t>(c)].Evaluate(time) - rest[c]));
        }
        return most;
    }

    void DialogEffects(const tinyxml2::XMLDocument& game) {
        const tinyxml2::XMLElement* root = game.RootElement();
        const tinyxml2::XMLElement* section = root ? root->FirstChildElement("DialogEffects") : nullptr;
        if (!section) return Problem(kGameXml, "has no \"DialogEffects\"");
        ScopedEffectsManager effects(mRender);
        widget::DialogEffectsManager& manager = effects.Get();
        if (manager.Load(*section) != QN_OK) return Problem(kGameXml, "DialogEffects does not load (see the log)");
        for (const std::string& name : mRequired.dialogs) {
            ++mReport.dialogs;
            // Only scene-driven effect data counts: a dialog with another kind of effect, or none,
            // is reported as having no scene effect.
            const std::string* effect = manager.FindDialog(name);
            const auto* data =
                effect ? dynamic_cast<const widget::DialogAnimEffectsData*>(manager.FindData(*effect)) : nullptr;
            if (!data) {
                Problem(kGameXml, "gives the dialog " + name + " no scene effect");
                continue;
            }
            resource::ResourcePtr<animation::AnimData> show, hide;
            // Each scene must load and hold exactly one object, the one Unrest reads.
            if (widget::DialogAnimEffectsData::LoadScene(data->GetShowPath(), show) != QN_OK ||
                widget::DialogAnimEffectsData::LoadScene(data->GetHidePath(), hide) != QN_OK ||
                show->GetRecordCount() != 1 || hide->GetRecordCount() != 1) {
                Problem(kGameXml, "dialog " + name + ": its scenes do not load with one object each");
                continue;
            }
            // The show scene must end, and the hide scene must start, within 0.001 of rest on
            // every compared channel.
            if (Unrest(*show->GetRecord(0), show->GetEndTime()) > 0.001f)
                Problem(data->GetShowPath(), "does not end with the dialog at rest");
            if (Unrest(*hide->GetRecord(0), hide->GetStartTime()) > 0.001f)
                Problem(data->GetHidePath(), "does not start with the dialog at rest");

            // Played through as the game plays it.
            widget::Dialog dialog;
            dialog.SetName(name);
            std::unique_ptr<widget::DialogEffects> played;
            // Show and then Hide are started before any update.
            if (manager.CreateEffects(&dialog, played) != QN_OK || !played || played->Show() != QN_OK ||
                played->Hide() != QN_OK) {
                Problem(kGameXml, "dialog " + name + ": its effect does not play");
                continue;
            }
            // At most 100 updates of 0.05 s, five seconds in all. A failed update stops the loop
            // early, and the effect is then reported as not ending.
            for (int step = 0; step < 100 && !played->IsFinished(); ++step) {
                if (played->Update(0.05f) != QN_OK) break;
            }
            if (!played->IsFinished()) Problem(kGameXml, "dialog " + name + ": its effect does not end");
        }
    }

    // Decodes a sound file as the audio layer does, up to maxFrames; empty,
    // with the layer's reason, when it cannot.
    static std::vector<float> Decode(const std::string& bytes, std::size_t maxFrames, std::string& reason) {
        std::vector<float> pcm;
        if (!audio::DecodeSample(bytes.data(), bytes.size(), pcm, maxFrames)) {
            // Any partial output is dropped, so an empty result with an empty reason means a
            // decode that succeeded with no frames.
            pcm.clear();
            reason = audio::GetLastError();
        }
        return pcm;
    }

    void Levels(const std::wstring& path, const std::vector<float>& pcm, bool loop) {
        // Decoded audio is measured as two interleaved channels.
        for (const std::string& fault : AudioProblems(MeasureAudio(pcm, 2), loop)) Problem(path, fault);
    }

    void Sounds() {
        SoundTable table;
        table.LoadConfig();
        for (const std::wstring& name : mRequired.sounds) {
            ++mReport.sounds;
            const std::wstring* file = table.FindFile(name);
            if (!file || file->empty()) {
                Problem(L"data/sounds.ini", "does not name a file for " + Narrow(name));
                continue;
            }
            // As the sound system finds it: as it stands, or with an extension.
            std::string bytes;
            std::wstring path;
            // The name as given is tried first, then with .ogg, then with .wav. The first readable
            // file wins.
            for (const wchar_t* extension : {L"", L".ogg", L".wav"}) {
                path = L"data/sound/" + *file + extension;
                if (ReadGameFile(path, bytes)) break;
                // Cleared after each failed try so no partial bytes carry into the next. An empty
                // file is also reported as missing.
                bytes.clear();
            }
            if (bytes.empty()) {
                Problem(L"data/sound/" + *file, "is missing (sound " + Narrow(name) + ")");
                continue;
            }
            // The game loads an effect whole, so it must fit the layer's cap.
            std::string reason;
            const std::vector<float> pcm = Decode(bytes, audio::kMaxSampleFrames, reason);
            if (pcm.empty()) {
                Problem(path, "does not decode: " + reason);
                continue;
            }
            // Sounds are not loops, so their seam is not judged.
            Levels(path, pcm, false);
        }
    }

    // Channels and rate from the Vorbis identification header of the first
    // page; false when the file does not start as OGG Vorbis.
    static bool VorbisFormat(const std::string& bytes, int& channels, long& rate) {
        if (bytes.size() < 28 || bytes.compare(0, 4, "OggS") != 0) return false;
        // The first page header is 27 bytes plus a segment table whose length is in byte 26. The
        // identification packet follows it.
        const std::size_t header = 27 + static_cast<unsigned char>(bytes[26]);
        if (bytes.size() < header + 16 || bytes.compare(header, 7, "\x01vorbis") != 0) return false;
        // Channels are one byte at offset 11 of the packet. The rate is four little-endian bytes
        // from offset 12: bytes 44 AC 00 00 give 0xAC44, which is 44100.
        channels = static_cast<unsigned char>(bytes[header + 11]);
        rate = 0;
        for (int i = 3; i >= 0; --i)
            rate = rate * 256 + static_cast<unsigned char>(bytes[header + 12 + static_cast<std::size_t>(i)]);
        return true;
    }

    void Music(const tinyxml2::XMLDocument& game) {
        const tinyxml2::XMLElement* root = game.RootElement();
        const tinyxml2::XMLElement* music = root ? root->FirstChildElement("Music") : nullptr;
        for (const std::string& key : mRequired.playlists) {
            const tinyxml2::XMLElement* list = music ? music->FirstChildElement(key.c_str()) : nullptr;
            // A playlist is the tracks attribute of the child of Music named by the key.
            const char* tracks = list ? list->Attribute("tracks") : nullptr;
            if (!tracks) {
                Problem(kGameXml, "has no music playlist " + key);
                continue;
            }
            // Each comma-separated name is a file under data/music/, counted before it is checked.
            base::Tokenizer pieces(tracks, ',', true);
            std::string piece;
            int count = 0;
            while (pieces.Next(&piece)) {
                ++count;
                ++mReport.tracks;
                Track(L"data/music/" + Wide(piece));
            }
            if (count == 0) Problem(kGameXml, "music playlist " + key + " is empty");
        }
    }

    void Track(const std::wstring& path) {
        std::string bytes;
        if (!ReadGameFile(path, bytes)) return Problem(path, "is missing");
        int channels = 0;
        long rate = 0;
        // The format is read from the file's own header, so a wrong rate or channel count is
        // reported without decoding.
        if (!VorbisFormat(bytes, channels, rate) || channels != 2 || rate != 44100)
            return Problem(path, "is not OGG Vorbis at 44.1 kHz stereo");
        std::string reason;
        const std::vector<float> pcm = Decode(bytes, kMaxTrackFrames, reason);
        if (pcm.empty()) return Problem(path, "does not decode: " + reason);
        // Samples divided by two give frames, and seconds follow from the output rate.
        const double seconds = static_cast<double>(pcm.size() / 2) / audio::kOutputRate;
        if (seconds < kMinTrackSeconds || seconds > kMaxTrackSeconds)
            Problem(path, "lasts " + std::to_string(seconds) + " s, not 30 to 90");
        // Tracks loop, so their end must join their start.
        Levels(path, pcm, true);
    }

    const RequiredData& mRequired;
    render::Render& mRender;
    DataCheckReport& mReport;
};

}  // namespace

void CheckGameData(const RequiredData& required, render::Render& render, DataCheckReport& report) {
    // A temporary checker runs once and holds required, render and report only for this call.
    GameDataChecker(required, render, report).Run();
}

}  // namespace tools
