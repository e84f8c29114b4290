/*
 * CheckDataSet first reports what the mounted packs left out. It then lists everything under data/
 * through the file manager and merges the fonts, plain images, picture folders, scenes and mesh
 * libraries it finds with the required names. One Checker loads each item through the game's
 * loaders with one shared HeadlessRender, counts it in the report and records each fault through
 * Problem, so one item's failure does not stop the rest. Game settings, sounds and music come
 * last, through CheckGameData.
 */
#include "tools/datacheck/DataCheck.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "Core/Animation/AnimData.h"
#include "Core/Animation/MeshLibrary.h"
#include "Core/Base/Stream.h"
#include "Core/Base/Strings.h"
#include "Core/File/Archiver.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/ImageData.h"
#include "Core/File/ImageFileInfo.h"
#include "Core/File/ImageInfo.h"
#include "Core/File/ImageLoader.h"
#include "Core/File/Path.h"
#include "Core/Lang/Lang.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/Image.h"
#include "Core/Resource/ResourceManager.h"
#include "Fx/ParticleFile.h"
#include "tools/datacheck/GameDataCheck.h"
#include "tools/datacheck/HeadlessRender.h"

namespace tools {

namespace {

std::string Narrow(const std::wstring& text) { return base::ToNarrow(text, base::ENCODING_UTF8); }

bool EndsWith(const std::wstring& text, const std::wstring& end) {
    // A plain, case-sensitive suffix test, used for .fnt, .scn and .lib.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool IsImageFile(const std::wstring& path) {
    const std::wstring extension = file::GetExtension(path);
    for (uint32_t i = 0; i < file::GetImageExtensionCount(); ++i) {
        const std::wstring known = file::GetImageExtensions()[i];
        // Empty entries in the extension list are skipped, so a path with no extension is never
        // taken for an image.
        if (!known.empty() && extension == known) return true;
    }
    return false;
}

// Decodes a file of the file manager (or of a picture) the way textures do
// and gives its size; false when it is missing or does not decode.
bool DecodeSize(file::FileInfo* info, const base::ImageInfo* description, int& width, int& height) {
    if (!info) return false;
    std::unique_ptr<base::Stream> stream(info->Open());
    if (!stream) return false;
    // The loader gets the container's path joined to the file's path when the file lies in a
    // container, and the file's path alone otherwise.
    std::unique_ptr<render::ImageData> data(render::ImageLoader::Instance()->CreateImageData(
        stream.get(), file::GetExtension(info->fullPath), description,
        info->container ? info->container->GetPath() + info->fullPath : info->fullPath));
    // An image with a zero or negative side counts as a failure, and width and height are then
    // left untouched.
    if (!data || data->GetWidth() <= 0 || data->GetHeight() <= 0) return false;
    width = data->GetWidth();
    height = data->GetHeight();
    return true;
}

// What the packs over the data set left out as they read their
// directories: without this, each entry lost would show only as a name
// missing further down, with nothing to say why.
void CheckPacks(DataCheckReport& report) {
    file::FileManager* files = file::FileManager::Instance();
    // Each mount pairs a path prefix with a pack file.
    for (const auto& [prefix, pack] : files->mounts) {
        std::wstring inner;
        // Null when the pack file does not exist: the loose folder counts.
        const file::Archiver* archive = files->ResolveArchive(prefix, inner);
        if (!archive) continue;
        const std::string name = Narrow(pack);
        // An unopened pack has no directory to check, so one line covers everything under its
        // prefix.
        if (archive->IsUnopened()) {
            report.problems.push_back(name + " cannot be opened: everything under " + Narrow(prefix) + " is missing");
            continue;
        }
        if (archive->IsDirectoryDamaged()) {
            // The entries read before the fault are those kept in the header plus those left out
            // for lying past the end.
            report.problems.push_back(
                name + " has a damaged directory: " +
                std::to_string(archive->GetHeader().entries.size() + archive->GetLeftOut().size()) +
                " entries read before the fault, the rest are missing");
        }
        // Left-out entries are listed even when the directory is damaged, each with the size,
        // offset and pack size that put it past the end.
        for (const file::ArchiveEntry& entry : archive->GetLeftOut()) {
            report.problems.push_back(name + ": " + Narrow(prefix + entry.name) + " claims " +
                                      std::to_string(entry.size) + " bytes at offset " + std::to_string(entry.offset) +
                                      ", past the pack's end (" + std::to_string(archive->GetPackSize()) +
                                      " bytes); left out");
        }
    }
}

// Each public method checks one kind of item. It counts the item in the report, returns on a fault
// that leaves nothing more to check, and otherwise records every fault through Problem.
class Checker {
public:
    explicit Checker(DataCheckReport& report) : mReport(report) {}

    void Picture(const std::wstring& path, const std::vector<std::wstring>& required) {
        ++mReport.pictures;
        file::FileManager* files = file::FileManager::Instance();
        std::unique_ptr<file::ImageContainer> picture(files->OpenImageContainer(path));
        if (!picture) return Problem(path, "", "is missing");
        if (picture->GetImageCount() == 0) return Problem(path, "", "has no entries (layers.xml missing or broken)");

        for (int i = 0; i < picture->GetImageCount(); ++i) {
            const base::ImageInfo* entry = picture->GetImageInfoAt(i);
            const std::string name = Narrow(entry->name);
            // The game looks some names up lower-cased.
            if (!picture->HasImage(entry->name)) Problem(path, name, "is not a lower-case name");
            // Without a size there is nothing to compare the decoded image with, so the rest of
            // this entry is skipped.
            if (entry->rect.width <= 0 || entry->rect.height <= 0) {
                Problem(path, name, "has no size in layers.xml");
                continue;
            }
            int width = 0, height = 0;
            if (entry->atlas) {
                std::unique_ptr<file::FileInfo> atlas(files->GetFileInfo(entry->atlasPath));
                if (!DecodeSize(atlas.get(), nullptr, width, height)) {
                    Problem(path, name, "has no readable atlas " + Narrow(entry->atlasPath));
                    continue;
                }
                const math::Rect& uv = entry->uv;
                // The region in atlas pixels is the uv fraction times the atlas size: a uv width
                // of 0.125 on a 1024-pixel atlas gives 128, which must match layers.xml within
                // 0.01.
                const double regionW = uv.width * static_cast<double>(width),
                             regionH = uv.height * static_cast<double>(height);
                // uv must lie within 0..1, with 0.0001 of slack at the far edges. Only a region
                // inside the atlas has its size compared.
                if (uv.x < 0 || uv.y < 0 || uv.x + uv.width > 1.0001f || uv.y + uv.height > 1.0001f) {
                    Problem(path, name, "lies outside its atlas");
                } else if (std::fabs(regionW - entry->rect.width) > 0.01 ||
                           std::fabs(regionH - entry->rect.height) > 0.01) {
                    Problem(path, name,
                            "covers " + std::to_string(regionW) + " x " + std::to_string(regionH) +
                                " atlas pixels, layers.xml says " + SizeText(entry->rect.width, entry->rect.height));
                }
                continue;
            }
            uint32_t matched = 0;
            std::unique_ptr<file::ImageFileInfo> image(picture->GetImageFileInfo(
                entry->name, file::GetImageExtensions(), file::GetImageExtensionCount(), &matched));
            if (!image) {
                Problem(path, name, "has no image file");
                continue;
            }
            if (!DecodeSize(image.get(), nullptr, width, height)) {
                Problem(path, name, "does not decode (" + Narrow(image->fullPath) + ")");
                continue;
            }
            // A separate image file must match layers.xml exactly, without the tolerance given to
            // atlas regions.
            if (width != entry->rect.width || height != entry->rect.height) {
                Problem(path, name,
                        "is " + SizeText(width, height) + ", layers.xml says " +
                            SizeText(entry->rect.width, entry->rect.height));
            }
        }
        // Required names are checked only when the picture opened and has entries, since both
        // failures return above.
        for (const std::wstring& name : required) {
            if (!picture->GetImageInfo(name)) Problem(path, Narrow(name), "is missing");
        }
    }

    // A plain image as the game loads one: by name, the extension found by
    // the texture loader.
    void PlainImage(const std::wstring& name) {
        ++mReport.images;
        render::Image* image = nullptr;
        // A nonzero result from CreateImage counts as a failure, and so does a zero result that
        // gives no image.
        if (mRender.CreateImage(name, nullptr, image, nullptr) || !image) return Problem(name, "", "does not load");
        if (image->GetWidth() <= 0 || image->GetHeight() <= 0) Problem(name, "", "is empty");
        // Also reached after an empty image. The image is released and then deleted before the
        // next load.
        image->Release();
        delete image;
    }

    void Font(const std::wstring& name, const std::vector<uint32_t>& characters) {
        ++mReport.fonts;
        resource::ResourcePtr<render::BMFont> font = resource::ResourceManager::Instance()->Get<render::BMFont>(name);
        if (!font) return Problem(name, "", "is not a font name");
        font->SetRender(&mRender);
        // A font already loaded is not loaded again. A nonzero load result is reported with its
        // number.
        if (!font->IsLoaded()) {
            if (QNResultEnum r = font->Load())
                return Problem(name, "", "does not load as a bitmap font (" + std::to_string(r) + ")");
        }
        if (font->GetSize() <= 0.0f) Problem(name, "", "has no positive size");
        // The baseline must lie in (0, size]: a base of 0 or above the size is reported.
        if (font->GetBase() <= 0.0f || font->GetBase() > font->GetSize())
            Problem(name, "", "has its baseline outside the line");
        for (uint32_t code : characters) {
            const render::BMFont::Glyph* glyph = font->FindGlyph(code);
            if (!glyph) {
                Problem(name, "", "lacks character U+" + Hex(code));
                continue;
            }
            const render::Image* page = font->GetPage(static_cast<int>(glyph->page));
            // Glyphs of width 0, and glyphs whose page is not found, are not bounds-checked.
            if (glyph->width > 0 && page &&
                (glyph->x < 0 || glyph->y < 0 || glyph->x + glyph->width > static_cast<float>(page->GetWidth()) ||
                 glyph->y + glyph->height > static_cast<float>(page->GetHeight())))
                Problem(name, "", "draws U+" + Hex(code) + " from outside its page");
        }
        static_cast<void>(font->UnLoad());  // only checked for loading
    }

    // A scene as the game loads one: with every mesh library it names and
    // their textures.
    void Scene(const std::wstring& path, const std::vector<std::string>& objects) {
        ++mReport.scenes;
        resource::ResourcePtr<animation::AnimData> scene =
            resource::ResourceManager::Instance()->Get<animation::AnimData>(path);
        if (!scene) return Problem(path, "", "is not a scene name");
        scene->SetRender(&mRender);
        // A failed load returns before any object is looked up. After that, each missing object
        // gets its own line.
        if (!scene->IsLoaded()) {
            if (QNResultEnum r = scene->Load())
                return Problem(path, "", "does not load as a scene (" + std::to_string(r) + ")");
        }
        for (const std::string& object : objects)
            if (!scene->FindRecord(object)) Problem(path, object, "is missing");
    }

    void Particles(const std::wstring& path, const std::vector<std::string>& emitters) {
        std::unique_ptr<file::FileInfo> info(file::FileManager::Instance()->GetFileInfo(path));
        // A missing file gives a null info and so a null stream, which is reported as unreadable.
        std::unique_ptr<base::Stream> stream(info ? info->Open() : nullptr);
        std::vector<char> bytes;
        if (!stream || base::ReadWhole(*stream, bytes) != QN_OK) return Problem(path, "", "cannot be read");
        std::string error;
        // The particle file opens from the bytes in memory, and error receives the reason when it
        // fails.
        std::unique_ptr<fx::ParticleFile> particles =
            fx::ParticleFile::OpenInMemory(bytes.data(), bytes.size(), &error);
        if (!particles) return Problem(path, "", "does not open as a particle file: " + error);
        for (const std::string& name : emitters) {
            // Emitters are counted only when the file opened, one per required name.
            ++mReport.emitters;
            if (!particles->FindEmitter(name)) Problem(path, "", "lacks the effect '" + name + "'");
        }
    }

    // Every text is there, not empty, and drawn only with characters the
    // fonts hold.
    void Language(const std::wstring& path, const std::vector<std::pair<std::wstring, std::wstring>>& texts,
                  const std::vector<uint32_t>& characters) {
        std::unique_ptr<file::FileInfo> info(file::FileManager::Instance()->GetFileInfo(path));
        // Load's result is not checked, so the file's existence is tested here. Without this test,
        // a missing file would show as every text missing.
        if (!info) return Problem(path, "", "cannot be read");
        lang::Lang* table = lang::Lang::Instance();
        table->Load(path);
        const std::set<uint32_t> drawn(characters.begin(), characters.end());
        for (const auto& [section, key] : texts) {
            ++mReport.texts;
            const std::wstring text = table->GetString(section, key);
            const std::string name = Narrow(section) + "/" + Narrow(key);
            // Matching the table's not-found text means the key is absent.
            if (text == table->GetNotFoundText()) {
                Problem(path, "", "lacks the text " + name);
                continue;
            }
            if (text.empty()) Problem(path, "", "has an empty text " + name);
            for (wchar_t c : text) {
                // Line feeds need no glyph. Only the first character no font holds is reported for
                // each text, through the break below.
                if (c == L'\n' || drawn.count(static_cast<uint32_t>(c))) continue;
                Problem(path, "",
                        "text " + name + " uses U+" + Hex(static_cast<uint32_t>(c)) + ", which no font draws");
                break;
            }
        }
        table->Unload();
    }

    void MeshLibrary(const std::wstring& path) {
        ++mReport.meshLibraries;
        resource::ResourcePtr<lightwave::MeshLibrary> library =
            resource::ResourceManager::Instance()->Get<lightwave::MeshLibrary>(path);
        if (!library) return Problem(path, "", "is not a mesh library name");
        library->SetRender(&mRender);
        if (!library->IsLoaded()) {
            // A failed load is reported, and the method ends either way.
            if (QNResultEnum r = library->Load())
                Problem(path, "", "does not load as a mesh library (" + std::to_string(r) + ")");
        }
    }

    // The logo list as the logo screen reads it: tokens between ";", the
    // label "LogoList" skipped, every other token a list of names between
    // ",", each name trimmed of blanks and tabs and then of a trailing line
    // end. Each picture loads as the game loads it, at the design screen's
    // size.
    void Logos(const std::wstring& path) {
        std::unique_ptr<file::FileInfo> info(file::FileManager::Instance()->GetFileInfo(path));
        if (!info) return Problem(path, "", "is missing");
        const std::string text = file::LoadTextFile(path);
        base::Tokenizer tokens(text, ';', false);
        std::string token;
        std::vector<std::string> names;
        int lists = 0;
        while (tokens.Next(&token)) {
            if (token == "LogoList") continue;
            ++lists;
            base::Tokenizer pieces(token, ',', false);
            std::string name;
            int count = 0;
            while (pieces.Next(&name)) {
                while (!name.empty() && (name.back() == '\r' || name.back() == '\n')) name.pop_back();
                // The screen loads five and ignores the rest.
                if (++count == kMaxLogos + 1)
                    Problem(path, "", "names more than " + std::to_string(kMaxLogos) + " pictures in one list");
                // Names past the fifth are reported once per list, at the sixth, and are not kept.
                if (count > kMaxLogos) continue;
                // An empty name leaves its slot empty, and the logos end there.
                if (name.empty()) Problem(path, "", "has an empty name in its list");
                // An empty name keeps its place and is skipped when loading below.
                names.push_back(name);
            }
        }
        // A later list loads over an earlier one.
        if (lists > 1) Problem(path, "", "holds " + std::to_string(lists) + " lists of names, not one");
        // all_of is also true for an empty list, so a file naming nothing is reported here and
        // nothing is loaded.
        if (std::all_of(names.begin(), names.end(), [](const std::string& name) { return name.empty(); }))
            return Problem(path, "", "names no logo");
        for (const std::string& name : names) {
            if (name.empty()) continue;
            // Each name is relative to the folder of the list file.
            const std::wstring picture = file::GetDirectory(path) + base::ToWide(name, base::ENCODING_UTF8);
            ++mReport.images;
            render::Image* image = nullptr;
            if (mRender.CreateImage(picture, nullptr, image, nullptr) || !image) {
                Problem(picture, "", "does not load");
                continue;
            }
            // Each logo must be exactly the design screen's size, 1024 by 768.
            if (image->GetWidth() != kScreenWidth || image->GetHeight() != kScreenHeight)
                Problem(picture, "",
                        "is " + SizeText(image->GetWidth(), image->GetHeight()) + ", not " +
                            SizeText(kScreenWidth, kScreenHeight));
            image->Release();
            delete image;
        }
    }

    // The copyright line is read byte by byte as characters of the small
    // font, up to the first line feed; a carriage return would show.
    void Copyright(const std::wstring& path) {
        std::unique_ptr<file::FileInfo> info(file::FileManager::Instance()->GetFileInfo(path));
        std::unique_ptr<base::Stream> stream(info ? info->Open() : nullptr);
        std::string bytes;
        if (!stream || base::ReadWhole(*stream, bytes) != QN_OK) return Problem(path, "", "is missing");
        // Without a line feed, npos makes substr take the whole file as the line.
        const std::string::size_type end = bytes.find('\n');
        const std::string line = bytes.substr(0, end);
        if (line.empty()) Problem(path, "", "has an empty first line");
        // One trailing line feed passes: for four letters and a line feed, end is 4 and end + 1
        // equals the size. Any byte after the first line feed fails.
        if (end != std::string::npos && end + 1 < bytes.size()) Problem(path, "", "has more than one line");
        for (char c : line) {
            // Only bytes 0x20 to 0x7E pass. A carriage return before the line feed is reported as
            // byte 13.
            if (c >= 0x20 && c <= 0x7E) continue;
            Problem(path, "", "holds byte " + std::to_string(static_cast<unsigned char>(c)) + ", not printable ASCII");
            break;
        }
    }

private:
    // The logo screen's slots, and the design screen the logos fill.
    static constexpr int kMaxLogos = 5;
    static constexpr int kScreenWidth = 1024;
    static constexpr int kScreenHeight = 768;

    static std::string SizeText(int width, int height) {
        return std::to_string(width) + " x " + std::to_string(height);
    }

    static std::string Hex(uint32_t code) {
        static const char digits[] = "0123456789ABCDEF";
        std::string text;
        // Gives four hex digits, from the top nibble of the low 16 bits down: 0x20AC gives 20AC,
        // and higher bits are not shown.
        for (int shift = 12; shift >= 0; shift -= 4) text += digits[(code >> shift) & 0xF];
        return text;
    }

    void Problem(const std::wstring& file, const std::string& entry, const std::string& what) {
        std::string line = Narrow(file);
        // Lines read as "file what" or, with an entry, "file: entry 'name' what".
        if (!entry.empty()) line += ": entry '" + entry + "'";
        mReport.problems.push_back(line + " " + what);
    }

    DataCheckReport& mReport;
    // Shared by every image, font, scene and library load the checker makes, and it lives as long
    // as the checker.
    HeadlessRender mRender;
};

}  // namespace

DataCheckReport CheckDataSet(const RequiredData& required) {
    DataCheckReport report;
    // Pack problems come first, ahead of the missing names they cause.
    CheckPacks(report);
    file::FileManager* files = file::FileManager::Instance();
    std::vector<std::wstring> found;
    // An unlisted folder shows up below as missing names.
    static_cast<void>(files->EnumerateFiles(L"data/", found, true, false));

    // What lies in the data set, besides what the game names.
    std::set<std::wstring> fonts(required.fonts.begin(), required.fonts.end());
    // These are sets, so a name that is both required and found is checked once.
    std::set<std::wstring> images(required.images.begin(), required.images.end());
    std::set<std::wstring> pictureFolders;
    for (const std::wstring& path : found) {
        // A picture is named by its folder, with trailing slashes stripped.
        if (file::GetFileName(path) == L"layers.xml")
            pictureFolders.insert(file::StripTrailingSlashes(file::GetDirectory(path)));
    }
    auto insidePicture = [&](const std::wstring& path) {
        for (const std::wstring& folder : pictureFolders) {
            // The folder is compared with a slash added, so data/ui holds data/ui/a.png but not
            // data/ui2/a.png.
            if (path.compare(0, folder.size() + 1, folder + L"/") == 0) return true;
        }
        return false;
    };
    for (const std::wstring& path : found) {
        if (EndsWith(path, L".fnt")) {
            // A font is named without its four-character .fnt suffix.
            fonts.insert(path.substr(0, path.size() - 4));
        } else if (IsImageFile(path) && !insidePicture(path)) {
            // Image files inside a picture folder are checked through that picture. The others are
            // named without their extension, the way PlainImage loads them.
            images.insert(path.substr(0, path.size() - file::GetExtension(path).size()));
        }
    }

    Checker checker(report);
    for (const std::wstring& font : fonts) checker.Font(font, required.characters);
    for (const std::wstring& image : images) checker.PlainImage(image);
    std::set<std::wstring> pictures = pictureFolders;
    for (const RequiredPicture& picture : required.pictures) {
        checker.Picture(picture.path, picture.entries);
        // Each required picture is checked once with its entries and then dropped from the set, so
        // the leftover found folders are checked with no entries required.
        pictures.erase(picture.path);
    }
    for (const std::wstring& picture : pictures) checker.Picture(picture, {});

    std::set<std::wstring> scenes;
    std::set<std::wstring> libraries;
    for (const std::wstring& path : found) {
        if (EndsWith(path, L".scn")) scenes.insert(path);
        if (EndsWith(path, L".lib")) libraries.insert(path);
    }
    for (const RequiredScene& scene : required.scenes) {
        checker.Scene(scene.path, scene.objects);
        // As with pictures: required scenes are checked with their objects, and the remaining
        // found scenes with none.
        scenes.erase(scene.path);
    }
    for (const std::wstring& scene : scenes) checker.Scene(scene, {});
    if (!required.particleFile.empty()) checker.Particles(required.particleFile, required.emitters);
    for (const std::wstring& library : libraries) checker.MeshLibrary(library);
    if (!required.languageFile.empty()) checker.Language(required.languageFile, required.texts, required.characters);
    for (const std::wstring& path : required.files) {
        // Required files are only tested for existence, and the temporary info is freed at once.
        if (!std::unique_ptr<file::FileInfo>(files->GetFileInfo(path)))
            report.problems.push_back(Narrow(path) + " is missing");
    }
    if (!required.logoList.empty()) checker.Logos(required.logoList);
    if (!required.copyrightFile.empty()) checker.Copyright(required.copyrightFile);

    // CheckGameData runs last, with its own render, separate from the checker's.
    HeadlessRender render;
    CheckGameData(required, render, report);
    return report;
}

}  // namespace tools
